#pragma once
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/NPC/RolePetList.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"

#include <cstdint>
#include <string>

class IPY_RolePet;
class IPY_VornSkill;
struct tagMGSummonPetChangeMap;

// The four battle values a pet carries beside its record, in the order the scripts read them.
struct RolePetBattleProp {
    uint32_t STR = 0;
    uint32_t PNE = 0;
    uint32_t PHY = 0;
    uint32_t CON = 0;
};

// A player's pet: a summon that lives in its copy's NPC manager even while it is off the map, with
// its saved record, its battle values and its own skills. The owner's pet manager lists it; the
// NPC manager's pet pool owns the object and hands it out again once it is empty.
class RolePet : public SummonNPC, public IPetObj {
public:
    RolePet(IWorldCopy* world, NPCManager* manager);
    ~RolePet() override;

    // The pet as its object and as an NPC kind.
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override;
    void SetID(int id) override;
    void Clear() override;
    void SetDead(int value1, int value2, int value3) override;
    bool SetNPCTypeID(int typeID) override;
    // The appearance record another player's client gets when the pet comes into its sight.
    void PackAppear(std::string& out) override { out = GetAppearPacket(); }
    std::string GetAppearPacket();
    void OnSkillDeleted(int skillID) override;

    // Life on the map.
    void RefreshBattleProp();
    void Summon(int x, int y);
    // The end of a pet: emptied, out of the NPC manager's indexes, back in the pool.
    void ClearAndFree();
    int GetIsSummon() const { return m_IsSummon; }

    // The list that holds the pet; none while it is free.
    RolePetList* GetPetMgr() const { return m_PetMgr; }
    void SetPetMgr(RolePetList* manager) { m_PetMgr = manager; }

    // The saved record.
    const tagRolePet& GetRolePet() const { return m_RolePet; }
    // Every field from the given values, except HP, HPEx and LV, which come from the live pet, and
    // the reserved bytes, which become 0.
    void SetRolePet(const tagRolePet& values);
    // The saved record as it was read, taken whole (the name always ends within its field).
    void LoadRolePet(const tagRolePet& record);
    // The record with its live values, as the save blob writes it.
    tagRolePet GetSaveRecord();
    int GetPetIndex() const { return m_RolePet.PetIndex; }
    int GetRolePetPackIndex();

    const RolePetBattleProp& GetBattleProp() const { return m_BattleProp; }
    void SetBattleProp(const RolePetBattleProp& prop) { m_BattleProp = prop; }

    // Values the scripts keep on the pet; with notify the owner's client hears the change.
    int GetGrade() const { return static_cast<int>(m_Grade); }
    void SetGrade(int value, bool notify);
    int GetLeftPoints() const { return m_RolePet.LeftPoints; }
    void SetLeftPoints(int value, bool notify);
    int GetQualityLV() const { return static_cast<int>(m_QualityLV); }
    void SetQualityLV(int value, bool notify);
    int GetAIMode() const { return m_RolePet.AIMode; }
    void SetAIMode(int value, bool notify);
    int GetBattlePower() const { return static_cast<int>(m_RolePet.BattlePower); }
    void SetBattlePower(int value, bool notify);
    int GetIncreateSkillCnt() const { return m_RolePet.IncreateSkillCnt; }
    void SetIncreateSkillCnt(int value, bool notify);
    int GetIsBattle() const { return m_RolePet.IsBattle; }
    void SetIsBattle(int value) { m_RolePet.IsBattle = static_cast<uint8_t>(value); }
    int GetTrainType() const { return m_RolePet.TrainType; }
    void SetTrainType(int value) { m_RolePet.TrainType = static_cast<uint8_t>(value); }
    // The skill template the scripts chose for the pet, as for a player; not owned.
    IPY_VornSkill* GetUseSkill() const { return m_UseSkill; }
    void SetUseSkill(IPY_VornSkill* skill) { m_UseSkill = skill; }
    bool IsTraining() const { return m_IsTraining != 0; }
    void SetTraining(bool flag) { m_IsTraining = flag ? 1 : 0; }
    uint32_t GetLastSummonTick() const { return m_LastSummonTick; }
    void SetLastSummonTick(uint32_t tick) { m_LastSummonTick = tick; }
    int GetPetData() const { return static_cast<int>(m_PetData); }
    CBuffStateManager* GetPassiveBuf() { return &m_PassiveBuf; }

    // The sixteen battle values only players and pets have.
#define ROLE_PET_OWN_ATTRIBUTE(name)                                                                         \
    int Get##name() const { return m_##name; }                                                               \
    void Set##name(int value) { m_##name = value; }
    ACTOR_OWN_ATTRIBUTES(ROLE_PET_OWN_ATTRIBUTE)
#undef ROLE_PET_OWN_ATTRIBUTE

    // Records to the owner's client and the players around it.
    void Sync_PetInfo();
    void Sync_SkillList();
    void Sync_RefreshProp(int code, int value, bool toSight, bool includeSelf);
    void Sync_PetAppear();
    void Sync_PetRenameResult(const std::string& name);
    void Sync_PetTrainingStart(int value);
    void Sync_PetTrainingEnd();
    // The client asks nothing of it.
    void View_PetDetail() {}
    // The whole pet as its owner's client shows it (22/1).
    std::string GetPetInfoPacket();

    // The summoned pet as the remap of its owner's change of map server carries it.
    void FillChangeMapRecord(tagMGSummonPetChangeMap& record);

    // The pet's script view (defined with the view); clearing or freeing the pet makes it stale.
    IPY_RolePet* GetInterface();

protected:
    // Out of the NPC manager's pet indexes, once.
    void LeaveManager() override;

private:
    // Zero for every pet value; the pack index back to not yet asked.
    void ResetPet();
    void ExpirePetViews();
    void SendToOwner(const char* data, int length);
    void SendRefresh(int code, uint32_t value);

    RolePetBattleProp m_BattleProp;
    uint32_t m_Grade = 0;
    uint8_t m_IsTraining = 0;
    uint32_t m_LastSummonTick = 0;
    uint32_t m_QualityLV = 0;
    uint32_t m_PetData = 0;
    uint8_t m_IsSummon = 0;
    CBuffStateManager m_PassiveBuf;
    IPY_VornSkill* m_UseSkill = nullptr;
    tagRolePet m_RolePet{};
    RolePetList* m_PetMgr = nullptr;
    int m_PackIndex = -1;
    ScriptViewSlot<ScriptViewBase> m_PetInterface;
};
