/*
 * Published missions are destroyed, and new ones are added to the manager's list. Each destructor
 * expires its script target and resets its script view.
 */
#include "GameLogic/GameWorld/Manager/DBMissionPub.h"

DBMissionPub::~DBMissionPub() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

DBMissionPubManager::~DBMissionPubManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    m_Pubs.Clear();
}

DBMissionPub* DBMissionPubManager::AddDBMissionPub(int missionID) {
    auto* pub = new DBMissionPub();
    pub->SetMissionID(missionID);
    m_Pubs.Add(pub);
    return pub;
}
