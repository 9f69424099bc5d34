#pragma once
#include "GameLogic/Script/Views/Actor/IPY_Hurt.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"

#include <vector>

// A script's hurt list as the entries of the skill records, in list order, each read through the
// entry's getters; no list gives none.
inline std::vector<tagSkillPosHurtObj> SkillHurtsOf(IPY_HurtList* list) {
    std::vector<tagSkillPosHurtObj> hurts;
    const int count = list ? list->GetHurtCount() : 0;
    hurts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IPY_HurtObj* hurt = list->GetHurtAt(i);
        tagSkillPosHurtObj& entry = hurts.emplace_back();
        entry.ObjType = static_cast<uint8_t>(hurt->GetObjType());
        entry.ObjID = static_cast<uint32_t>(hurt->GetObjID());
        entry.AttackType = static_cast<uint8_t>(hurt->GetAttackType());
        entry.HurtHP = static_cast<uint32_t>(hurt->GetHurtHP());
        entry.HurtHPEx = static_cast<uint32_t>(hurt->GetHurtHPEx());
        entry.CurHP = static_cast<uint32_t>(hurt->GetCurHP());
        entry.CurHPEx = static_cast<uint32_t>(hurt->GetCurHPEx());
    }
    return hurts;
}

// The magic weapon's entries carry the low parts of the HP values only.
inline std::vector<tagFaBaoSkillHurtObj> FaBaoHurtsOf(IPY_HurtList* list) {
    std::vector<tagFaBaoSkillHurtObj> hurts;
    const int count = list ? list->GetHurtCount() : 0;
    hurts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IPY_HurtObj* hurt = list->GetHurtAt(i);
        tagFaBaoSkillHurtObj& entry = hurts.emplace_back();
        entry.ObjType = static_cast<uint8_t>(hurt->GetObjType());
        entry.ObjID = static_cast<uint32_t>(hurt->GetObjID());
        entry.AttackType = static_cast<uint8_t>(hurt->GetAttackType());
        entry.HurtHP = static_cast<uint32_t>(hurt->GetHurtHP());
        entry.CurHP = static_cast<uint32_t>(hurt->GetCurHP());
    }
    return hurts;
}
