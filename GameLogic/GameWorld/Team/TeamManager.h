#pragma once
#include "ShareDefine/AIndexList.h"

#include <cstdint>

class Team;

// The teams that have members on one world copy, keyed by team id.
class TeamManager {
public:
    TeamManager() = default;
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    Team* CreateTeam(uint32_t teamID);
    Team* FindTeam(uint32_t teamID) { return m_Teams.Find(teamID); }
    void DeleteTeam(uint32_t teamID);
    int GetTeamCount() const { return m_Teams.Count(); }
    Team* GetTeamAt(int i) const { return m_Teams.GetAt(i); }

private:
    AIndexList<Team> m_Teams{true};
};
