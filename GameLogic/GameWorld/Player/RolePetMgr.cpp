/*
 * Holds a player's pets in two forms: the records read by LoadSaveData, and the live RolePet
 * objects that CreatePetList makes from those records in the current copy's NPC manager. The
 * required order is LoadSaveData, then CreatePetList once the player stands in a copy. Until that
 * has happened, GetSaveData writes the loaded records back as they were read. Live pets point back
 * to this manager and report through OnPetOffMap and OnPetGone. The blob is a pet count and the
 * pet records, then a skill count and the skill records.
 */
#include "GameLogic/GameWorld/Player/RolePetMgr.h"

#include "GameLogic/GameWorld/Actor/ActorRecords.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerNetLink.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kTowardsGameServer = 6;

// The count is cut to 32 bits.
void AppendCount(std::string& out, size_t count) {
    char bytes[4];
    int cursor = 0;
    WriteDWordAt(bytes, cursor, static_cast<uint32_t>(count));
    out.append(bytes, sizeof(bytes));
}
} // namespace

RolePetMgr::RolePetMgr(Player* owner) : m_Owner(owner) {}

// The copies normally outlive their players; when a copy went first its pets already left this list.
RolePetMgr::~RolePetMgr() { Clear(); }

// Clearing m_LiveListMade makes a later save fall back to the loaded records, which are emptied
// here too.
void RolePetMgr::Clear() {
    m_FightPet = nullptr;
    // Each pet is detached before it is freed, so nothing it does on the way reaches this list.
    while (!m_PetList.empty()) {
        RolePet* pet = m_PetList.back();
        m_PetList.pop_back();
        pet->SetPetMgr(nullptr);
        pet->ClearAndFree();
    }
    m_LoginPets.clear();
    m_LoginPetSkills.clear();
    m_LiveListMade = false;
}

// Linear search over the live list.
RolePet* RolePetMgr::PetList_Find(int petID) const {
    for (RolePet* pet : m_PetList)
        if (pet->GetID() == petID)
            return pet;
    return nullptr;
}

// Null when there is no owner, no current copy or no NPC manager.
NPCManager* RolePetMgr::OwnerNPCs() const {
    IWorldCopy* world = m_Owner ? m_Owner->GetCurrentGameWorld() : nullptr;
    return world ? world->GetNPCManager() : nullptr;
}

// The pet is made the owner's; false when its id is listed already (the caller frees it).
bool RolePetMgr::Enlist(RolePet* pet, int npcTypeID, const char* duplicateLine) {
    pet->SetOwner(m_Owner);
    pet->SetPetMgr(this);
    pet->SetNPCTypeID(npcTypeID);
    // Every enlisted pet is given the owner's id and a Pos of 1 in its record.
    tagRolePet record = pet->GetRolePet();
    record.PlayerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
    record.Pos = 1;
    pet->LoadRolePet(record);
    // A refused pet is not listed: it would otherwise be saved although no one was given it.
    if (PetList_Find(pet->GetID()) != nullptr) {
        LogError(duplicateLine, pet->GetID());
        pet->SetPetMgr(nullptr);
        pet->ClearAndFree();
        return false;
    }
    m_PetList.push_back(pet);
    return true;
}

RolePet* RolePetMgr::PetList_Add(int npcTypeID) {
    // The list never grows past kMaxRolePetCount.
    if (PetList_Cnt() >= kMaxRolePetCount) {
        LogError("RolePetMgr::PetList_Add pet list full!");
        return nullptr;
    }
    // Takes the smallest index not in use: with indices 0, 1 and 3 taken, the new pet gets 2.
    int freeIndex = 0;
    auto taken = [&](int index) {
        return std::any_of(m_PetList.begin(), m_PetList.end(),
                           [index](RolePet* pet) { return pet->GetPetIndex() == index; });
    };
    while (taken(freeIndex))
        ++freeIndex;
    NPCManager* npcs = OwnerNPCs();
    // OwnerNPCs is non-null only when m_Owner is set, so the dereference is covered.
    RolePet* pet = npcs ? npcs->AddPlayerPet(m_Owner->GetID(), freeIndex, npcTypeID) : nullptr;
    if (pet == nullptr)
        return nullptr;
    // The index is stored in a single byte.
    tagRolePet record = pet->GetRolePet();
    record.PetIndex = static_cast<uint8_t>(freeIndex);
    pet->LoadRolePet(record);
    if (!Enlist(pet, npcTypeID, "RolePetMgr::PetList_Add duplicate pet id = %d"))
        return nullptr;
    SortByPetIndex();
    return pet;
}

// Keeps the caller's pet id and does not sort; CreatePetList sorts once all pets are appended.
RolePet* RolePetMgr::PetList_Append(int petID, int npcTypeID) {
    if (PetList_Cnt() >= kMaxRolePetCount) {
        LogError("RolePetMgr::PetList_Append pet list full!");
        return nullptr;
    }
    NPCManager* npcs = OwnerNPCs();
    RolePet* pet = npcs ? npcs->AddPlayerPet(petID) : nullptr;
    if (pet == nullptr)
        return nullptr;
    if (!Enlist(pet, npcTypeID, "RolePetMgr::PetList_Append duplicate pet id = %d"))
        return nullptr;
    return pet;
}

// The fight slot is cleared even when the pet is not in the list.
bool RolePetMgr::Unlist(RolePet* pet) {
    if (m_FightPet == pet)
        m_FightPet = nullptr;
    const auto listed = std::find(m_PetList.begin(), m_PetList.end(), pet);
    if (listed == m_PetList.end())
        return false;
    m_PetList.erase(listed);
    return true;
}

// The id is kept in petID, so the client is told after the pet is already freed.
void RolePetMgr::PetList_Delete(int petID) {
    RolePet* pet = PetList_Find(petID);
    if (pet == nullptr)
        return;
    if (!Unlist(pet))
        LogError("RolePetMgr::PetList_Delete failed!pet id = %d", petID);
    pet->SetPetMgr(nullptr);
    pet->ClearAndFree();
    tagPetDelete deleted;
    deleted.PetID = static_cast<uint32_t>(petID);
    SendToOwner(deleted.GetBuffer(), deleted.GetLength());
}

// Same steps as PetList_Delete, but sends a freed record with IsFree set to 1.
void RolePetMgr::PetList_SetFree(int petID) {
    RolePet* pet = PetList_Find(petID);
    if (pet == nullptr)
        return;
    if (!Unlist(pet))
        LogError("RolePetMgr::PetList_SetFree failed!pet id = %d", petID);
    pet->SetPetMgr(nullptr);
    pet->ClearAndFree();
    tagPetSetFree freed;
    freed.PetID = static_cast<uint32_t>(petID);
    freed.IsFree = 1;
    SendToOwner(freed.GetBuffer(), freed.GetLength());
}

// The pet stays listed and only loses the fight slot.
void RolePetMgr::OnPetOffMap(RolePet* pet) {
    if (m_FightPet == pet)
        m_FightPet = nullptr;
}

// Removes the pet without freeing it or telling the client.
void RolePetMgr::OnPetGone(RolePet* pet) {
    Unlist(pet);
}

// A stable sort keeps the existing order of pets that share an index.
void RolePetMgr::SortByPetIndex() {
    std::stable_sort(m_PetList.begin(), m_PetList.end(),
                     [](RolePet* a, RolePet* b) { return a->GetPetIndex() < b->GetPetIndex(); });
}

void RolePetMgr::SendToOwner(const char* data, int length) {
    if (m_Owner != nullptr)
        m_Owner->SendToOwnClient(data, length);
}

int RolePetMgr::GetLoginPetCount() const {
    return static_cast<int>(m_LoginPets.size());
}

int RolePetMgr::GetLoginPetSkillCount() const {
    return static_cast<int>(m_LoginPetSkills.size());
}

const tagRolePet& RolePetMgr::GetLoginPetAt(int index) const {
    return m_LoginPets.at(static_cast<size_t>(index));
}

const tagPetSkill& RolePetMgr::GetLoginPetSkillAt(int index) const {
    return m_LoginPetSkills.at(static_cast<size_t>(index));
}

// Clear runs first, so live pets are freed and a read that fails leaves the manager empty. Returns
// -1 on a short blob, otherwise the bytes consumed.
int RolePetMgr::LoadSaveData(const char* data, int length) {
    Clear();
    const int ownerID = m_Owner ? m_Owner->GetID() : 0;
    // A count that promises more records than the bytes hold leaves the manager empty.
    auto readCount = [&](int& cursor, size_t recordLength, uint32_t& count) {
        if (length - cursor < 4)
            return false;
        count = ReadDWordAt(data, cursor);
        // Done in 64 bits, so a count near 2^32 times the record length cannot wrap past the
        // check.
        return static_cast<uint64_t>(count) * recordLength <= static_cast<uint64_t>(length - cursor);
    };
    int cursor = 0;
    uint32_t petCount = 0;
    if (!readCount(cursor, tagRolePet::LENGTH, petCount))
        return -1;
    LogNotice("PlayerID:%d 读取宠物数据%d条", ownerID, static_cast<int>(petCount));
    std::vector<tagRolePet> pets(petCount);
    for (tagRolePet& pet : pets) {
        pet.ReadData(data + cursor, tagRolePet::LENGTH);
        cursor += tagRolePet::LENGTH;
        // The name's last byte is forced to zero so the name is always terminated.
        pet.Name[sizeof(pet.Name) - 1] = '\0';
        // A record saved under another player id is renumbered: its pet id is rebuilt from this
        // owner and the record's PetIndex.
        if (static_cast<int>(pet.PlayerID) != ownerID) {
            pet.PetID = static_cast<uint32_t>(MakePetID(ownerID, pet.PetIndex));
            pet.PlayerID = static_cast<uint32_t>(ownerID);
        }
    }
    uint32_t skillCount = 0;
    if (!readCount(cursor, tagPetSkill::LENGTH, skillCount))
        return -1;
    LogNotice("PlayerID:%d 读取宠物技能数据%d条", ownerID, static_cast<int>(skillCount));
    std::vector<tagPetSkill> skills(skillCount);
    for (tagPetSkill& skill : skills) {
        skill.ReadData(data + cursor, tagPetSkill::LENGTH);
        cursor += tagPetSkill::LENGTH;
        if (static_cast<int>(skill.PlayerID) != ownerID) {
            skill.PlayerID = static_cast<uint32_t>(ownerID);
            // The last decimal digit of the old pet id, minus one, is taken as the pet index: an
            // id ending in 3 gives index 2.
            skill.PetID = static_cast<uint32_t>(MakePetID(ownerID, static_cast<int>(skill.PetID % 10) - 1));
        }
    }
    // The vectors are built first and moved in only after both lists were read completely.
    m_LoginPets = std::move(pets);
    m_LoginPetSkills = std::move(skills);
    return cursor;
}

void RolePetMgr::CreatePetList() {
    // m_LiveListMade stays false, so saves keep writing the loaded records unchanged.
    if (OwnerNPCs() == nullptr) {
        LogError("RolePetMgr::CreatePetList PlayerID:%d has no copy; the saved pets are kept as loaded",
                 m_Owner ? m_Owner->GetID() : 0);
        return;
    }
    for (const tagRolePet& record : m_LoginPets) {
        RolePet* pet = PetList_Append(static_cast<int>(record.PetID), static_cast<int>(record.NPCID));
        // A pet that cannot be made (full list, duplicate id, or refused by the manager) is
        // skipped, and it is then missing from every save of the live list.
        if (pet == nullptr)
            continue;
        // The saved record replaces what Enlist set, then HP and level are applied on top of it.
        pet->LoadRolePet(record);
        pet->SetHP(static_cast<int>(record.HP), static_cast<int>(record.HPEx), false);
        pet->SetLV(record.LV);
        // A saved pet holds its saved skills only: the skills its type gave would push out a saved
        // skill of the same skill type, and come back after the scripts took them away.
        pet->GetSkillManager()->Clear();
    }
    SortByPetIndex();
    for (const tagPetSkill& saved : m_LoginPetSkills) {
        // A skill whose pet was not made is logged and dropped.
        RolePet* pet = PetList_Find(static_cast<int>(saved.PetID));
        if (pet == nullptr) {
            LogError("RolePetMgr::CreatePetList pet id %d not found!", static_cast<int>(saved.PetID));
            continue;
        }
        tagRoleSkill skill;
        // The skill record's PlayerID field carries the pet's id.
        skill.PlayerID = saved.PetID;
        skill.SkillID = saved.SkillID;
        skill.RemainTime = saved.RemainTime;
        pet->GetSkillManager()->LoadSaveData(skill);
    }
    m_LiveListMade = true;
}

std::string RolePetMgr::GetSaveData() {
    std::string out;
    // Live pets only once they were made from what was loaded: a player saved before that (during its
    // login, or one that never stood in a copy) keeps exactly the pets it came with.
    if (m_Owner != nullptr && m_Owner->GetInitOK() && m_LiveListMade) {
        AppendCount(out, m_PetList.size());
        for (RolePet* pet : m_PetList) {
            const tagRolePet record = pet->GetSaveRecord();
            out.append(record.GetBuffer(), tagRolePet::LENGTH);
        }
        std::string skills;
        size_t skillCount = 0;
        for (RolePet* pet : m_PetList) {
            SkillManager* manager = pet->GetSkillManager();
            for (int s = 0; s < manager->GetSkillCount(); ++s) {
                GameSkill* skill = manager->GetSkillByIndex(s);
                if (skill == nullptr)
                    continue;
                tagPetSkill record;
                // Zeroed first, so any field not set below saves as 0. The skill id keeps 16 bits.
                std::memset(static_cast<void*>(&record), 0, sizeof(record));
                record.PetID = static_cast<uint32_t>(pet->GetID());
                record.PlayerID = static_cast<uint32_t>(m_Owner->GetID());
                record.SkillID = static_cast<uint16_t>(skill->GetSkillID());
                record.RemainTime = skill->GetRemainTime();
                skills.append(record.GetBuffer(), tagPetSkill::LENGTH);
                ++skillCount;
            }
        }
        AppendCount(out, skillCount);
        return out + skills;
    }
    // Writes the loaded records back byte for byte, counts included.
    out.reserve(8 + m_LoginPets.size() * tagRolePet::LENGTH + m_LoginPetSkills.size() * tagPetSkill::LENGTH);
    AppendCount(out, m_LoginPets.size());
    for (const tagRolePet& pet : m_LoginPets)
        out.append(pet.GetBuffer(), tagRolePet::LENGTH);
    AppendCount(out, m_LoginPetSkills.size());
    for (const tagPetSkill& skill : m_LoginPetSkills)
        out.append(skill.GetBuffer(), tagPetSkill::LENGTH);
    LogNotice("GetOriginSaveData!PlayerID:%d 打包宠物技能数据%d条", m_Owner ? m_Owner->GetID() : 0,
              static_cast<int>(m_LoginPetSkills.size()));
    return out;
}

void RolePetMgr::FillChangeMapPets(std::vector<tagMGSummonPetChangeMap>& pets) {
    // Only summoned pets are appended, and the caller's vector is added to, not cleared.
    for (RolePet* pet : m_PetList) {
        if (pet->GetIsSummon() == 0)
            continue;
        tagMGSummonPetChangeMap record;
        pet->FillChangeMapRecord(record);
        pets.push_back(record);
    }
}

void RolePetMgr::SummonedPetsLeave() {
    // Each summoned pet is sent to SetDead with zero arguments, and nothing is removed from the
    // list here.
    for (RolePet* pet : m_PetList)
        if (pet->GetIsSummon() != 0)
            pet->SetDead(0, 0, 0);
}

void RolePetMgr::GameServer_UpdatePetBillboard(bool flag, int value1, int value2, const std::string& text,
                                               int value3, int value4, int value5) {
    tagGUpdatePetBillboard billboard;
    billboard.Flag = flag ? 1 : 0;
    billboard.Value1 = static_cast<uint32_t>(value1);
    billboard.Value2 = static_cast<uint32_t>(value2);
    std::memset(billboard.Text, 0, sizeof(billboard.Text));
    // Zeroing first and copying at most size minus one bytes keeps the text terminated.
    std::memcpy(billboard.Text, text.data(), std::min(text.size(), sizeof(billboard.Text) - 1));
    billboard.Value3 = static_cast<uint8_t>(value3);
    // Value4 is cut to 16 bits before widening, so 70000 is sent as 4464, and Value3 keeps only
    // its low byte.
    billboard.Value4 = static_cast<uint32_t>(static_cast<uint16_t>(value4));
    billboard.Value5 = static_cast<uint32_t>(value5);
    SendServerRecord(kTowardsGameServer, billboard.GetBuffer(), billboard.GetLength());
}
