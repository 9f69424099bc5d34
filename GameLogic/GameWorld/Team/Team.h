#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>

class IPY_Team;
class IPlayerObj;

// A party of players on one world copy, kept by the scripts; members keyed by player id.
class Team {
public:
    // The only property the members are told of.
    static constexpr int PropertyVIPLv = PlayerDefine::CDBPlayerRefresh_VIPLv;

    Team();
    ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    // Views and handles of the team go stale on clear and on destruction.
    void Clear();
    void AddMember(IPlayerObj* player);
    IPlayerObj* FindMember(int playerID) { return m_Members.Find(static_cast<uint32_t>(playerID)); }
    void DeleteMember(int playerID);
    // The player left the world: its entry goes, whatever id it was listed under, so the pooled
    // object's next occupant is no member.
    void ForgetMember(IPlayerObj* player);
    int GetMemberCount() const { return m_Members.Count(); }
    IPlayerObj* GetMember(int i) const { return m_Members.GetAt(i); }

    void SetTeamID(uint32_t id) { m_TeamID = id; }
    uint32_t GetTeamID() const { return m_TeamID; }
    void SetTeamType(int type) { m_TeamType = type; }
    int GetTeamType() const { return m_TeamType; }
    void SetVIPLv(int level) { m_VIPLv = level; }
    int GetVIPLv() const { return m_VIPLv; }

    // The player's client learns the HP/MP or position of every initialised member it cannot see.
    void SyncMemberHPMP(IPlayerObj* player);
    void SyncMemberPos(IPlayerObj* player);
    // Every other initialised member learns the player's VIP level.
    void Sync_MemberRefreshProperty(IPlayerObj* player, int propertyType);

    // The team's own script view, made on the first request.
    // Made on the first request; defined with the view, in the script interface.
    IPY_Team* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    template <class TPack> void SyncUnseenMembers(IPlayerObj* player, TPack pack);

    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    uint32_t m_TeamID = 0;
    int32_t m_TeamType = 0;
    AIndexList<IPlayerObj> m_Members{false};
    int32_t m_VIPLv = 0;
};
