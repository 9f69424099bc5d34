/*
 * Tests for team bookkeeping: TeamManager creating, finding and deleting teams, Team keeping its
 * members ordered by player ID, and the sync calls choosing which members get messages. Each test
 * builds a KitEnv or a Scene, plus a LogCapture that gathers the log lines the code writes, so
 * refused calls can be checked through their warnings.
 */
#include "GameLogic/GameWorld/Team/Team.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "tests/GameWorld/World/Kit/Scene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(TeamManager, CreatesFindsAndDeletesTeams) {
    KitEnv env;
    LogCapture log;
    TeamManager manager;
    Team* team = manager.CreateTeam(42);
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->GetTeamID(), 42u);
    // Creating a team under an ID already in use hands back the existing team and adds neither a
    // team nor a log line.
    EXPECT_EQ(manager.CreateTeam(42), team);
    EXPECT_EQ(manager.FindTeam(42), team);
    EXPECT_EQ(manager.GetTeamCount(), 1);
    EXPECT_TRUE(log.Lines().empty());

    // Deleting an ID that has no team still writes the notice line, and only that one line.
    manager.DeleteTeam(7);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "delete team : 7"));

    KitPlayer a(env, 1, 100), b(env, 2, 200);
    team->AddMember(&a);
    team->AddMember(&b);
    a.CurTeam = b.CurTeam = team;
    // Deleting a team clears the CurTeam pointer of each player it listed.
    manager.DeleteTeam(42);
    EXPECT_EQ(a.CurTeam, nullptr);
    EXPECT_EQ(b.CurTeam, nullptr);
    EXPECT_EQ(manager.FindTeam(42), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Notice, "delete team : 42"));
}

TEST(Team, MembersAreKeyedByPlayerID) {
    KitEnv env;
    LogCapture log;
    Team team;
    KitPlayer a(env, 3, 300), b(env, 1, 100), nobody(env, 2, 0);
    team.AddMember(&a);
    team.AddMember(&b);
    team.AddMember(&a);
    team.AddMember(&nobody);
    // The second add of a and the add of nobody are both refused with a warning, so only a and b
    // remain.
    EXPECT_EQ(team.GetMemberCount(), 2);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "0x3\t300\t已有玩家, 无需加入队伍playerID = 300"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Team::AddMember player->GetID() == 0 failed!"));
    // The order is by player ID, not by when a member was added: b (100) was added after a (300)
    // but comes first.
    EXPECT_EQ(team.GetMember(0), &b); // player-id order
    EXPECT_EQ(team.GetMember(1), &a);
    // An index below zero or at the count gives nullptr rather than failing.
    EXPECT_EQ(team.GetMember(-1), nullptr);
    EXPECT_EQ(team.GetMember(2), nullptr);
    EXPECT_EQ(team.FindMember(300), &a);
    EXPECT_EQ(a.CurTeam, nullptr); // the player's own team pointer is the scripts' business

    // Deleting a player ID that is not listed only warns, and the count stays at 2.
    team.DeleteMember(999);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Team::DeleteMember playerID = 999 failed!"));
    team.DeleteMember(100);
    EXPECT_EQ(team.GetMemberCount(), 1);

    team.SetTeamType(3);
    team.SetVIPLv(6);
    team.SetTeamID(9);
    // Clear drops the members and resets the VIP level, but keeps the team type and team ID.
    team.Clear();
    EXPECT_EQ(team.GetMemberCount(), 0);
    EXPECT_EQ(team.GetVIPLv(), 0);
    EXPECT_EQ(team.GetTeamType(), 3);
    EXPECT_EQ(team.GetTeamID(), 9u);
}

TEST(Team, SyncsSkipSeenSelfEmptyAndUninitialisedMembers) {
    Scene s;
    // Players are placed by coordinates: seen stands next to me, and the other three stand far off
    // at 60 and beyond.
    KitPlayer* me = s.Player(1, 100, 10, 10);
    KitPlayer* seen = s.Player(2, 200, 11, 11);
    KitPlayer* far = s.Player(3, 300, 60, 60);
    KitPlayer* loading = s.Player(4, 400, 61, 61);
    KitPlayer* farToo = s.Player(5, 500, 62, 62);
    loading->InitOK = false;
    me->RefreshView();
    ASSERT_TRUE(me->CanSeeOther(seen));
    Team team;
    for (KitPlayer* p : {me, seen, far, loading, farToo})
        team.AddMember(p);
    farToo->SetID(0); // freed back to the pool while still listed

    me->Sent.clear();
    // Only far is reported to me: seen is already in view, me is the target itself, loading is not
    // initialised, and farToo has ID 0.
    team.SyncMemberPos(me);
    EXPECT_EQ(me->Sent, std::vector<std::string>{"POS:300"});
    me->Sent.clear();
    team.SyncMemberHPMP(me);
    EXPECT_EQ(me->Sent, std::vector<std::string>{"HPMP:300"});

    me->Sent.clear();
    // A null target, and a target that is not initialised, get nothing.
    team.SyncMemberPos(nullptr);
    me->InitOK = false;
    team.SyncMemberHPMP(me);
    EXPECT_TRUE(me->Sent.empty());
    me->InitOK = true;

    // The VIP level goes to every initialised member, seen or not.
    me->VIPLv = 0x01020304;
    // Property 112 goes to nobody; only property 113 is passed on.
    team.Sync_MemberRefreshProperty(me, 112);
    EXPECT_TRUE(seen->Sent.empty() && far->Sent.empty());
    team.Sync_MemberRefreshProperty(me, 113);
    const std::string expected("\x09\x17\x64\x00\x00\x00\x71\x04\x03\x02\x01", 11);
    EXPECT_EQ(seen->Sent, std::vector<std::string>{expected});
    EXPECT_EQ(far->Sent, std::vector<std::string>{expected});
    EXPECT_TRUE(loading->Sent.empty());
    EXPECT_TRUE(farToo->Sent.empty());
    // The member whose property changed is not sent its own update.
    EXPECT_TRUE(me->Sent.empty());
}
