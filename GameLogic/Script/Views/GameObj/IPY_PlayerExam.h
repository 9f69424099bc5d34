#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerExam_methods.h"

class PlayerExam;

// Script view of a quiz state, a player's or a world copy's.
class IPY_PlayerExam : public ScriptViewBase {
public:
    IPY_PlayerExam() = default;
    ~IPY_PlayerExam() override = default;

    IPY_PlayerExam_METHODS;

    void Bind(PlayerExam* exam, ScriptTarget& target) { m_Instance.Bind(exam, target); }

private:
    ScriptRef<PlayerExam> m_Instance;
};
