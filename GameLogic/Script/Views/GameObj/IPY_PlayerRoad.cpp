#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

// Scripts push the plain save; the logout save (subtype 1) is DoDisconnect's alone.
void IPY_Player::PushSaveData() {
    IPY_GUARD("IPY_Player::PushSaveData", m_Instance);
    m_Instance->PushSaveData(0);
}
