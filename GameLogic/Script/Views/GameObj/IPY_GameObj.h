#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_GameObj_methods.h"

class GameObj;

// Script view of any map object: the plain view every object hands out, and the base of the views
// of the object kinds. Its methods forward to the object (the method table beside this file).
class IPY_GameObj : public ScriptViewBase {
public:
    IPY_GameObj() = default;
    ~IPY_GameObj() override = default;

    IPY_GameObj_METHODS;

    // Binding by the object itself.
    void BindObj(GameObj* obj, ScriptTarget& target) { m_BaseInstance.Bind(obj, target); }

protected:
    ScriptRef<GameObj> m_BaseInstance;
};
