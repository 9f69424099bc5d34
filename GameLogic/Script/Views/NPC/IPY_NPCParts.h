#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"

class CustomNPCRefresh;
class IPY_CustomNPCRefresh;
class IPY_DropItemProperty;
class IPY_NPCAngrityValue;
class IPY_NPCAngry;
class IPY_NPCDrop;
class INPCType;
class IPY_VornItem;
class DropItemProperty;
class IPY_NPC;
class IPY_SummonNPC;
class IPY_RolePet;
class IPY_Truck;
class IPY_VornItem;
class NPCAngrityValue;
class NPCAngry;
class NPCDrop;
class NPCManager;

#include "GameLogic/Script/Views/NPC/IPY_NPCParts_methods.h"

// The NPCs of the current copy. It holds nothing: every call finds the copy again, so the world
// views hand out one shared instance.
class IPY_GameNPCManager {
public:
    IPY_GameNPCManager_METHODS;

    static IPY_GameNPCManager* GetShared();

private:
    // The current copy's NPC manager; fails "curGameWorld" outside a copy.
    static NPCManager* CurrentNPCs();
    static NPCManager* NPCsOfCopy(int index);
};

// One NPC's hatred list and one slot of it.
class IPY_NPCAngry : public ScriptViewBase {
public:
    IPY_NPCAngry_METHODS;
    void Bind(NPCAngry* list, ScriptTarget& target) { m_Instance.Bind(list, target); }

private:
    ScriptRef<NPCAngry> m_Instance;
};

class IPY_NPCAngrityValue : public ScriptViewBase {
public:
    IPY_NPCAngrityValue_METHODS;
    void Bind(NPCAngrityValue* slot, ScriptTarget& target) { m_Instance.Bind(slot, target); }

private:
    ScriptRef<NPCAngrityValue> m_Instance;
};

// One NPC type's drop table and one of its rate-drop entries.
class IPY_NPCDrop : public ScriptViewBase {
public:
    IPY_NPCDrop_METHODS;
    void Bind(NPCDrop* drop, ScriptTarget& target) { m_Instance.Bind(drop, target); }

private:
    ScriptRef<NPCDrop> m_Instance;
};

class IPY_DropItemProperty : public ScriptViewBase {
public:
    IPY_DropItemProperty_METHODS;
    void Bind(DropItemProperty* entry, ScriptTarget& target) { m_Instance.Bind(entry, target); }

private:
    ScriptRef<DropItemProperty> m_Instance;
};

// A refresh point whose NPCs the scripts spawn.
class IPY_CustomNPCRefresh : public ScriptViewBase {
public:
    IPY_CustomNPCRefresh_METHODS;
    void Bind(CustomNPCRefresh* point, ScriptTarget& target) { m_Instance.Bind(point, target); }

private:
    ScriptRef<CustomNPCRefresh> m_Instance;
};
