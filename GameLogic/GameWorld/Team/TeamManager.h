#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>

class IPY_TeamManager;
class IPlayerObj;
class Team;

// The teams that have members on one world copy, keyed by team id.
class TeamManager {
public:
    TeamManager();
    ~TeamManager();
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    Team* CreateTeam(uint32_t teamID);
    Team* FindTeam(uint32_t teamID) { return m_Teams.Find(teamID); }
    void DeleteTeam(uint32_t teamID);
    // The player left the world: no team of this copy keeps it.
    void ForgetMember(IPlayerObj* player);
    int GetTeamCount() const { return m_Teams.Count(); }
    Team* GetTeamAt(int i) const { return m_Teams.GetAt(i); }

    // The copy's script view, made on the first request; defined with the view.
    IPY_TeamManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AIndexList<Team> m_Teams{true};
};
