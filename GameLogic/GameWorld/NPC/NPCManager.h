#pragma once
#include <cstdint>
#include <memory>

class CustomNPCRefresh;
class GameObj;
class GameNPC;
class IWorldCopy;
class NPCDrop;
class RolePet;
class SummonNPC;
class Truck;
class IPY_GameNPCManager;

// The NPC registry of one world copy: every NPC-kind object with its id, the lists the NPC
// controller walks, and the copy's custom refresh points. It spawns the map's NPCs from the shared
// data's refresh points once, at the copy's first frame; objects are never freed while the copy
// lives: a summon or a pet that ends loses its id and its object is handed out again; a truck keeps
// its id.
class NPCManager {
public:
    NPCManager();
    ~NPCManager();
    NPCManager(const NPCManager&) = delete;
    NPCManager& operator=(const NPCManager&) = delete;

    // The copy the NPCs are built for; set by the copy before Init.
    void SetWorldCopy(IWorldCopy* world) { m_World = world; }
    void SetWorldIndex(int index) { m_WorldIndex = index; }
    int GetWorldIndex() const { return m_WorldIndex; }

    void Init();
    void AddNPC(GameNPC* npc);

    GameNPC* FindNPCByID(int id);
    int GetNPCCount() const;
    GameNPC* GetNPCByIndex(int index) const;
    int GetActiveNPCCount() const;
    GameNPC* GetActiveNPCByIndex(int index) const;
    int GetNormalNPCCount() const;
    GameNPC* GetNormalNPCAt(int index) const;
    int GetBossCount() const;
    GameNPC* GetBossAt(int index) const;
    // A summon taken from the pool (the first empty one, else a new one) and registered under its
    // index + 1; null when its id is taken. The caller binds type, owner and position.
    SummonNPC* AddPlayerSummonNPC();
    void DeleteSummon(SummonNPC* summon);
    int GetSummonNPCCount() const;
    SummonNPC* GetSummonNPCAt(int index) const;
    SummonNPC* FindSummonNPCByID(int id) const;
    // The holder (a player or an NPC) leaves: the summons it holds end, as its own do, and the trucks
    // it holds forget it and keep their owner's id, so nothing here names the object's next occupant.
    void ReleaseHolder(GameObj* holder);
    // The owner's truck of this copy (id owner id x 10), made when it has none; null when its id is
    // taken. Every truck made is listed in the all-copies index too.
    Truck* AddPlayerTruck(int ownerID);
    void DeleteTruck(Truck* truck);
    int GetTruckCount() const;
    Truck* GetTruckAt(int index) const;
    Truck* FindTruckByID(int id) const;
    // A new pet of a player's list: id owner id x 10 + pet index + 1, pet index 0 to 4. Null for an
    // index out of range or an id taken.
    RolePet* AddPlayerPet(int ownerID, int petIndex, int npcTypeID);
    // A pet whose id is known, as a saved list is loaded; null when the id is taken.
    RolePet* AddPlayerPet(int petID);
    // Out of the indexes; the pet's own teardown empties it.
    void DeletePet(RolePet* pet);
    // The pool, empty pets included.
    int GetPetCount() const;
    RolePet* GetPetAt(int index) const;
    RolePet* FindPetByID(int id) const;
    int GetCustomNPCRefreshCount() const;
    CustomNPCRefresh* GetCustomNPCRefreshAt(int index) const;
    GameNPC* FindGameNPCByNPCID(int npcTypeID);
    NPCDrop* FindDropByNPCTypeID(int npcTypeID);
    int GetNPCDropCount();
    NPCDrop* GetNPCDrop(int index);

    // The NPC controller's passes over the living map NPCs: movement, sight of the NPCs players see
    // (one left with no watcher loses its seen flag), and the active list of the script pass.
    void MoveNormalNPCs(uint32_t tick);
    void MoveBosses(uint32_t tick);
    void RefreshNormalNPCSight();
    // The normal NPCs at list positions [begin, end) only: one slice of a spread pass.
    void RefreshNormalNPCSight(int begin, int end);
    void RefreshBossSight();
    void MoveSummons(uint32_t tick);
    void RefreshSummonSight();
    void MoveTrucks(uint32_t tick);
    void RefreshTruckSight();
    // Every pet out on the map.
    void MovePets(uint32_t tick);
    void RefreshPetSight();
    bool HasPets() const;
    void FilterActiveNPCs(uint32_t tick);
    void ClearActiveNPCs();
    void AddActiveNPC(GameNPC* npc);
    // The console's setting reaches every copy; the interval stays 1000 ms.
    void SetIdleProcessTick(int) { m_IdleProcessTick = 1000; }
    int GetIdleProcessTick() const { return m_IdleProcessTick; }
    int GetMemorySize() const;

    IPY_GameNPCManager* GetInterface();

private:
    struct Lists;

    // The first empty pet of the pool, else a new one listed with every object of the copy.
    RolePet* TakePet();
    // Into the NPC and pet indexes under its id; false (logged) when the id is taken.
    bool RegisterPet(RolePet* pet);

    IWorldCopy* m_World = nullptr;
    std::unique_ptr<Lists> m_Lists;
    int m_WorldIndex = 0;
    int m_IdleProcessTick = 1000;
};
