#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Actor/HurtListCopy.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"
#include "ShareDefine/ServerLog.h"

// The script gives the bytes and a length of its own: a length past the bytes would send what
// lies behind them, so it is refused.
void IPY_NPC::NotifyAll(const char* data, DWORD dataLength, int length) {
    IPY_GUARD("IPY_NPC::NotifyAll", m_Instance);
    if (length < 0 || static_cast<DWORD>(length) > dataLength) {
        LogError("IPY_NPC::NotifyAll Len %d", length);
        return;
    }
    m_Instance->NotifyAll(reinterpret_cast<const uint8_t*>(data), length, false, 0);
}

void IPY_NPC::View_UseSkillAttack(int skillID, int value, int targetID, int targetType, IPY_HurtList* hurtList) {
    IPY_GUARD("IPY_NPC::View_UseSkillAttack", m_Instance);
    IPY_CHECK(hurtList);
    m_Instance->View_UseSkillAttack(skillID, value, targetID, targetType, SkillHurtsOf(hurtList));
}
