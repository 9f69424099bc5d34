#pragma once
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"

class AllFbNPCManager;
class IPY_AllFbNPCManager;
class Truck;

#include "GameLogic/Script/Views/NPC/IPY_Truck_methods.h"

// Script view of an escort truck: the summon view's methods reach it as a summon, its own methods
// use the truck.
class IPY_Truck : public IPY_SummonNPC {
public:
    IPY_Truck() = default;
    ~IPY_Truck() override = default;

    IPY_Truck_METHODS;

    // Binding by the truck itself: every pointer names it.
    void Bind(Truck* truck, ScriptTarget& target);

private:
    ScriptRef<Truck> m_TruckInstance;
};

// The escort trucks of every copy, by truck id.
class IPY_AllFbNPCManager : public ScriptViewBase {
public:
    IPY_AllFbNPCManager_METHODS;
    void Bind(AllFbNPCManager* index, ScriptTarget& target) { m_Instance.Bind(index, target); }

private:
    ScriptRef<AllFbNPCManager> m_Instance;
};
