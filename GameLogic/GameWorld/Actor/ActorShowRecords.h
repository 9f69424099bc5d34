#pragma once
// The records players and NPCs show to those in sight the same way, filled from the object.
#include "GameLogic/GameWorld/World/GameObj.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

inline tagResetPos ResetPosRecord(GameObj& obj, int x, int y, int value) {
    tagResetPos record;
    record.ObjID = static_cast<uint32_t>(obj.GetID());
    record.ObjType = static_cast<uint8_t>(obj.GetGameObjType());
    record.PosX = static_cast<uint16_t>(x);
    record.PosY = static_cast<uint16_t>(y);
    record.Value = static_cast<uint32_t>(value);
    return record;
}

// a1 to a8 are the script's values in order; the record lays them out as the client reads them.
inline tagObjBaseAttack BaseAttackRecord(GameObj& obj, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                                         int a8) {
    tagObjBaseAttack record;
    record.ObjID = static_cast<uint32_t>(obj.GetID());
    record.ObjType = static_cast<uint8_t>(obj.GetGameObjType());
    record.A3 = static_cast<uint8_t>(a3);
    record.A1 = static_cast<uint32_t>(a1);
    record.A2 = static_cast<uint8_t>(a2);
    record.A4 = static_cast<uint8_t>(a4);
    record.A5 = static_cast<uint32_t>(a5);
    record.A6 = static_cast<uint32_t>(a6);
    record.A7 = static_cast<uint32_t>(a7);
    record.A8 = static_cast<uint32_t>(a8);
    return record;
}

// A hurt list's count is 16 bits wide: hits past its range would make the count lie about the
// entries, so the list is cut there.
template <class THurt> void AssignHurtList(std::vector<THurt>& target, const std::vector<THurt>& hurts) {
    const size_t count = std::min<size_t>(hurts.size(), UINT16_MAX);
    target.assign(hurts.begin(), hurts.begin() + static_cast<std::ptrdiff_t>(count));
}

// A skill used on one target, with the hits it made.
inline tagUseSkillAttack UseSkillAttackRecord(GameObj& obj, int skillID, int value, int targetID, int targetType,
                                              const std::vector<tagSkillPosHurtObj>& hurts) {
    tagUseSkillAttack record;
    record.AttackerID = static_cast<uint32_t>(obj.GetID());
    record.AttackerType = static_cast<uint8_t>(obj.GetGameObjType());
    record.Value = static_cast<uint8_t>(value);
    record.SkillID = static_cast<uint16_t>(skillID);
    record.TargetID = static_cast<uint32_t>(targetID);
    record.TargetType = static_cast<uint8_t>(targetType);
    AssignHurtList(record.HurtList, hurts);
    return record;
}
