/*
 * Declares the script views of three family-war objects: a pairing, a war's record and one
 * player's row in that record. Each view derives from ScriptViewBase and takes its script methods
 * from a macro in the methods header. Each holds a ScriptRef to its object, which Bind sets from
 * the object and its script target.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/FamilyWar/IPY_Family_methods.h"

// Forward declarations keep the world headers out of this header; the .cpp files that use the
// objects include them.
class FamilyVS;
class FamilyWarRecord;
class IPY_Player;
class PlayerFamilyWarRecord;

// Script view of one player's row in a family war.
class IPY_PlayerFamilyWarRecord : public ScriptViewBase {
public:
    IPY_PlayerFamilyWarRecord() = default;
    ~IPY_PlayerFamilyWarRecord() override = default;

    IPY_PlayerFamilyWarRecord_METHODS;

    void Bind(PlayerFamilyWarRecord* row, ScriptTarget& target) { m_Instance.Bind(row, target); }

private:
    // Set by Bind or by SetInstance; the script methods forward through it.
    ScriptRef<PlayerFamilyWarRecord> m_Instance;
};

// Script view of a family war's record.
class IPY_FamilyWarRecord : public ScriptViewBase {
public:
    IPY_FamilyWarRecord() = default;
    ~IPY_FamilyWarRecord() override = default;

    IPY_FamilyWarRecord_METHODS;

    void Bind(FamilyWarRecord* record, ScriptTarget& target) { m_Instance.Bind(record, target); }

private:
    ScriptRef<FamilyWarRecord> m_Instance;
};

// Script view of a family-war instance's pairing.
class IPY_FamilyVS : public ScriptViewBase {
public:
    IPY_FamilyVS() = default;
    ~IPY_FamilyVS() override = default;

    IPY_FamilyVS_METHODS;

    void Bind(FamilyVS* pairing, ScriptTarget& target) { m_Instance.Bind(pairing, target); }

private:
    ScriptRef<FamilyVS> m_Instance;
};
