/*
 * Attaches script views to five world-manager record types and lets each view be bound from a
 * handle. Each record's GetInterface asks its m_Interface for a view of the named type. It passes
 * a binder lambda that ties the view to the record itself and to the record's m_ScriptTarget. The
 * SetInstance methods offer a second route: they bind the view's ScriptRef from a raw handle and a
 * ScriptAnchor rather than from a script target.
 */
#include "GameLogic/Script/Views/World/IPY_WorldRecords.h"

#include "GameLogic/GameWorld/Manager/BMChangeMapAsk.h"
#include "GameLogic/GameWorld/Manager/DBMapServerInfo.h"
#include "GameLogic/GameWorld/Manager/DBMissionPub.h"

// The records' view makers live here, with the views, so the world libraries need no view code.
IPY_DBMapServerInfoManager* DBMapServerInfoManager::GetInterface() {
    // The template argument fixes the view type that m_Interface yields. The lambda captures this,
    // so the view is bound to exactly the record whose GetInterface was called.
    return m_Interface.Get<IPY_DBMapServerInfoManager>(
        [this](IPY_DBMapServerInfoManager& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_DBMapServerInfo* DBMapServerInfo::GetInterface() {
    return m_Interface.Get<IPY_DBMapServerInfo>(
        [this](IPY_DBMapServerInfo& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_BMChangeMapAsk* BMChangeMapAsk::GetInterface() {
    return m_Interface.Get<IPY_BMChangeMapAsk>(
        [this](IPY_BMChangeMapAsk& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_DBMissionPub* DBMissionPub::GetInterface() {
    return m_Interface.Get<IPY_DBMissionPub>(
        [this](IPY_DBMissionPub& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_DBMissionPubManager* DBMissionPubManager::GetInterface() {
    return m_Interface.Get<IPY_DBMissionPubManager>(
        [this](IPY_DBMissionPubManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_DBMapServerInfoManager::SetInstance(DBMapServerInfoManager* handle, ScriptAnchor* anchor) {
    // Binds through BindHandle with an anchor, unlike the Bind that GetInterface uses, which takes
    // a script target.
    m_Instance.BindHandle(handle, anchor);
}

void IPY_DBMapServerInfo::SetInstance(DBMapServerInfo* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_BMChangeMapAsk::SetInstance(BMChangeMapAsk* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_DBMissionPub::SetInstance(DBMissionPub* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_DBMissionPubManager::SetInstance(DBMissionPubManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
