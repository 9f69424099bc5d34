#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Belongings/IPY_PetExpiation_methods.h"

class PetExpiation;

// Script view of one pet compensation entry of a player.
class IPY_PetExpiation : public ScriptViewBase {
public:
    IPY_PetExpiation_METHODS;
    void Bind(PetExpiation* entry, ScriptTarget& target) { m_Instance.Bind(entry, target); }

private:
    ScriptRef<PetExpiation> m_Instance;
};
