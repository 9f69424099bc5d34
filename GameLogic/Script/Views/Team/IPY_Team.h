#pragma once
#include "GameLogic/Script/Binding/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptView.h"

class Team;

// Script view of one team of a world copy.
class IPY_Team : public ScriptViewBase {
public:
    IPY_Team() = default;
    ~IPY_Team() override = default;

    void SetInstance(Team* team, ScriptAnchor* anchor) { m_Instance.BindHandle(team, anchor); }
    Team* GetInstance() { return m_Instance.Get(); }
    int GetTeamID();
    // The team's own view (Team::GetInterface).
    void Bind(Team* team, ScriptTarget& target) { m_Instance.Bind(team, target); }

private:
    ScriptRef<Team> m_Instance;
};
