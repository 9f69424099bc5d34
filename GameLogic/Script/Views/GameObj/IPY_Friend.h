#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_Friend_methods.h"

class Friend;

// Script view of one entry of a player's friend list.
class IPY_Friend : public ScriptViewBase {
public:
    IPY_Friend() = default;
    ~IPY_Friend() override = default;

    IPY_Friend_METHODS;

    void Bind(Friend* entry, ScriptTarget& target) { m_Instance.Bind(entry, target); }

private:
    ScriptRef<Friend> m_Instance;
};
