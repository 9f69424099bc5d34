#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

// The scripts store the team values quietly; the team's own code tells the client.
void IPY_Player::SetTeamID(int id) {
    IPY_GUARD("IPY_Player::SetTeamID", m_Instance);
    m_Instance->SetTeamID(id, false);
}

void IPY_Player::SetTeamLV(int level) {
    IPY_GUARD("IPY_Player::SetTeamLV", m_Instance);
    m_Instance->SetTeamLV(level, false);
}

void IPY_Player::SetActionObj(IPY_GameObj* target) {
    IPY_GUARD("IPY_Player::SetActionObj", m_Instance);
    m_Instance->SetActionObj(target != nullptr ? target->GetBaseInstance() : nullptr);
}
