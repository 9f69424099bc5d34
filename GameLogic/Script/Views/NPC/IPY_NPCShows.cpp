#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Actor/HurtListCopy.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/Script/Views/NPC/IPY_RolePet.h"
#include "Platform/Interfaces/IGameTables.h"
#include "Platform/ServerLog.h"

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

// The shared data's own position objects; these two record no call and check nothing, so an unbound
// view or an NPC without a refresh point answers None.
IPY_VrRefreshPos* IPY_NPC::GetRefreshPosAt(int index) {
    GameNPC* npc = m_Instance.Get();
    IRefreshPoint* point = npc ? npc->GetRefreshPoint() : nullptr;
    return point ? point->GetRefreshPosAt(index) : nullptr;
}

IPY_VrPatrolPos* IPY_NPC::GetPatrolPosAt(int index) {
    GameNPC* npc = m_Instance.Get();
    IRefreshPoint* point = npc ? npc->GetRefreshPoint() : nullptr;
    return point ? point->GetPatrolPosAt(index) : nullptr;
}

void IPY_NPCDrop::AddDropItem(int type, IPY_VornItem* item) {
    IPY_GUARD("IPY_NPCDrop::AddDropItem", m_Instance);
    IPY_VornItem* curItem = item;
    IPY_CHECK(curItem);
    m_Instance->AddDropItem(type, curItem);
}

// The pet's data is a number nothing sets: no pet type of the shared data stands behind a pet.
IPY_Pet* IPY_RolePet::GetPetData() {
    IPY_GUARD("IPY_RolePet::GetPetData", m_Instance);
    return nullptr;
}
