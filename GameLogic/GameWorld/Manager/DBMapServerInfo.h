#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"

#include <cstdint>
#include <string>

class IPY_DBMapServerInfo;
class IPY_DBMapServerInfoManager;

// One named counter of this map server: scripts and the player controller add to it, scripts save
// it to the DataServer.
class DBMapServerInfo {
public:
    static constexpr uint8_t SaveStringType = 38;

    DBMapServerInfo() = default;
    ~DBMapServerInfo();
    DBMapServerInfo(const DBMapServerInfo&) = delete;
    DBMapServerInfo& operator=(const DBMapServerInfo&) = delete;

    IPY_DBMapServerInfo* GetInterface();

    int GetLogIndex() const { return static_cast<int>(m_Record.LogIndex); }
    void SetLogIndex(int value) { m_Record.LogIndex = static_cast<uint32_t>(value); }
    int GetLogID() const { return static_cast<int>(m_Record.LogID); }
    void SetLogID(int value) { m_Record.LogID = static_cast<uint32_t>(value); }
    // Up to the first NUL; all 20 bytes when the field holds no NUL.
    std::string GetMsg() const;
    // Zero-fills the field, then copies at most its 20 bytes.
    void SetMsg(const std::string& text);
    int GetValue() const { return static_cast<int>(m_Record.Value); }
    void SetValue(int value) { m_Record.Value = static_cast<uint32_t>(value); }
    // The stored real truncated toward zero; a value beyond int answers the nearest int.
    int GetTime() const;
    void SetTime(int value) { m_Record.Time = value; }
    void DataServer_SaveInfo() const;

    const tagDBMapServerInfo& GetRecord() const { return m_Record; }
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    tagDBMapServerInfo m_Record;
};

// The map server's named counters, keyed by "<log id>_<message>" as first asked for; a record's key
// stays when its log id or message changes later.
class DBMapServerInfoManager {
public:
    DBMapServerInfoManager() = default;
    ~DBMapServerInfoManager();
    DBMapServerInfoManager(const DBMapServerInfoManager&) = delete;
    DBMapServerInfoManager& operator=(const DBMapServerInfoManager&) = delete;

    IPY_DBMapServerInfoManager* GetInterface();

    // Never null: a missing record is made with the log id and the message's first 20 bytes.
    DBMapServerInfo* GetDBMapServerInfo(int logID, const std::string& msg);
    // Every record, in key order.
    void DataServer_SaveAllInfo();
    int GetCount() const { return m_Infos.Count(); }

    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    AIndexListPro<std::string, DBMapServerInfo> m_Infos{true};
};
