/*
 * Converts a pet's saved record to and from the script's wider record, and limits how much of a
 * script's byte buffer a battle-property record may read. ScriptRolePetFrom and SavedRolePetFrom
 * copy field by field, so a field added to either struct is carried over only once both functions
 * name it. The reader turns the script's length into a byte count that never goes past the buffer.
 */
#include "GameLogic/Script/Views/NPC/IPY_PetRecords.h"

#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "ShareDefine/Records/RecordCodec.h"
#include "ShareDefine/Records/ScriptBuilt.h"

#include <algorithm>
#include <cstring>

// Zeroes every byte, Name and padding included; the struct holds only plain fields, so all-zero
// bytes are a valid empty record.
void tagIPY_RolePet::Clear() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

tagIPY_RolePet ScriptRolePetFrom(const tagRolePet& saved) {
    tagIPY_RolePet r;
    // The unsigned 32-bit fields keep their bits as int, so a saved value above 2147483647 reads
    // as negative, and SavedRolePetFrom turns it back into the same value.
    r.PetID = static_cast<int>(saved.PetID);
    r.PlayerID = static_cast<int>(saved.PlayerID);
    r.NPCID = static_cast<int>(saved.NPCID);
    // Name is copied as 24 raw bytes; no terminator is added or looked for.
    std::memcpy(r.Name, saved.Name, sizeof(r.Name));
    r.Friendliness = saved.Friendliness;
    r.Exp = static_cast<int>(saved.Exp);
    r.HPTalent = saved.HPTalent;
    r.MPTalent = saved.MPTalent;
    r.PhysicAtkTalent = saved.PhysicAtkTalent;
    r.MagicAtkTalent = saved.MagicAtkTalent;
    r.PhysicDefTalent = saved.PhysicDefTalent;
    r.MagicDefTalent = saved.MagicDefTalent;
    r.BindType = saved.BindType;
    r.STR = static_cast<int>(saved.STR);
    r.PNE = static_cast<int>(saved.PNE);
    r.PHY = static_cast<int>(saved.PHY);
    r.CON = static_cast<int>(saved.CON);
    r.Pos = saved.Pos;
    r.DailyTrainCnt = saved.DailyTrainCnt;
    r.RemainTrainTime = static_cast<int>(saved.RemainTrainTime);
    r.UseCreatorDrugCnt = saved.UseCreatorDrugCnt;
    r.LeftPoints = saved.LeftPoints;
    r.AIMode = saved.AIMode;
    r.IsBattle = saved.IsBattle;
    r.BattlePower = saved.BattlePower;
    r.IncreateSkillCnt = saved.IncreateSkillCnt;
    r.TrainType = saved.TrainType;
    r.PetIndex = saved.PetIndex;
    return r;
}

tagRolePet SavedRolePetFrom(const tagIPY_RolePet& r) {
    tagRolePet saved;
    // Cleared first so every saved field this function does not set, such as the live values,
    // starts at zero.
    saved.Clear();
    saved.PetID = static_cast<uint32_t>(r.PetID);
    saved.PlayerID = static_cast<uint32_t>(r.PlayerID);
    saved.NPCID = static_cast<uint32_t>(r.NPCID);
    std::memcpy(saved.Name, r.Name, sizeof(r.Name));
    // Each cast keeps only the low bits: a Friendliness of 70000 stored in 16 bits becomes 70000 -
    // 65536 = 4464.
    saved.Friendliness = static_cast<uint16_t>(r.Friendliness);
    saved.Exp = static_cast<uint32_t>(r.Exp);
    saved.HPTalent = static_cast<uint16_t>(r.HPTalent);
    saved.MPTalent = static_cast<uint16_t>(r.MPTalent);
    saved.PhysicAtkTalent = static_cast<uint16_t>(r.PhysicAtkTalent);
    saved.MagicAtkTalent = static_cast<uint16_t>(r.MagicAtkTalent);
    saved.PhysicDefTalent = static_cast<uint16_t>(r.PhysicDefTalent);
    saved.MagicDefTalent = static_cast<uint16_t>(r.MagicDefTalent);
    saved.BindType = static_cast<uint8_t>(r.BindType);
    saved.STR = static_cast<uint32_t>(r.STR);
    saved.PNE = static_cast<uint32_t>(r.PNE);
    saved.PHY = static_cast<uint32_t>(r.PHY);
    saved.CON = static_cast<uint32_t>(r.CON);
    saved.Pos = static_cast<uint8_t>(r.Pos);
    saved.DailyTrainCnt = static_cast<uint8_t>(r.DailyTrainCnt);
    saved.RemainTrainTime = static_cast<uint32_t>(r.RemainTrainTime);
    saved.UseCreatorDrugCnt = static_cast<uint8_t>(r.UseCreatorDrugCnt);
    saved.LeftPoints = static_cast<uint16_t>(r.LeftPoints);
    saved.AIMode = r.AIMode;
    saved.IsBattle = r.IsBattle;
    saved.BattlePower = r.BattlePower;
    saved.IncreateSkillCnt = static_cast<uint8_t>(r.IncreateSkillCnt);
    saved.TrainType = static_cast<uint8_t>(r.TrainType);
    saved.PetIndex = r.PetIndex;
    return saved;
}

int ReadScriptPetBattleProp(tagIPY_PetBattleProp& record, const char* data, int dataSize, int length) {
    const int wanted = length == 0 ? tagIPY_PetBattleProp::LENGTH : length;
    // A negative dataSize counts as empty. Example: length 5 with dataSize 3 gives 3 bytes, and
    // length -2 gives 0, so the record is cleared; with length 0 and dataSize at least LENGTH,
    // given equals LENGTH and 0 is passed on, so the record reads its full size.
    const int given = std::clamp(wanted, 0, std::max(dataSize, 0));
    if (given == 0) {
        // No byte to read: a length of 0 would make the record read a whole record from nothing.
        record.Clear();
        LogRecordError(tagIPY_PetBattleProp::NAME, data, 0, nullptr, 0, LogLevel::Error);
        // Reports a whole record's length although no byte was read, leaving the record all zero.
        return tagIPY_PetBattleProp::LENGTH;
    }
    // A whole record announced with less data behind it is logged as the short data it is.
    return record.ReadData(data, length == 0 && given == tagIPY_PetBattleProp::LENGTH ? 0 : given);
}
