// Friends, the family and the billboards: what the scripts keep of them on the player, the exact
// records the player's client, the players in sight and the GameServer receive, what the save keeps
// through a logout, and the console's friends page. A client's family search (15/13) names the case
// the script runs (HarnessSocial.py).
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/EndToEnd/SharedWorldTest.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kAnnID = 1301;
constexpr uint32_t kBenID = 1302;
constexpr uint32_t kCidID = 1303;
constexpr uint16_t kAnnIndex = 1;
constexpr uint16_t kBenIndex = 2;
constexpr uint16_t kCidIndex = 3;
constexpr uint32_t kAnnSession = 0x61;
constexpr uint32_t kBenSession = 0x62;
constexpr uint8_t kKindGameServer = 6;

std::string Text8(const std::string& text) { return Le(static_cast<uint32_t>(text.size()), 1) + text; }

// A property refresh (4/24) of a player.
std::string Refresh(uint32_t objID, uint16_t code, uint32_t value) {
    return Bytes({4, 24}) + Le(objID, 4) + Bytes({1}) + Le(code, 2) + Le(value, 4) + Le(0, 4);
}

// The client records of the family, the friends and the billboards; other traffic (the sight's
// shows after a login) comes and goes on its own.
bool IsSocialRecord(const std::string& payload) {
    static const std::vector<std::string> heads = {Bytes({3, 23}), Bytes({3, 51}), Bytes({4, 48}), Bytes({4, 54}),
                                                   Bytes({4, 55}), Bytes({15, 1}),  Bytes({15, 16}), Bytes({15, 18})};
    for (const std::string& head : heads)
        if (payload.compare(0, head.size(), head) == 0)
            return true;
    // The property refreshes of the family level, last week's family activity and the favour.
    if (payload.size() == 17 && payload.compare(0, 2, Bytes({4, 24})) == 0) {
        const int code = static_cast<uint8_t>(payload[7]) | static_cast<uint8_t>(payload[8]) << 8;
        return code == 76 || code == 78 || code == 91;
    }
    return false;
}

// What one case sent before its end-of-case mark: the social client records of Ann and of Ben, and
// the GameServer records of the player that ran it.
struct Sent {
    std::vector<std::string> Ann;
    std::vector<std::string> Ben;
    std::vector<TestEnvelope> Server;
};

// Runs the case on the player (its client's 15/13 with "<number> <command>"), waits for its
// end-of-case mark and answers what the script read back.
std::string RunCase(ServerHarness& server, int& cases, int pool, uint32_t session, uint16_t index,
                    const std::string& command, Sent* sent = nullptr) {
    const int number = ++cases;
    const std::string text = std::to_string(number) + " " + command;
    const size_t before = server.GameServer().Received().size();
    EXPECT_TRUE(SendToPlayer(server, pool, session, kKindClient, Bytes({15, 13}) + Text8(text)));
    const std::string mark = Bytes({0xFE, 0xFD}) + Le(static_cast<uint32_t>(number), 4);
    const std::optional<size_t> end = WaitForMark(server, before, index, mark);
    EXPECT_TRUE(end) << command << "\n" << server.OutputAndLog();
    if (!end)
        return std::string();
    const std::vector<TestEnvelope> all = server.GameServer().Received();
    for (size_t i = before; sent != nullptr && i < *end; ++i) {
        const TestEnvelope& e = all[i];
        if (e.Kind == kKindClient && e.PlayerIndex == kAnnIndex && IsSocialRecord(e.Payload))
            sent->Ann.push_back(e.Payload);
        else if (e.Kind == kKindClient && e.PlayerIndex == kBenIndex && IsSocialRecord(e.Payload))
            sent->Ben.push_back(e.Payload);
        else if (e.Kind == kKindGameServer && e.PlayerIndex == index)
            sent->Server.push_back(e);
    }
    const std::string output = server.Output();
    const std::string head = "social " + std::to_string(number) + " ";
    const size_t at = output.find(head);
    EXPECT_NE(at, std::string::npos) << output;
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + head.size();
    return output.substr(from, output.find('\n', from) - from);
}

std::vector<std::string> Payloads(const std::vector<TestEnvelope>& envelopes) {
    std::vector<std::string> payloads;
    for (const TestEnvelope& e : envelopes)
        payloads.push_back(e.Payload);
    return payloads;
}

// Ann (1301) and Ben (1302) stand in each other's sight; one server serves every case of the suite.
struct SocialWorld {
    ServerHarness Server;
    int Ann = -1;
    int Ben = -1;
    int Cases = 0;
    bool Ready = false;

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server, "sight logout"));
        Ann = LogIn(Server, kAnnIndex, kAnnSession, SavedBody(kAnnID, "Ann"));
        Ben = LogIn(Server, kBenIndex, kBenSession, SavedBody(kBenID, "Ben", std::string(), 12));
        ASSERT_GE(Ann, 0) << Server.Log();
        ASSERT_GE(Ben, 0) << Server.Log();
        ASSERT_TRUE(Welcome(Server, Ann, kAnnSession)) << Server.OutputAndLog();
        ASSERT_TRUE(Welcome(Server, Ben, kBenSession)) << Server.OutputAndLog();
        Ready = true;
    }
};

class Social : public SharedWorldTest<SocialWorld> {
protected:
    std::string RunOnAnn(const std::string& command, Sent* sent = nullptr) {
        return RunCase(s_World->Server, s_World->Cases, s_World->Ann, kAnnSession, kAnnIndex, command, sent);
    }
    std::string RunOn(int pool, uint32_t session, uint16_t index, const std::string& command) {
        return RunCase(s_World->Server, s_World->Cases, pool, session, index, command);
    }
};

} // namespace

// The friend list stays in ascending id with one entry per id: a second AddFriend of a listed id is
// refused with its line, a moved entry takes its new place, and a view kept over the list's clear
// fails its check. The list is the scripts' own: nothing goes out.
TEST_F(Social, TheFriendListKeepsIdOrderAndOneEntryPerId) {
    struct Case {
        const char* Command;
        const char* ReadBack;
    };
    const std::vector<Case> cases = {
        {"add 30 10 20", "30 10 20 [10:0:0,20:0:0,30:0:0] 3 True"},
        {"add 10", "None [10:0:0,20:0:0,30:0:0] 3 True"},
        {"set 20 55 7", "True [10:0:0,20:55:7,30:0:0] 3 True"},
        {"set 40 1 1", "None"},
        // An entry given a new id moves to its place; an id another entry holds is refused.
        {"rekey 30 5", "True True [5:0:0,10:0:0,20:55:7] 3 True"},
        {"rekey 5 20", "True False [5:0:0,10:0:0,20:55:7] 3 True"},
        {"stale 10", "RuntimeError [] 0 True"},
        {"add 10", "10 [10:0:0] 1 True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        Sent sent;
        EXPECT_EQ(RunOnAnn(c.Command, &sent), c.ReadBack);
        EXPECT_TRUE(sent.Ann.empty());
        EXPECT_TRUE(sent.Ben.empty());
        EXPECT_TRUE(sent.Server.empty());
    }
    EXPECT_EQ(Server().Count("Player::AddFriend duplicate id = 10"), 1u) << Server().Log();
    EXPECT_EQ(Server().Count("Friend::SetFriendID id = 20 is listed already, kept 5"), 1u) << Server().Log();
}

// The family name and the member level reach Ann and Ben, who sees her, in the exact records; the
// family's own window goes to Ann alone. A name longer than its field is kept to 32 bytes.
TEST_F(Social, FamilyNoticesReachThePlayerAndTheSight) {
    const std::string name = "Iron Wolves";
    Sent named;
    EXPECT_EQ(RunOnAnn("family " + name, &named), name);
    const std::string nameRecord = Bytes({4, 54}) + Le(kAnnID, 4) + Text8(name);
    EXPECT_EQ(named.Ann, std::vector<std::string>{nameRecord});
    EXPECT_EQ(named.Ben, std::vector<std::string>{nameRecord});
    EXPECT_TRUE(named.Server.empty());

    // The member level travels in its low byte: 300 is 44.
    Sent info;
    EXPECT_EQ(RunOnAnn("familyinfo 300", &info), "300");
    const std::string sightInfo = Bytes({3, 51}) + Le(kAnnID, 4) + Text8(name) + Bytes({44});
    const std::string ownInfo = Bytes({4, 48}) + Le(kAnnID, 4) + Text8(name) + Bytes({44});
    const std::string memberLV = Bytes({4, 55}) + Le(kAnnID, 4) + Bytes({44});
    EXPECT_EQ(info.Ann, (std::vector<std::string>{sightInfo, ownInfo, memberLV}));
    EXPECT_EQ(info.Ben, (std::vector<std::string>{sightInfo, memberLV}));

    const std::string longName(40, 'W');
    Sent cut;
    EXPECT_EQ(RunOnAnn("family " + longName, &cut), longName.substr(0, 32));
    EXPECT_EQ(cut.Ben, std::vector<std::string>{Bytes({4, 54}) + Le(kAnnID, 4) + Text8(longName.substr(0, 32))});
}

// Each GameServer request carries exactly its bytes on the player's link (kind 6, send flag 0); the
// two states are kept whole while their records carry the low byte.
TEST_F(Social, GameServerRequestsCarryTheirBytes) {
    struct Case {
        std::string Command;
        std::string ReadBack;
        std::vector<std::string> Server;
    };
    const std::string enemy(40, 'E');
    const std::vector<Case> cases = {
        {"detail 1 -2 70000", "sent", {Bytes({5, 5}) + Le(1, 4) + Le(0xFFFFFFFEu, 4) + Le(70000, 4)}},
        {"requests 300 258 7",
         "300 258",
         {Bytes({5, 1, 44}), Bytes({5, 2, 0}), Bytes({5, 3, 2}), Bytes({5, 4, 7}), Bytes({5, 6, 0})}},
        {"friendvalue 1302 -5", "sent", {Bytes({6, 1}) + Le(kBenID, 4) + Le(0xFFFFFFFBu, 4)}},
        // The enemy's name fills its 33 bytes, without a terminator.
        {"enemy 1302 " + enemy, "sent", {Bytes({6, 2}) + Le(kBenID, 4) + enemy.substr(0, 33)}},
        {"enemy 1303 Cid", "sent", {Bytes({6, 2}) + Le(kCidID, 4) + "Cid" + std::string(30, '\0')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        Sent sent;
        EXPECT_EQ(RunOnAnn(c.Command, &sent), c.ReadBack);
        EXPECT_EQ(Payloads(sent.Server), c.Server);
        for (const TestEnvelope& e : sent.Server) {
            EXPECT_EQ(e.SessionID, kAnnSession);
            EXPECT_EQ(e.SendFlag, 0);
        }
        EXPECT_TRUE(sent.Ben.empty());
    }
}

// The family windows and the family values go to Ann alone: the window openers, the property
// refreshes of the family level (78), the friendship favour (91) and last week's family activity (76),
// and the family-war time.
TEST_F(Social, FamilyWindowsAndValuesGoToThePlayerAlone) {
    Sent windows;
    EXPECT_EQ(RunOnAnn("windows", &windows), "shown");
    EXPECT_EQ(windows.Ann, (std::vector<std::string>{Bytes({15, 1, 0}), Bytes({15, 16, 0}), Bytes({15, 18, 0})}));

    Sent values;
    EXPECT_EQ(RunOnAnn("values 300", &values), "300 301 302 303 304");
    EXPECT_EQ(values.Ann, (std::vector<std::string>{Refresh(kAnnID, 78, 300), Refresh(kAnnID, 91, 301),
                                                    Refresh(kAnnID, 76, 302)}));
    EXPECT_TRUE(values.Server.empty());

    Sent war;
    EXPECT_EQ(RunOnAnn("wartime 70000 Dusk 300", &war), "sent");
    EXPECT_EQ(war.Ann, std::vector<std::string>{Bytes({3, 23}) + Le(70000, 4) + Text8("Dusk") + Bytes({44})});

    for (const Sent* sent : {&windows, &values, &war})
        EXPECT_TRUE(sent->Ben.empty());
}

// Cid (1303) takes a family, friends and values, logs out with his save and logs in again from it
// into the same pool entry: the record's values come back; the friend list and the values the player
// object keeps start empty.
TEST_F(Social, TheFamilyNameSurvivesLogoutAndThePoolEntryStartsClean) {
    ServerHarness& server = Server();
    int cid = LogIn(server, kCidIndex, 0x63, SavedBody(kCidID, "Cid", std::string(), 14));
    ASSERT_GE(cid, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, cid, 0x63)) << server.OutputAndLog();
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "family Stone Oaks"), "Stone Oaks");
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "values 9"), "9 10 11 12 13");
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "familyinfo 4"), "4");
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "requests 6 8 1"), "6 8");
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "add 7 3"), "7 3 [3:0:0,7:0:0] 2 True");
    EXPECT_EQ(RunOn(cid, 0x63, kCidIndex, "saved"), "Stone Oaks 10 11 13 9 4 6 [3:0:0,7:0:0] 2 True");

    ASSERT_TRUE(SendToPlayer(server, cid, 0x63, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string body;
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 9 + static_cast<size_t>(kRecordLength) &&
                e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(e.Payload, 9) == kCidID) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    })) << server.OutputAndLog();
    tagDBPlayer saved;
    ASSERT_EQ(saved.ReadData(body.data(), kRecordLength), kRecordLength);
    EXPECT_STREQ(saved.FamilyName, "Stone Oaks");
    // Copies: the packed record's fields are not aligned for a reference.
    const uint32_t favor = saved.FriendFavor;
    const uint32_t lastWeek = saved.LastWeekFamilyActiveValue;
    EXPECT_EQ(favor, 10u);
    EXPECT_EQ(lastWeek, 11u);

    const int again = LogIn(server, kCidIndex, 0x64, body);
    ASSERT_EQ(again, cid) << server.Log();
    const std::string login = "PlayerLogin " + std::to_string(again) + " ";
    const size_t logins = server.Count(login);
    ASSERT_TRUE(SendToPlayer(server, again, 0x64, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return server.Count(login) > logins; })) << server.OutputAndLog();
    EXPECT_EQ(RunOn(again, 0x64, kCidIndex, "saved"), "Stone Oaks 10 11 13 0 0 0 [] 0 True");
}

// The console's friends page shows the friends of the player the operator watches ("查看此人好友"
// on the copy's player list) and its box their count.
TEST(SocialConsole, TheFriendsPageShowsTheWatchedPlayersFriends) {
    ServerHarness server;
    setenv("MAPSERVER_CONSOLE_SNAPSHOT", server.Folder().c_str(), 1);
    setenv("MAPSERVER_CONSOLE_WATCH_FRIENDS", "Ann", 1);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "sight"));
    unsetenv("MAPSERVER_CONSOLE_SNAPSHOT");
    unsetenv("MAPSERVER_CONSOLE_WATCH_FRIENDS");
    const int ann = LogIn(server, kAnnIndex, kAnnSession, SavedBody(kAnnID, "Ann"));
    const int ben = LogIn(server, kBenIndex, kBenSession, SavedBody(kBenID, "Ben", std::string(), 12));
    ASSERT_GE(ann, 0) << server.Log();
    ASSERT_GE(ben, 0) << server.Log();
    int cases = 0;
    EXPECT_EQ(RunCase(server, cases, ann, kAnnSession, kAnnIndex, "add 30 10 20"),
              "30 10 20 [10:0:0,20:0:0,30:0:0] 3 True");
    EXPECT_EQ(RunCase(server, cases, ben, kBenSession, kBenIndex, "add 99"), "99 [99:0:0] 1 True");

    const std::string rows = server.Folder() + "/console-friends.txt";
    const std::string box = server.Folder() + "/console-friends-box.txt";
    EXPECT_TRUE(server.WaitUntil(
        [&] { return ReadFile(rows) == "10\n20\n30\n" && ReadFile(box) == "PlayerID = 1301, Count = 3"; },
        ServerHarness::Ms(30000)))
        << ReadFile(box) << "\n" << ReadFile(rows);
}
