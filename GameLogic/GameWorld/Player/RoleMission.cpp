/*
 * Keeps a player's quests: each RoleMission holds three numbers and a list of named 32-bit
 * counters, and RoleMissionManager holds the quests by id. Property changes go to the owner's
 * client as tagMissionDict records; loading sends nothing. The save blob is a quest count and the
 * quest records, then a property count and the property records of all quests. Loading must run
 * LoadMission for every quest before LoadMissionDict, because a property whose quest is not
 * present is dropped.
 */
#include "GameLogic/GameWorld/Player/RoleMission.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

namespace {
// Counters wrap as 32-bit values.
int32_t Wrapped(int32_t value, int32_t delta, bool add) {
    // The arithmetic is unsigned, so it wraps: 2147483647 plus 1 gives -2147483648.
    const auto a = static_cast<uint32_t>(value);
    const auto b = static_cast<uint32_t>(delta);
    return static_cast<int32_t>(add ? a + b : a - b);
}

// Low byte first: 258 is appended as the bytes 02 01 00 00.
void AppendCount(std::string& out, uint32_t count) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((count >> (8 * i)) & 0xFF);
}
} // namespace

// The quest is still built without an owner. Sending is then skipped and the saved player id is 0.
RoleMission::RoleMission(Player* owner, uint32_t missionID) : m_Owner(owner), m_MissionID(missionID) {
    if (m_Owner == nullptr)
        LogError("RoleMission::RoleMission m_Owner == NULL!");
}

tagMissionProperty& RoleMission::FindOrAdd(const std::string& name) {
    if (tagMissionProperty* held = m_Properties.Find(name))
        return *held;
    // A missing name starts at 0, so AddProperty on a new name leaves the value equal to delta.
    auto* property = new tagMissionProperty{name, 0};
    m_Properties.AddEx(name, property);
    return *property;
}

void RoleMission::SendProperty(const std::string& name, int value) {
    if (m_Owner == nullptr)
        return;
    tagMissionDict pack;
    pack.MissionID = m_MissionID;
    pack.SetKey(name);
    pack.Value = static_cast<uint32_t>(value);
    const char* data = pack.GetBuffer();
    m_Owner->PushSend(data, pack.GetLength(), pskClient, 0);
}

// notify is false when loading, so restoring a save sends nothing to the client.
void RoleMission::SetProperty(const std::string& name, int value, bool notify) {
    FindOrAdd(name).Value = value;
    if (notify)
        SendProperty(name, value);
}

// Addition always notifies the client. SubProperty never does, so the client sees a subtraction
// only on a later send of that name or on Notify_AllProperty.
void RoleMission::AddProperty(const std::string& name, int delta) {
    tagMissionProperty& property = FindOrAdd(name);
    property.Value = Wrapped(property.Value, delta, true);
    SendProperty(name, property.Value);
}

void RoleMission::SubProperty(const std::string& name, int delta) {
    tagMissionProperty& property = FindOrAdd(name);
    property.Value = Wrapped(property.Value, delta, false);
}

int RoleMission::GetProperty(const std::string& name) {
    const tagMissionProperty* property = m_Properties.Find(name);
    return property ? property->Value : 0;
}

void RoleMission::DelProperty(const std::string& name) {
    // Removes the name without telling the client.
    m_Properties.Delete(name);
}

void RoleMission::ClearProperty() {
    m_Properties.Clear();
    // After emptying the list, sends one record with an empty name and a value of 0.
    SendProperty(std::string(), 0);
}

// An index outside the list gives an empty name here and a value of 0 below.
std::string RoleMission::GetPropertyNameByIndex(int index) const {
    const tagMissionProperty* property = m_Properties.GetAt(index);
    return property ? property->PropertyKey : std::string();
}

int RoleMission::GetPropertyValueByIndex(int index) const {
    const tagMissionProperty* property = m_Properties.GetAt(index);
    return property ? property->Value : 0;
}

void RoleMission::Notify_AllProperty() {
    for (int i = 0; i < m_Properties.Count(); ++i) {
        const tagMissionProperty* property = m_Properties.GetAt(i);
        SendProperty(property->PropertyKey, property->Value);
    }
}

// dictCount is shared across all quests of one save, so each call adds its properties to the
// running total.
void RoleMission::AppendSaveData(std::string& missions, std::string& dicts, uint32_t& dictCount) {
    const uint32_t ownerID = static_cast<uint32_t>(m_Owner ? m_Owner->GetID() : 0);
    tagRoleMission record;
    record.PlayerID = ownerID;
    record.MissionID = m_MissionID;
    record.State = static_cast<uint32_t>(m_State);
    record.MissionState = static_cast<uint16_t>(m_MissionState);
    record.DescriptionIndex = static_cast<uint16_t>(m_DescriptionIndex);
    missions.append(record.GetBuffer(), tagRoleMission::LENGTH);

    for (int i = 0; i < m_Properties.Count(); ++i) {
        const tagMissionProperty* property = m_Properties.GetAt(i);
        tagRoleMissionDict dict;
        dict.PlayerID = ownerID;
        dict.MissionID = m_MissionID;
        const std::string& name = property->PropertyKey;
        // A name as long as the field or longer is logged and cut to the field's size.
        // LoadMissionDict reads the field with strnlen bounded by its size, so the cut name is
        // what comes back.
        if (name.size() >= sizeof(dict.DictName))
            ObjLogError(0, static_cast<int>(ownerID),
                        "RoleMission::GetPropertySaveData curProperty->PropertyKey.Length() >= "
                        "sizeof(dict.DictName), PropertyKey = %s",
                        name.c_str());
        std::memcpy(dict.DictName, name.data(), std::min(name.size(), sizeof(dict.DictName)));
        dict.Value = property->Value;
        dicts.append(dict.GetBuffer(), tagRoleMissionDict::LENGTH);
        ++dictCount;
    }
}

// An id already held returns the existing quest unchanged.
RoleMission* RoleMissionManager::AddMission(uint32_t missionID) {
    if (RoleMission* held = m_Missions.Find(missionID))
        return held;
    auto* mission = new RoleMission(m_Owner, missionID);
    m_Missions.AddEx(missionID, mission);
    return mission;
}

// The client is told of the deletion even when the id was not held, which only logs a warning.
void RoleMissionManager::DelMission(uint32_t missionID) {
    if (!m_Missions.Delete(missionID))
        LogWarning("RoleMissionManager::DelMission missionID = %d failed!", static_cast<int>(missionID));
    if (m_Owner == nullptr)
        return;
    tagDelMission pack;
    pack.MissionID = missionID;
    m_Owner->PushSend(pack.GetBuffer(), pack.GetLength(), pskClient, 0);
}

// A second record with the same id is skipped, so the first one loaded wins.
void RoleMissionManager::LoadMission(const tagRoleMission& record) {
    const uint32_t missionID = record.MissionID;
    if (m_Missions.Find(missionID) != nullptr)
        return;
    auto* mission = new RoleMission(m_Owner, missionID);
    mission->SetState(static_cast<int>(record.State));
    mission->SetDescriptionIndex(record.DescriptionIndex);
    mission->SetMissionState(record.MissionState);
    // When the list refuses the quest, it is logged and freed here.
    if (!m_Missions.AddEx(missionID, mission)) {
        const int ownerID = m_Owner ? m_Owner->GetID() : 0;
        ObjLogWarning(0, ownerID, "m_Missions.AddEx, curMission->MissionID = %d, playerID = %d",
                      static_cast<int>(missionID), ownerID);
        delete mission;
    }
}

// Uses notify false, so loading a property sends nothing to the client.
void RoleMissionManager::LoadMissionDict(const tagRoleMissionDict& record) {
    const uint32_t missionID = record.MissionID;
    RoleMission* mission = m_Missions.Find(missionID);
    if (mission == nullptr) {
        LogWarning("RoleMissionManager::LoadMissionDict, Can't Find Mission ID = %d",
                   static_cast<int>(missionID));
        return;
    }
    mission->SetProperty(std::string(record.DictName, strnlen(record.DictName, sizeof(record.DictName))),
                         record.Value, false);
}

// For example, two quests with 3 and 1 properties give a count of 2, two quest records, a count of
// 4, then four property records.
std::string RoleMissionManager::GetSaveData() {
    std::string missions;
    std::string dicts;
    uint32_t dictCount = 0;
    for (int i = 0; i < m_Missions.Count(); ++i)
        m_Missions.GetAt(i)->AppendSaveData(missions, dicts, dictCount);
    std::string out;
    out.reserve(8 + missions.size() + dicts.size());
    AppendCount(out, static_cast<uint32_t>(m_Missions.Count()));
    out += missions;
    AppendCount(out, dictCount);
    out += dicts;
    return out;
}
