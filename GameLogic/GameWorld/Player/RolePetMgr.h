#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Player;
struct tagRolePet;
struct tagPetSkill;

// A pet's id: its owner's id times ten plus its index in the owner's list (0 to 4) plus one.
int MakePetID(int ownerID, int petIndex);
int ExtractPetIndex(int petID);

// The player's pet list and its two save-blob lists. The records read at login are kept as they came
// (after the owner fix below) until the next Clear, so a save always writes back the pets the player
// came with.
class RolePetMgr {
public:
    explicit RolePetMgr(Player* owner);
    ~RolePetMgr();
    RolePetMgr(const RolePetMgr&) = delete;
    RolePetMgr& operator=(const RolePetMgr&) = delete;

    void SetOwner(Player* owner) { m_Owner = owner; }
    void Clear();

    // Reads the pet list and the pet skill list that follow it; answers the bytes read, or -1 when the
    // data holds less than its counts say (nothing is kept then).
    int LoadSaveData(const char* data, int length);
    // Both lists as the save blob holds them: the pets' count and records, then the skills'.
    std::string GetSaveData();

    int GetLoginPetCount() const;
    int GetLoginPetSkillCount() const;
    const tagRolePet& GetLoginPetAt(int index) const;
    const tagPetSkill& GetLoginPetSkillAt(int index) const;

private:
    std::vector<tagRolePet> m_LoginPets;
    std::vector<tagPetSkill> m_LoginPetSkills;
    Player* m_Owner;
};
