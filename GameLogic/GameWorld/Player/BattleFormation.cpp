/*
 * Loads, creates and saves a player's battle formations. The save blob is a 32-bit count followed
 * by that many fixed-length formation records. LoadData checks the whole size before it replaces
 * the list, and GetSaveData writes the same layout back with the owner's current id in each
 * record.
 */
#include "GameLogic/GameWorld/Player/BattleFormation.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstring>

void CBattleFormationData::LoadRecord(const char* data) {
    // Copies exactly tagBattleFormation::LENGTH bytes, so the caller must supply that many.
    std::memcpy(&m_Record, data, tagBattleFormation::LENGTH);
}

CBattleFormationData* CBattleFormation::AddFormation(uint32_t formationID) {
    // An id that is already held returns the existing formation unchanged instead of adding a
    // second one. A new formation carries the owner's id, or 0 when there is no owner.
    if (CBattleFormationData* held = m_Formations.Find(formationID))
        return held;
    auto* formation = new CBattleFormationData();
    formation->SetFormationID(formationID);
    formation->SetPlayerID(static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0));
    m_Formations.AddEx(formationID, formation);
    return formation;
}

int CBattleFormation::LoadData(const char* data, int length) {
    if (length < 4)
        return -1;
    int cursor = 0;
    const uint32_t count = ReadDWordAt(data, cursor);
    // The product is computed in 64 bits so that a huge count cannot wrap past the check. The list
    // is cleared only after the check passes, so rejected input leaves the old formations in
    // place.
    if (static_cast<uint64_t>(count) * tagBattleFormation::LENGTH > static_cast<uint64_t>(length - 4))
        return -1;
    m_Formations.Clear();
    for (uint32_t i = 0; i < count; ++i) {
        auto* formation = new CBattleFormationData();
        formation->LoadRecord(data + cursor);
        cursor += tagBattleFormation::LENGTH;
        const uint32_t id = formation->GetFormationID();
        if (!m_Formations.AddEx(id, formation)) // the refused one is deleted by the list
            LogWarning("CBattleFormation::LoadData , FormationID = %d  already exists", static_cast<int>(id));
    }
    // The bytes consumed include the records whose ids were refused as duplicates.
    return cursor;
}

std::string CBattleFormation::GetSaveData() {
    // Four zero bytes reserve room for the count, which WriteDWordAt then fills in at offset 0.
    // Records follow, for 4 plus Count times LENGTH bytes in all, the layout LoadData reads.
    std::string out(4, '\0');
    int cursor = 0;
    WriteDWordAt(out.data(), cursor, static_cast<uint32_t>(m_Formations.Count()));
    for (int i = 0; i < m_Formations.Count(); ++i) {
        CBattleFormationData* formation = m_Formations.GetAt(i);
        // Each record is stamped with the current owner's id before it is written, so ids that
        // came in with loaded records do not carry over.
        formation->SetPlayerID(static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0));
        out.append(formation->GetRecord().GetBuffer(), tagBattleFormation::LENGTH);
    }
    return out;
}
