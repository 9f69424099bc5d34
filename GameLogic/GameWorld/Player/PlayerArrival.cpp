/*
 * Keeps in the record where the player came from (map, copy map, position and a value), and keeps
 * the list of NPCs to take along on a map change. Each from-accessor answers 0 or does nothing
 * without a record. The from-getters fill a zero field with the current place the first time they
 * read it.
 */
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/World/GameObjEnv.h"

// A zero from-field has never been set: the first read takes the current place and keeps it, so
// the save carries it.
int Player::GetFromMapID() {
    if (m_DBPlayer == nullptr)
        return 0;
    // Reading has a side effect. After SetFromMapID(0), the next GetFromMapID stores and answers
    // the current MapID, so 0 never comes back as a from-map while a record exists.
    if (m_DBPlayer->FromMapID == 0)
        m_DBPlayer->FromMapID = m_DBPlayer->MapID;
    return static_cast<int>(m_DBPlayer->FromMapID);
}

void Player::SetFromMapID(int mapID) {
    // The id is cast to 32 bits unsigned, so a negative id wraps.
    if (m_DBPlayer != nullptr)
        m_DBPlayer->FromMapID = static_cast<uint32_t>(mapID);
}

int Player::GetFromCopyMapID() {
    if (m_DBPlayer == nullptr)
        return 0;
    if (m_DBPlayer->FromCopyMapID == 0)
        m_DBPlayer->FromCopyMapID = m_DBPlayer->CopyMapID;
    return static_cast<int>(m_DBPlayer->FromCopyMapID);
}

void Player::SetFromCopyMapID(int copyMapID) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->FromCopyMapID = static_cast<uint32_t>(copyMapID);
}

int Player::GetFromPosX() {
    if (m_DBPlayer == nullptr)
        return 0;
    if (m_DBPlayer->FromPosX == 0)
        m_DBPlayer->FromPosX = m_DBPlayer->PosX;
    return m_DBPlayer->FromPosX;
}

void Player::SetFromPosX(int x) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->FromPosX = static_cast<uint16_t>(x);
}

int Player::GetFromPosY() {
    if (m_DBPlayer == nullptr)
        return 0;
    if (m_DBPlayer->FromPosY == 0)
        m_DBPlayer->FromPosY = m_DBPlayer->PosY;
    return m_DBPlayer->FromPosY;
}

void Player::SetFromPosY(int y) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->FromPosY = static_cast<uint16_t>(y);
}

uint32_t Player::GetFromMapValue() {
    return m_DBPlayer == nullptr ? 0 : m_DBPlayer->FromMapValue;
}

void Player::SetFromMapValue(uint32_t value) {
    if (m_DBPlayer != nullptr)
        m_DBPlayer->FromMapValue = value;
}

// Adding the same NPC type twice keeps two entries; nothing merges them.
void Player::AddChangeMapTakeCreateNPC(uint32_t npcTypeID, uint32_t count) {
    // The remap carries the count in 16 bits; the list keeps what will travel.
    m_ChangeMapTakeNPCs.push_back({npcTypeID, static_cast<uint16_t>(count)});
}

uint32_t Player::GetChangeMapTakeNPCIDByIndex(int index) const {
    // An index out of range answers 0, the same as an entry whose id is 0.
    if (index < 0 || index >= GetChangeMapTakeNPCCount())
        return 0;
    return m_ChangeMapTakeNPCs[static_cast<size_t>(index)].NPCTypeID;
}

uint32_t Player::GetChangeMapTakeNPCCountByIndex(int index) const {
    if (index < 0 || index >= GetChangeMapTakeNPCCount())
        return 0;
    return m_ChangeMapTakeNPCs[static_cast<size_t>(index)].Count;
}
