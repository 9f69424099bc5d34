/*
 * Makes, binds and forwards calls for the team and team-list views. Member lookups give a player
 * view only for members that are Player objects, and None for anything else. Methods that take a
 * player view check both the team and the view, then skip a view that is bound to no player:
 * AddMember logs a warning, and the sync calls return quietly.
 */
#include "GameLogic/Script/Views/Team/IPY_Team.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "GameLogic/GameWorld/World/SightPeers.h" // Team's member list needs the complete player type
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "Platform/ServerLog.h"

namespace {
// Members are players in the server; anything else a team may hold has no player view.
IPY_Player* MemberView(IPlayerObj* member) {
    // A null member and a member that is not a Player both give null, so the script gets None.
    Player* player = dynamic_cast<Player*>(member);
    return player ? player->GetInterface() : nullptr;
}
} // namespace

IPY_Team* Team::GetInterface() {
    return m_Interface.Get<IPY_Team>([this](IPY_Team& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_TeamManager* TeamManager::GetInterface() {
    return m_Interface.Get<IPY_TeamManager>([this](IPY_TeamManager& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_Team::SetInstance(Team* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

Team* IPY_Team::GetInstance() {
    return m_Instance.Get();
}

IPY_Player* IPY_Team::GetMember(int index) {
    IPY_GUARD("IPY_Team::GetMember", m_Instance);
    return MemberView(m_Instance->GetMember(index));
}

// The player is checked before the team.
void IPY_Team::AddMember(IPY_Player* player) {
    // The call is recorded before either the player or the team is checked.
    RecordScriptCall("IPY_Team::AddMember");
    IPY_CHECK(player);
    IPY_GUARD("IPY_Team::AddMember", m_Instance);
    // A view bound to no player is refused like a player without an id.
    Player* member = player->GetInstance();
    if (member == nullptr) {
        LogWarning("Team::AddMember player->GetID() == 0 failed!");
        return;
    }
    m_Instance->AddMember(member);
}

IPY_Player* IPY_Team::FindMember(int playerID) {
    IPY_GUARD("IPY_Team::FindMember", m_Instance);
    return MemberView(m_Instance->FindMember(playerID));
}

void IPY_Team::SyncMemberHPMP(IPY_Player* player) {
    IPY_GUARD("IPY_Team::SyncMemberHPMP", m_Instance);
    // The player view goes through the same guard as the team.
    IPY_GUARD("IPY_Team::SyncMemberHPMP", player);
    if (Player* target = player->GetInstance())
        m_Instance->SyncMemberHPMP(target);
}

void IPY_Team::SyncMemberPos(IPY_Player* player) {
    IPY_GUARD("IPY_Team::SyncMemberPos", m_Instance);
    IPY_GUARD("IPY_Team::SyncMemberPos", player);
    if (Player* target = player->GetInstance())
        m_Instance->SyncMemberPos(target);
}

void IPY_Team::Sync_MemberRefreshProperty(IPY_Player* player, int type) {
    IPY_GUARD("IPY_Team::Sync_MemberRefreshProperty", m_Instance);
    IPY_Player* RefreshPlayer = player;
    IPY_GUARD("IPY_Team::Sync_MemberRefreshProperty", RefreshPlayer);
    // A view bound to no player ends the call with no sync.
    if (Player* target = RefreshPlayer->GetInstance())
        m_Instance->Sync_MemberRefreshProperty(target, type);
}

void IPY_TeamManager::SetInstance(TeamManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}
