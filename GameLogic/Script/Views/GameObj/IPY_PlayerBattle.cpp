#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/Actor/IPY_Hurt.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"

#include <vector>

// The hits go into the record in list order, each read through the entry's getters; None sends none.
void IPY_Player::View_UseSkillPos(int skillID, int value, int x, int y, IPY_HurtList* hurtList) {
    IPY_GUARD("IPY_Player::View_UseSkillPos", m_Instance);
    std::vector<tagSkillPosHurtObj> hurts;
    const int count = hurtList ? hurtList->GetHurtCount() : 0;
    hurts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IPY_HurtObj* hurt = hurtList->GetHurtAt(i);
        tagSkillPosHurtObj entry;
        entry.ObjType = static_cast<uint8_t>(hurt->GetObjType());
        entry.ObjID = static_cast<uint32_t>(hurt->GetObjID());
        entry.AttackType = static_cast<uint8_t>(hurt->GetAttackType());
        entry.HurtHP = static_cast<uint32_t>(hurt->GetHurtHP());
        entry.HurtHPEx = static_cast<uint32_t>(hurt->GetHurtHPEx());
        entry.CurHP = static_cast<uint32_t>(hurt->GetCurHP());
        entry.CurHPEx = static_cast<uint32_t>(hurt->GetCurHPEx());
        hurts.push_back(entry);
    }
    m_Instance->View_UseSkillPos(skillID, value, x, y, hurts);
}
