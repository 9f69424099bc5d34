#pragma once
#include "GameLogic/GameWorld/Records/MissionPubRecords.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AList.h"

#include <cstdint>

class IPY_DBMissionPub;
class IPY_DBMissionPubManager;

// One mission a script published; only scripts fill and read it.
class DBMissionPub {
public:
    DBMissionPub() = default;
    ~DBMissionPub();
    DBMissionPub(const DBMissionPub&) = delete;
    DBMissionPub& operator=(const DBMissionPub&) = delete;

    IPY_DBMissionPub* GetInterface();

    int GetMissionID() const { return static_cast<int>(m_Record.MissionID); }
    void SetMissionID(int value) { m_Record.MissionID = static_cast<uint32_t>(value); }
    int GetMissinoPubType() const { return m_Record.MissinoPubType; }
    void SetMissinoPubType(int value) { m_Record.MissinoPubType = static_cast<uint8_t>(value); }
    int GetPubID() const { return static_cast<int>(m_Record.PubID); }
    void SetPubID(int value) { m_Record.PubID = static_cast<uint32_t>(value); }

    const tagDBMissionPub& GetRecord() const { return m_Record; }
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagDBMissionPub m_Record;
};

// The published missions in the order they were added; the same mission may be there twice.
class DBMissionPubManager {
public:
    DBMissionPubManager() = default;
    ~DBMissionPubManager();
    DBMissionPubManager(const DBMissionPubManager&) = delete;
    DBMissionPubManager& operator=(const DBMissionPubManager&) = delete;

    IPY_DBMissionPubManager* GetInterface();

    DBMissionPub* AddDBMissionPub(int missionID);
    int GetCount() const { return m_Pubs.Count(); }
    // Null outside the list.
    DBMissionPub* GetAt(int index) const { return m_Pubs.GetAt(index); }
    // Deletes every record; the views of them go stale.
    void Clear() { m_Pubs.Clear(); }

    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AList<DBMissionPub> m_Pubs{true, 10};
};
