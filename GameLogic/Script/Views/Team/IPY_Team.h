#pragma once
#include "GameLogic/Script/Binding/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptView.h"

class Team;

// Script view of one team of a world copy.
class IPY_Team : public ScriptViewBase {
public:
    IPY_Team() = default;
    ~IPY_Team() override = default;

    void SetInstance(Team* team) { m_Instance.BindHandle(team); }
    Team* GetInstance() { return m_Instance.Get(); }
    int GetTeamID();

private:
    ScriptRef<Team> m_Instance;
};
