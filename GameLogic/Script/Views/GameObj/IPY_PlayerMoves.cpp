/*
 * Forwards the player's world-position reset and its packed data. GetPackData returns the player's
 * pack as Base64 text, so its binary bytes reach the script as a plain string.
 */
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "ShareDefine/Utility.h"

// A script's None message is an empty one.
void IPY_Player::ResetWorldPosReq(int mapID, int posX, int posY, int changeMapType, int lineID,
                                  const char* msg, bool keepCopyMap) {
    IPY_GUARD("IPY_Player::ResetWorldPosReq", m_Instance);
    m_Instance->ResetWorldPosReq(mapID, posX, posY, changeMapType, lineID, msg != nullptr ? msg : "",
                                 keepCopyMap);
}

std::string IPY_Player::GetPackData() {
    IPY_GUARD("IPY_Player::GetPackData", m_Instance);
    return Base64Encode(m_Instance->GetPackData());
}
