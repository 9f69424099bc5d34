#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Team/IPY_Team_methods.h"

class IPY_Player;
class Team;
class TeamManager;

// Script view of one team of a world copy.
class IPY_Team : public ScriptViewBase {
public:
    IPY_Team() = default;
    ~IPY_Team() override = default;

    IPY_Team_METHODS;

    // The team's own view (Team::GetInterface).
    void Bind(Team* team, ScriptTarget& target) { m_Instance.Bind(team, target); }

private:
    ScriptRef<Team> m_Instance;
};

// Script view of the teams of one world copy.
class IPY_TeamManager : public ScriptViewBase {
public:
    IPY_TeamManager() = default;
    ~IPY_TeamManager() override = default;

    IPY_TeamManager_METHODS;

    void Bind(TeamManager* teams, ScriptTarget& target) { m_Instance.Bind(teams, target); }

private:
    ScriptRef<TeamManager> m_Instance;
};
