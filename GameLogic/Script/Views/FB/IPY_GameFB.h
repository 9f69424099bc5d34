/*
 * Declares the script views of an instance's state and of its billboard rows. Each view holds its
 * object only through a ScriptRef, so it reads nothing once the object is cleared, reused or
 * freed.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/FB/IPY_GameFB_methods.h"

class GameFB;
class GameFBBillBoard;
class IPY_FamilyVS;

// Script view of one row of an instance's billboard.
class IPY_GameFBBillBoard : public ScriptViewBase {
public:
    IPY_GameFBBillBoard() = default;
    ~IPY_GameFBBillBoard() override = default;

    IPY_GameFBBillBoard_METHODS;

    void Bind(GameFBBillBoard* row, ScriptTarget& target) { m_Instance.Bind(row, target); }

private:
    // Empty until Bind or SetInstance attaches a live anchor.
    ScriptRef<GameFBBillBoard> m_Instance;
};

// Script view of a world copy's instance state.
class IPY_GameFB : public ScriptViewBase {
public:
    IPY_GameFB() = default;
    ~IPY_GameFB() override = default;

    IPY_GameFB_METHODS;

    void Bind(GameFB* fb, ScriptTarget& target) { m_Instance.Bind(fb, target); }

private:
    ScriptRef<GameFB> m_Instance;
};
