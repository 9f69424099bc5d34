#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <memory>

class IPY_AllFbNPCManager;
class Truck;

// The escort trucks of every copy by truck id, so a player's truck is found whatever copy it stands
// in. Every copy's NPC manager registers and removes its trucks here; the index owns none of them.
class AllFbNPCManager {
public:
    AllFbNPCManager();
    ~AllFbNPCManager();
    AllFbNPCManager(const AllFbNPCManager&) = delete;
    AllFbNPCManager& operator=(const AllFbNPCManager&) = delete;

    // A second truck under a listed id is logged and the first one kept.
    void AddTruck(Truck* truck);
    void DeleteTruck(Truck* truck);
    Truck* FindTruckByID(int id);
    int GetTruckCount() const;
    Truck* GetTruckAt(int index) const;
    // Empties the index; the trucks are the copies'.
    void Clear();

    IPY_AllFbNPCManager* GetInterface();

private:
    // Behind a pointer: the list is complete only where trucks are.
    std::unique_ptr<AIndexList<Truck>> m_Trucks;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// The world manager's index, which each copy's NPC manager reaches; null until the world manager
// installs it and after it withdrew it.
AllFbNPCManager* GetAllFbNPCManager();
void SetAllFbNPCManager(AllFbNPCManager* index);
