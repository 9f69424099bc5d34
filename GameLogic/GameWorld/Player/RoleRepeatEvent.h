#pragma once
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

class IPY_GMOper;
class IPY_GMOperManager;
class IPY_RoleRepeatEvent;
class IPY_VornRepeatEvent;
class Player;

// How often a player did one repeatable activity; bound to its definition of the shared data.
class RoleRepeatEvent {
public:
    explicit RoleRepeatEvent(IPY_VornRepeatEvent* data) : m_Data(data) {}
    RoleRepeatEvent(const RoleRepeatEvent&) = delete;
    RoleRepeatEvent& operator=(const RoleRepeatEvent&) = delete;

    // 0, empty texts without a definition.
    int GetEventID() const;
    std::string GetEventName() const;
    int GetClearType() const;
    std::string GetRepeatTime() const;
    uint32_t GetCurrentTime() const { return m_CurrentTime; }
    void SetCurrentTime(uint32_t value) { m_CurrentTime = value; }

    IPY_RoleRepeatEvent* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    IPY_VornRepeatEvent* m_Data;
    uint32_t m_CurrentTime = 0;
};

// A player's repeat events in event id order.
class RoleRepeatEventManager {
public:
    explicit RoleRepeatEventManager(Player* owner) : m_Owner(owner) {}
    RoleRepeatEventManager(const RoleRepeatEventManager&) = delete;
    RoleRepeatEventManager& operator=(const RoleRepeatEventManager&) = delete;

    // The event with that id, added (CurrentTime 0) when the player has none.
    RoleRepeatEvent* GetRepeatEvent(uint32_t eventID);
    int GetRepeatCount() const { return m_Events.Count(); }
    RoleRepeatEvent* GetRepeatEventAt(int index) const { return m_Events.GetAt(index); }
    void ClearRepeat() { m_Events.Clear(); }
    // A saved event; an id held already keeps the first.
    void AddEvent(uint32_t eventID, uint32_t currentTime);
    std::string GetSaveData();

private:
    Player* m_Owner;
    AIndexList<RoleRepeatEvent> m_Events{true};
};

// A measure a game master took on a player: an operation code, its start and end, the GM's account
// and a message.
class GMOper {
public:
    GMOper() = default;
    GMOper(const GMOper&) = delete;
    GMOper& operator=(const GMOper&) = delete;

    uint32_t GetPlayerID() const { return m_Record.PlayerID; }
    void SetPlayerID(uint32_t id) { m_Record.PlayerID = id; }
    int GetOper() const { return m_Record.Oper; }
    // Does not move the operation in its manager.
    void SetOper(int oper) { m_Record.Oper = static_cast<uint8_t>(oper); }
    // Now; the start-time text stays as it was read.
    void SetStartTime();
    const std::string& GetStartTime() const { return m_StartTimeText; }
    void SetLastTime(int minutes);
    const std::string& GetEndTime() const { return m_EndTimeText; }
    std::string GetGMAccID() const;
    void SetGMAccID(const std::string& accID);
    std::string GetMsg() const;
    void SetMsg(const std::string& msg);
    double GetStartDateTime() const { return m_Record.StartTime; }
    double GetEndDateTime() const { return m_Record.EndTime; }

    // The 190 saved bytes.
    void ReadData(const char* data);
    std::string GetSaveData() const { return std::string(m_Record.GetBuffer(), tagGMOper::LENGTH); }

    IPY_GMOper* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagGMOper m_Record;
    std::string m_StartTimeText;
    std::string m_EndTimeText;
};

// A player's GM operations, one per operation code.
class GMOperManager {
public:
    explicit GMOperManager(Player* owner);
    GMOperManager(const GMOperManager&) = delete;
    GMOperManager& operator=(const GMOperManager&) = delete;

    GMOper* AddGMOper(int oper);
    int GetCount() const { return m_Opers.Count(); }
    GMOper* GetAt(int index) const { return m_Opers.GetAt(index); }
    void DeleteOper(int oper);
    void Clear() { m_Opers.Clear(); }
    // The list to the DataServer side.
    void Sync_SaveToDB();
    std::string GetSaveData();

    IPY_GMOperManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    void ExpireScriptViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    Player* m_Owner;
    AIndexList<GMOper> m_Opers{true};
};
