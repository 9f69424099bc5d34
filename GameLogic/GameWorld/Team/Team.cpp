/*
 * Keeps one script-run party's members, listed under player id, and pushes member state to
 * clients. AddMember turns away a player with id 0 or an id already listed; DeleteMember removes
 * by id, ForgetMember by pointer. SyncMemberHPMP and SyncMemberPos share SyncUnseenMembers, which
 * packs one record per member and sends it to a single player, only for members that player cannot
 * see. Sync_MemberRefreshProperty goes the other way, sending one player's VIP level to every
 * other initialised member. All sending goes through Send, the recipient's SendToClient.
 */
#include "GameLogic/GameWorld/Team/Team.h"

#include "GameLogic/GameWorld/Records/TeamRecords.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SightPeers.h"
#include "Platform/ServerLog.h"

#include <string>

namespace {
void Send(IPlayerObj* to, const char* data, int length) {
    to->SendToClient(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
}
} // namespace

Team::Team() = default;

Team::~Team() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

// The team lives on (scripts clear a team they keep); only its destruction ends its views.
void Team::Clear() {
    m_Members.Clear();
    m_VIPLv = 0;
}

void Team::AddMember(IPlayerObj* player) {
    GameObj* obj = player->GetObj();
    // Id 0 cannot serve as a member key, so such a player is refused with a warning.
    if (obj->GetID() == 0) {
        LogWarning("Team::AddMember player->GetID() == 0 failed!");
        return;
    }
    uint32_t key = static_cast<uint32_t>(obj->GetID());
    if (m_Members.Find(key)) {
        ObjLogWarning(obj->GetIndex(), obj->GetID(), "已有玩家, 无需加入队伍playerID = %d", obj->GetID());
        return;
    }
    m_Members.AddEx(key, player);
}

void Team::DeleteMember(int playerID) {
    if (!m_Members.Delete(static_cast<uint32_t>(playerID)))
        LogWarning("Team::DeleteMember playerID = %d failed!", playerID);
}

void Team::ForgetMember(IPlayerObj* player) {
    // Walking from the end, a removal moves only entries already tested, so every listing of this
    // pointer goes.
    for (int i = m_Members.Count() - 1; i >= 0; --i)
        if (m_Members.GetAt(i) == player)
            m_Members.DeleteByIndex(i);
}

template <class TPack> void Team::SyncUnseenMembers(IPlayerObj* player, TPack pack) {
    if (!player || !player->GetInitOK())
        return;
    GameObj* self = player->GetObj();
    std::string record;
    for (int i = 0; i < m_Members.Count(); ++i) {
        IPlayerObj* member = m_Members.GetAt(i);
        GameObj* obj = member->GetObj();
        // Members in the player's sight are left out; only those out of view get this record.
        if (member == player || obj->IsEmpty() || !member->GetInitOK() || self->CanSeeOther(obj))
            continue;
        record.clear();
        pack(member, record);
        if (record.empty()) // a member whose record could not be built
            continue;
        Send(player, record.data(), static_cast<int>(record.size()));
    }
}

void Team::SyncMemberHPMP(IPlayerObj* player) {
    SyncUnseenMembers(player, [](IPlayerObj* member, std::string& out) { member->PackTeamMemberHPMP(out); });
}

void Team::SyncMemberPos(IPlayerObj* player) {
    SyncUnseenMembers(player, [](IPlayerObj* member, std::string& out) { member->PackTeamMemberPos(out); });
}

void Team::Sync_MemberRefreshProperty(IPlayerObj* player, int propertyType) {
    // Any property other than VIP level is ignored, and an uninitialised player sends nothing.
    if (!player || !player->GetInitOK() || propertyType != PropertyVIPLv)
        return;
    tagTeamMemberRefreshProperty record;
    record.PlayerID = static_cast<uint32_t>(player->GetObj()->GetID());
    record.PropertyType = static_cast<uint8_t>(propertyType);
    record.Value = player->GetVIPLv();
    for (int i = 0; i < m_Members.Count(); ++i) {
        IPlayerObj* member = m_Members.GetAt(i);
        if (member == player || member->GetObj()->IsEmpty() || !member->GetInitOK())
            continue;
        Send(member, record.GetBuffer(), record.GetLength());
    }
}
