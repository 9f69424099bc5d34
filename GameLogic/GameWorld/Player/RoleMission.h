#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

class IPY_RoleMission;
class Player;
struct tagRoleMission;
struct tagRoleMissionDict;

// One named counter of a quest.
struct tagMissionProperty {
    std::string PropertyKey;
    int32_t Value = 0;
};

// One quest of a player: three numbers and named properties that the scripts give meaning to.
// Properties are ordered by name, byte by byte.
class RoleMission {
public:
    RoleMission(Player* owner, uint32_t missionID);
    RoleMission(const RoleMission&) = delete;
    RoleMission& operator=(const RoleMission&) = delete;

    uint32_t GetMissionID() const { return m_MissionID; }
    // Does not move the quest in its manager.
    void SetMissionID(uint32_t id) { m_MissionID = id; }
    int GetState() const { return m_State; }
    void SetState(int value) { m_State = value; }
    int GetDescriptionIndex() const { return m_DescriptionIndex; }
    void SetDescriptionIndex(int value) { m_DescriptionIndex = value; }
    int GetMissionState() const { return m_MissionState; }
    void SetMissionState(int value) { m_MissionState = value; }

    void SetProperty(const std::string& name, int value, bool notify = true);
    void AddProperty(const std::string& name, int delta);
    void SubProperty(const std::string& name, int delta);
    // 0 for a property the quest does not have; nothing is made.
    int GetProperty(const std::string& name);
    void DelProperty(const std::string& name);
    void ClearProperty();
    int GetPropertyCount() const { return m_Properties.Count(); }
    // Null outside 0 .. count - 1.
    const tagMissionProperty* GetPropertyByIndex(int index) const { return m_Properties.GetAt(index); }
    std::string GetPropertyNameByIndex(int index) const;
    int GetPropertyValueByIndex(int index) const;
    void Notify_AllProperty();

    // The quest's records of the save blob: its own record, and one per property appended to dicts.
    void AppendSaveData(std::string& missions, std::string& dicts, uint32_t& dictCount);

    IPY_RoleMission* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    tagMissionProperty& FindOrAdd(const std::string& name);
    void SendProperty(const std::string& name, int value);

    Player* m_Owner;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    uint32_t m_MissionID;
    int32_t m_State = 0;
    int32_t m_DescriptionIndex = 0;
    int32_t m_MissionState = 0;
    AIndexListPro<std::string, tagMissionProperty> m_Properties{true};
};

// The quests of a player, in quest id order.
class RoleMissionManager {
public:
    explicit RoleMissionManager(Player* owner) : m_Owner(owner) {}
    RoleMissionManager(const RoleMissionManager&) = delete;
    RoleMissionManager& operator=(const RoleMissionManager&) = delete;

    RoleMission* FindMission(uint32_t missionID) { return m_Missions.Find(missionID); }
    int GetMissionCount() const { return m_Missions.Count(); }
    RoleMission* GetMissionByIndex(int index) const { return m_Missions.GetAt(index); }
    RoleMission* AddMission(uint32_t missionID);
    void DelMission(uint32_t missionID);
    void Clear() { m_Missions.Clear(); }

    void LoadMission(const tagRoleMission& record);
    void LoadMissionDict(const tagRoleMissionDict& record);
    // The two lists of the save blob, one after the other: the quests, then all their properties.
    std::string GetSaveData();

private:
    Player* m_Owner;
    AIndexList<RoleMission> m_Missions{true};
};
