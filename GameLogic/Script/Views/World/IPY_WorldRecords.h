/*
 * Declares script views for five world-manager records: the map-server info manager and its
 * entries, the change-map ask, and the mission-pub manager and its entries. Each view derives from
 * ScriptViewBase and holds one ScriptRef to its record. Each pulls its script-callable methods in
 * from a generated method-table macro. A view reaches its record in two ways. Bind, which the
 * record's GetInterface calls, stores the record with a script target, and SetInstance, defined
 * with the views, binds from a handle and an anchor. GetInstance hands the record back to code
 * working with the view.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/World/IPY_WorldRecords_methods.h"

#include <string>

class BMChangeMapAsk;
class DBMapServerInfo;
class DBMapServerInfoManager;
class DBMissionPub;
class DBMissionPubManager;
class IPY_DBMapServerInfo;
class IPY_DBMissionPub;

// Script views of the world manager's records. Each forwards to its record (the method table beside
// this file) and is made by the record's GetInterface.

class IPY_DBMapServerInfoManager : public ScriptViewBase {
public:
    IPY_DBMapServerInfoManager() = default;
    ~IPY_DBMapServerInfoManager() override = default;

    IPY_DBMapServerInfoManager_METHODS;

    // Called from DBMapServerInfoManager::GetInterface with the manager and its own script target.
    void Bind(DBMapServerInfoManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }
    // Returns whatever the ScriptRef currently holds; this is how code holding the view gets back
    // to the record.
    DBMapServerInfoManager* GetInstance() { return m_Instance.Get(); }

private:
    ScriptRef<DBMapServerInfoManager> m_Instance;
};

class IPY_DBMapServerInfo : public ScriptViewBase {
public:
    IPY_DBMapServerInfo() = default;
    ~IPY_DBMapServerInfo() override = default;

    IPY_DBMapServerInfo_METHODS;

    // Called from DBMapServerInfo::GetInterface with that record's own script target.
    void Bind(DBMapServerInfo* info, ScriptTarget& target) { m_Instance.Bind(info, target); }
    DBMapServerInfo* GetInstance() { return m_Instance.Get(); }

private:
    ScriptRef<DBMapServerInfo> m_Instance;
};

class IPY_BMChangeMapAsk : public ScriptViewBase {
public:
    IPY_BMChangeMapAsk() = default;
    ~IPY_BMChangeMapAsk() override = default;

    IPY_BMChangeMapAsk_METHODS;

    // Called from BMChangeMapAsk::GetInterface, tying the view to that ask and its script target.
    void Bind(BMChangeMapAsk* ask, ScriptTarget& target) { m_Instance.Bind(ask, target); }
    BMChangeMapAsk* GetInstance() { return m_Instance.Get(); }

private:
    ScriptRef<BMChangeMapAsk> m_Instance;
};

class IPY_DBMissionPub : public ScriptViewBase {
public:
    IPY_DBMissionPub() = default;
    ~IPY_DBMissionPub() override = default;

    IPY_DBMissionPub_METHODS;

    // Called from DBMissionPub::GetInterface with that record's own script target.
    void Bind(DBMissionPub* pub, ScriptTarget& target) { m_Instance.Bind(pub, target); }
    DBMissionPub* GetInstance() { return m_Instance.Get(); }

private:
    ScriptRef<DBMissionPub> m_Instance;
};

class IPY_DBMissionPubManager : public ScriptViewBase {
public:
    IPY_DBMissionPubManager() = default;
    ~IPY_DBMissionPubManager() override = default;

    IPY_DBMissionPubManager_METHODS;

    // Called from DBMissionPubManager::GetInterface with the manager and its own script target.
    void Bind(DBMissionPubManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }
    DBMissionPubManager* GetInstance() { return m_Instance.Get(); }

private:
    ScriptRef<DBMissionPubManager> m_Instance;
};
