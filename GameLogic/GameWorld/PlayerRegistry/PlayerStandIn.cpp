/*
 * Returns the interim player to the empty, offline state of a fresh one, except for its pool
 * index, and makes sending a no-op.
 */
#include "GameLogic/GameWorld/PlayerRegistry/PlayerStandIn.h"

void Player::Clear() {
    m_ID = 0;
    m_SessionID = 0;
    m_Name.clear();
    m_AccID.clear();
    m_CopyMapID = 0;
    m_FBRegistered = false;
    m_FirstLoginInMap = false;
    m_Offline = true;
    m_InitOK = false;
    m_World = nullptr;
}

void Player::PushSend(const void*, int, uint8_t, uint8_t) {}
