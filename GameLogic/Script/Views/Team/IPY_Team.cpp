#include "GameLogic/Script/Views/Team/IPY_Team.h"

#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/SightPeers.h" // Team's member list needs the complete player type
#include "GameLogic/Script/Binding/ScriptGuard.h"

int IPY_Team::GetTeamID() {
    IPY_GUARD("IPY_Team::GetTeamID", m_Instance);
    return static_cast<int>(m_Instance->GetTeamID());
}
