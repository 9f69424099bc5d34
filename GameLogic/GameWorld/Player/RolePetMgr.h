#pragma once
#include "GameLogic/GameWorld/NPC/RolePetList.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <string>
#include <vector>

class IPY_RolePetMgr;
class NPCManager;
class Player;
class RolePet;
struct tagMGSummonPetChangeMap;
struct tagPetSkill;
struct tagRolePet;

// At most this many pets in a player's list; pet indexes run from 0 to one less.
constexpr int kMaxRolePetCount = 5;

// The player's pet list, ordered by pet index, and the fight pet. The pet objects belong to the NPC
// manager of the owner's copy; the list only refers to them. The records read at login are kept as
// they came (after the owner fix) until the next Clear, so a save made before the owner's login has
// finished writes back exactly the pets the player came with.
class RolePetMgr final : public RolePetList {
public:
    explicit RolePetMgr(Player* owner);
    ~RolePetMgr();
    RolePetMgr(const RolePetMgr&) = delete;
    RolePetMgr& operator=(const RolePetMgr&) = delete;

    void SetOwner(Player* owner) { m_Owner = owner; }
    Player* GetOwner() const { return m_Owner; }
    // Every pet freed, the list, the index and both login copies emptied.
    void Clear();

    int PetList_Cnt() const { return static_cast<int>(m_PetList.size()); }
    // Null out of range.
    RolePet* PetList_At(int index) const {
        return index < 0 || index >= PetList_Cnt() ? nullptr : m_PetList[static_cast<size_t>(index)];
    }
    RolePet* PetList_Find(int petID) const;
    RolePet* GetFightPet() const { return m_FightPet; }
    // A new pet of the given NPC type under the lowest free pet index; null when the list is full or
    // the NPC manager refuses it.
    RolePet* PetList_Add(int npcTypeID);
    // A pet whose id is known (a loaded one); its pet index is left as it is and the list unsorted.
    RolePet* PetList_Append(int petID, int npcTypeID);
    void PetList_Delete(int petID);
    void PetList_SetFree(int petID);

    // Reads the pet list and the pet skill list that follow it; answers the bytes read, or -1 when the
    // data holds less than its counts say (nothing is kept then).
    int LoadSaveData(const char* data, int length);
    // The pet objects from the login copies, in the owner's copy; run once the owner stands in it.
    void CreatePetList();
    // Both lists as the save blob holds them: the pets' count and records, then the skills'. From the
    // live pets once the owner's login has finished, else the login copies unchanged.
    std::string GetSaveData();

    // Every summoned pet, in list order, as the remap carries it. They stay on the map here until
    // the remap has gone (SummonedPetsLeave).
    void FillChangeMapPets(std::vector<tagMGSummonPetChangeMap>& pets);
    // Every summoned pet leaves the map here: its owner's remap went with them.
    void SummonedPetsLeave();

    // The GameServer's pet billboard, with the scripts' values passed on.
    void GameServer_UpdatePetBillboard(bool flag, int value1, int value2, const std::string& text, int value3,
                                       int value4, int value5);

    int GetLoginPetCount() const;
    int GetLoginPetSkillCount() const;
    const tagRolePet& GetLoginPetAt(int index) const;
    const tagPetSkill& GetLoginPetSkillAt(int index) const;

    // What the pets ask of their list.
    void OnPetSummoned(RolePet* pet) override { m_FightPet = pet; }
    void OnPetOffMap(RolePet* pet) override;
    void OnPetGone(RolePet* pet) override;

    // The list's script view (defined with the view); its player's clear makes it stale.
    IPY_RolePetMgr* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    // The NPC manager of the owner's copy, where its pets are made; none while it stands in none.
    NPCManager* OwnerNPCs() const;
    // The pet made the owner's and listed; false (logged with the line) when its id is listed already,
    // and the pet is freed then.
    bool Enlist(RolePet* pet, int npcTypeID, const char* duplicateLine);
    // Out of the list; the fight pet forgotten. False when the list did not hold it.
    bool Unlist(RolePet* pet);
    void SortByPetIndex();
    void SendToOwner(const char* data, int length);

    // At most five pets, so the list is its own index by id.
    std::vector<RolePet*> m_PetList;
    RolePet* m_FightPet = nullptr;
    std::vector<tagRolePet> m_LoginPets;
    std::vector<tagPetSkill> m_LoginPetSkills;
    Player* m_Owner;
    // The pet objects were made from the login copies, so the live list is what a save writes.
    bool m_LiveListMade = false;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
