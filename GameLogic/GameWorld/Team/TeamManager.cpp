/*
 * Holds the copy's teams by team id. CreateTeam answers the existing team for a known id instead
 * of making a second one, and deletes the new team itself if the list refuses it. DeleteTeam
 * detaches each member before removing the team, and ForgetMember asks every team to drop a
 * departing player.
 */
#include "GameLogic/GameWorld/Team/TeamManager.h"

#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "Platform/ServerLog.h"

TeamManager::TeamManager() = default;

TeamManager::~TeamManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

Team* TeamManager::CreateTeam(uint32_t teamID) {
    if (Team* team = m_Teams.Find(teamID))
        return team;
    auto* team = new Team;
    team->SetTeamID(teamID);
    if (!m_Teams.AddEx(teamID, team)) {
        delete team;
        LogWarning("TeamManager::CreateTeam duplicate teamID = %d", static_cast<int>(teamID));
        return nullptr;
    }
    return team;
}

void TeamManager::DeleteTeam(uint32_t teamID) {
    LogNotice("delete team : %d", static_cast<int>(teamID));
    Team* team = m_Teams.Find(teamID);
    if (!team)
        return;
    // Members lose their team pointer first, while the team is still reachable through the list.
    for (int i = 0; i < team->GetMemberCount(); ++i)
        if (IPlayerObj* member = team->GetMember(i))
            member->SetTeam(nullptr);
    if (!m_Teams.Delete(teamID))
        LogWarning("TeamManager::DeleteTeam teamID = %d failed!", static_cast<int>(teamID));
}

void TeamManager::ForgetMember(IPlayerObj* player) {
    for (int i = 0; i < m_Teams.Count(); ++i)
        m_Teams.GetAt(i)->ForgetMember(player);
}
