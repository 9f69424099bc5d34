#include "GameLogic/GameWorld/Player/RolePetMgr.h"

#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/ServerLog.h"

// Unsigned, so that an id beyond the range wraps instead of overflowing.
int MakePetID(int ownerID, int petIndex) {
    return static_cast<int>(static_cast<uint32_t>(ownerID) * 10u + static_cast<uint32_t>(petIndex) + 1u);
}

int ExtractPetIndex(int petID) {
    return petID % 10 - 1;
}

RolePetMgr::RolePetMgr(Player* owner) : m_Owner(owner) {}

RolePetMgr::~RolePetMgr() = default;

void RolePetMgr::Clear() {
    m_LoginPets.clear();
    m_LoginPetSkills.clear();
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

int RolePetMgr::LoadSaveData(const char* data, int length) {
    Clear();
    const int ownerID = m_Owner ? m_Owner->GetID() : 0;
    // A count that promises more records than the bytes hold leaves the manager empty.
    auto readCount = [&](int& cursor, size_t recordLength, uint32_t& count) {
        if (length - cursor < 4)
            return false;
        count = ReadDWordAt(data, cursor);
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
        pet.Name[sizeof(pet.Name) - 1] = '\0';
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
            skill.PetID = static_cast<uint32_t>(MakePetID(ownerID, static_cast<int>(skill.PetID % 10) - 1));
        }
    }
    m_LoginPets = std::move(pets);
    m_LoginPetSkills = std::move(skills);
    return cursor;
}

std::string RolePetMgr::GetSaveData() {
    // The login copies, written back unchanged. The live pets write their own lists once the pets are
    // objects of the world copy (issue 27 replaces this for a player whose login has finished).
    std::string out;
    out.reserve(8 + m_LoginPets.size() * tagRolePet::LENGTH + m_LoginPetSkills.size() * tagPetSkill::LENGTH);
    char count[4];
    int cursor = 0;
    WriteDWordAt(count, cursor, static_cast<uint32_t>(m_LoginPets.size()));
    out.append(count, sizeof(count));
    for (const tagRolePet& pet : m_LoginPets)
        out.append(pet.GetBuffer(), tagRolePet::LENGTH);
    cursor = 0;
    WriteDWordAt(count, cursor, static_cast<uint32_t>(m_LoginPetSkills.size()));
    out.append(count, sizeof(count));
    for (const tagPetSkill& skill : m_LoginPetSkills)
        out.append(skill.GetBuffer(), tagPetSkill::LENGTH);
    if (m_Owner == nullptr || !m_Owner->GetInitOK())
        LogNotice("GetOriginSaveData!PlayerID:%d 打包宠物技能数据%d条", m_Owner ? m_Owner->GetID() : 0,
                  static_cast<int>(m_LoginPetSkills.size()));
    return out;
}
