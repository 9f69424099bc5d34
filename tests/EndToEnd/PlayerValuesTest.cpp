// The player values the scripts keep: each script method stores, reads back and tells exactly the
// receivers it names (the player's client, the players in sight, the GameServer) or no one, and the
// values the save blob carries come back with the next login. One server serves every case; a
// client's custom refresh (1/21) names the case the script runs (HarnessValues.py).
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/EndToEnd/SharedWorldTest.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kAnnID = 1201;
constexpr uint32_t kBenID = 1202;
constexpr uint32_t kCidID = 1203;
constexpr uint16_t kAnnIndex = 1;
constexpr uint16_t kBenIndex = 2;
constexpr uint16_t kCidIndex = 3;
constexpr uint32_t kAnnSession = 0x11;
constexpr uint32_t kBenSession = 0x22;
constexpr uint32_t kKindGameServer = 6;
constexpr uint16_t kPickupDistCode = 73; // the script's end-of-case mark

// A property refresh (4/24) of a player.
std::string Refresh(uint32_t objID, uint16_t code, uint32_t value) {
    return Bytes({4, 24}) + Le(objID, 4) + Bytes({1}) + Le(code, 2) + Le(value, 4) + Le(0, 4);
}

// The GameServer's refresh state (1/2).
std::string ServerRefresh(uint8_t code, uint32_t value) { return Bytes({1, 2, code}) + Le(value, 4) + Le(0, 4); }

// The face shown to the sight (4/32).
std::string Face(uint32_t objID, uint8_t face) { return Bytes({4, 32}) + Le(objID, 4) + Bytes({face}); }

bool Opens(const std::string& payload, std::initializer_list<int> head) {
    return payload.compare(0, head.size(), Bytes(head)) == 0;
}

// What one case sent: the value records to Ann's and Ben's clients (property refreshes and faces) and
// the GameServer's refresh states, the end-of-case mark left out.
struct Sent {
    std::vector<std::string> Ann;
    std::vector<std::string> Ben;
    std::vector<std::string> Server;
};

struct ValuesWorld {
    ServerHarness Server;
    int Ann = -1;
    int Ben = -1;
    bool Ready = false;
    int Cases = 0;
    bool LastMarked = false;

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

    // Runs the case on the player (its client's 1/21 with "<number> <command>"), waits for its
    // end-of-case mark and answers what the script read back; sent gets what went out meanwhile.
    std::string Run(int pool, uint32_t session, uint16_t index, uint32_t playerID, const std::string& command,
                    Sent* sent = nullptr) {
        const int number = ++Cases;
        const std::string text = std::to_string(number) + " " + command;
        const size_t before = Server.GameServer().Received().size();
        EXPECT_TRUE(SendToPlayer(Server, pool, session, kKindClient,
                                 Bytes({1, 21}) + Le(static_cast<uint32_t>(text.size()), 2) + text));
        const std::string mark = Refresh(playerID, kPickupDistCode, static_cast<uint32_t>(number));
        const std::optional<size_t> end = WaitForMark(Server, before, index, mark);
        LastMarked = end.has_value();
        EXPECT_TRUE(end) << command << "\n" << Server.OutputAndLog();
        if (!end)
            return std::string();
        const std::vector<TestEnvelope> all = Server.GameServer().Received();
        for (size_t i = before; sent != nullptr && i < *end; ++i) {
            const TestEnvelope& e = all[i];
            const bool value = Opens(e.Payload, {4, 24}) || Opens(e.Payload, {4, 32});
            if (e.Kind == kKindClient && value && e.PlayerIndex == kAnnIndex)
                sent->Ann.push_back(e.Payload);
            else if (e.Kind == kKindClient && value && e.PlayerIndex == kBenIndex)
                sent->Ben.push_back(e.Payload);
            else if (e.Kind == kKindGameServer && Opens(e.Payload, {1, 2}))
                sent->Server.push_back(e.Payload);
        }
        // The script prints its line before it sets the mark.
        const std::string output = Server.Output();
        const std::string head = "values " + std::to_string(number) + " ";
        const size_t at = output.find(head);
        EXPECT_NE(at, std::string::npos) << output;
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + head.size();
        return output.substr(from, output.find('\n', from) - from);
    }
};

class PlayerValues : public SharedWorldTest<ValuesWorld> {
protected:
    std::string RunOnAnn(const std::string& command, Sent* sent = nullptr) {
        return World().Run(World().Ann, kAnnSession, kAnnIndex, kAnnID, command, sent);
    }
};

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// "Y-M-D_h:m:s" as seconds of the local calendar; -1 when it does not read.
long long Seconds(const std::string& text) {
    std::tm tm{};
    if (std::sscanf(text.c_str(), "%d-%d-%d_%d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec) != 6)
        return -1;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = 0;
    return static_cast<long long>(timegm(&tm));
}
} // namespace

// Ann (1201) calls each method with Ben (1202) in her sight: what the getters read back, and exactly
// the records her client, Ben's client and the GameServer receive.
TEST_F(PlayerValues, EachValueMethodReadsBackAndReachesExactlyItsReceivers) {
    struct Case {
        const char* Command;
        const char* ReadBack;
        std::vector<std::string> Ann;
        std::vector<std::string> Ben;
        std::vector<std::string> Server;
    };
    const std::vector<Case> cases = {
        // An extended attribute to the player alone by default, to the sight and the GameServer on ask.
        {"exattr 3 7", "7", {Refresh(kAnnID, 104, 7)}, {}, {}},
        {"exattr 3 9 1 1", "9", {Refresh(kAnnID, 104, 9)}, {Refresh(kAnnID, 104, 9)}, {ServerRefresh(104, 9)}},
        {"exattr 14 6 0 1", "6", {Refresh(kAnnID, 124, 6)}, {}, {ServerRefresh(124, 6)}},
        // Only stored.
        {"exattr 17 5", "5", {}, {}, {}},
        {"vsroom 77", "77", {}, {}, {}},
        {"viphone 300", "44", {}, {}, {}},
        // A VIP level above its byte: stored and reported cut.
        {"vip 260", "4", {Refresh(kAnnID, 113, 4)}, {}, {ServerRefresh(113, 4)}},
        {"faction 300", "44", {Refresh(kAnnID, 107, 44)}, {Refresh(kAnnID, 107, 44)}, {}},
        {"rank 258", "2", {Refresh(kAnnID, 109, 2)}, {Refresh(kAnnID, 109, 2)}, {ServerRefresh(109, 2)}},
        {"findlabel 3", "3", {Refresh(kAnnID, 110, 3)}, {}, {ServerRefresh(110, 3)}},
        {"modelmark 12", "12", {Refresh(kAnnID, 119, 12)}, {Refresh(kAnnID, 119, 12)}, {}},
        // While client syncs are forbidden the player's own client misses it; the others do not.
        {"quietclient 5", "5", {}, {Refresh(kAnnID, 102, 5)}, {ServerRefresh(102, 5)}},
        // Battle effects send nothing; clearing them keeps the absorb mask.
        {"effects 5 8", "5 8 8 5 0 0", {}, {}, {}},
        {"battlestate 1", "True True 0 True", {}, {}, {}},
        {"battlestate 0", "False False 0 True", {}, {}, {}},
        {"hated", "False True 1 True True False 0", {}, {}, {}},
        // GM restraints and access state are kept quietly.
        {"gm 1", "True True True 1 False True False 10.0.0.7", {}, {}, {}},
        {"gm 0", "False False False 0 False True False 10.0.0.7", {}, {}, {}},
        // The face to everyone in sight and the player, its low byte; tick and direction quietly.
        {"face 258", "2580 2", {Face(kAnnID, 2)}, {Face(kAnnID, 2)}, {}},
        // The take-along list keeps the 16 bits the remap carries, one entry per call.
        {"takealong 1001 70000", "2 1001 4464 2 0", {}, {}, {}},
        {"attacktarget 30 -4", "30 -4", {}, {}, {}},
        // The player type no longer changes.
        {"playertype 3", "0", {}, {}, {}},
        // A team the player names and that is then deleted reads as none; the record's team id stays.
        {"team", "88 True True 0", {}, {}, {}},
        {"summons", "0 True True True", {}, {}, {}},
        // The actor's reductions, slash and rebound values are only stored.
        {"actor 20", "20 21 22 23 24 25", {}, {}, {}},
        // The HP restore percent tells the player alone, the MP one no one.
        {"hprestore 12 13", "12 13", {Refresh(kAnnID, 141, 12)}, {}, {}},
        // The face picture to the player and the GameServer (the hair colour's code).
        {"facepic 11", "11", {Refresh(kAnnID, 5, 11)}, {}, {ServerRefresh(5, 11)}},
        // The salary is told only when the script asks.
        {"salary 500", "500", {}, {}, {}},
        {"salary 600 1", "600", {Refresh(kAnnID, 98, 600)}, {}, {}},
        {"equipshow 3", "3", {Refresh(kAnnID, 100, 3)}, {Refresh(kAnnID, 100, 3)}, {}},
        {"luck 9", "9", {Refresh(kAnnID, 101, 9)}, {}, {}},
        {"kills 7", "3 0 0", {}, {}, {}},
        {"transfer", "True True False False False True True True", {}, {}, {}},
        {"kept 6", "6 True 12 18 24 30 0 0 0", {}, {}, {}},
        // Without a prize the prize total becomes 0, and both are reported.
        {"coins 7 9", "7 9", {Refresh(kAnnID, 112, 7), Refresh(kAnnID, 120, 9)}, {},
         {ServerRefresh(112, 7), ServerRefresh(120, 9)}},
        {"coins 8", "8 0", {Refresh(kAnnID, 112, 8), Refresh(kAnnID, 120, 0)}, {},
         {ServerRefresh(112, 8), ServerRefresh(120, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        Sent sent;
        EXPECT_EQ(RunOnAnn(c.Command, &sent), c.ReadBack);
        EXPECT_EQ(sent.Ann, c.Ann);
        EXPECT_EQ(sent.Ben, c.Ben);
        EXPECT_EQ(sent.Server, c.Server);
        if (!World().LastMarked)
            break;
    }
    EXPECT_NE(World().Server.Log().find("Player::SetBasePlayerType function obsolete!"), std::string::npos);
}

// The phone VIP period ends the given minutes after its start, which is now; nothing is sent.
TEST_F(PlayerValues, ThePhoneVIPPeriodEndsItsMinutesAfterItsStart) {
    std::string firstStartText;
    for (const int minutes : {1440, -90}) {
        Sent sent;
        const std::string answer = RunOnAnn("phonevip " + std::to_string(minutes), &sent);
        ASSERT_TRUE(World().LastMarked);
        const size_t blank = answer.find(' ');
        ASSERT_NE(blank, std::string::npos) << answer;
        const long long start = Seconds(answer.substr(0, blank));
        const long long end = Seconds(answer.substr(blank + 1));
        ASSERT_GE(start, 0) << answer;
        if (firstStartText.empty()) {
            firstStartText = answer.substr(0, blank);
            EXPECT_EQ(end - start, minutes * 60LL) << answer;
        } else {
            // The start text made by the first call stays; the end counts from the new start, which
            // may lie a second or so later.
            EXPECT_EQ(answer.substr(0, blank), firstStartText);
            EXPECT_GE(end - start, minutes * 60LL) << answer;
            EXPECT_LE(end - start, minutes * 60LL + 60) << answer;
        }
        // The start is the server's local now.
        std::tm local{};
        ASSERT_EQ(std::sscanf(answer.c_str(), "%d-%d-%d_%d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                              &local.tm_hour, &local.tm_min, &local.tm_sec),
                  6);
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        local.tm_isdst = -1;
        EXPECT_LE(std::llabs(static_cast<long long>(std::mktime(&local)) - static_cast<long long>(std::time(nullptr))),
                  600LL)
            << answer;
        EXPECT_TRUE(sent.Ann.empty());
        EXPECT_TRUE(sent.Server.empty());
    }
}

// Cid (1203) stores every saved value, logs out with his save and logs in again from it: each value
// reads back as stored, the phone VIP times to the second.
TEST_F(PlayerValues, SavedValuesComeBackWithTheNextLogin) {
    ValuesWorld& world = World();
    int cid = LogIn(world.Server, kCidIndex, 0x33, SavedBody(kCidID, "Cid", std::string(), 14));
    ASSERT_GE(cid, 0) << world.Server.Log();
    ASSERT_TRUE(Welcome(world.Server, cid, 0x33)) << world.Server.OutputAndLog();
    const std::string stored = world.Run(cid, 0x33, kCidIndex, kCidID, "store 37");
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.substr(0, stored.find(' ')), "38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57");
    EXPECT_NE(stored.find(" keys=37 2026-12-15_10:37:00 259 1 296 5 "), std::string::npos) << stored;

    ASSERT_TRUE(SendToPlayer(world.Server, cid, 0x33, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string body;
    ASSERT_TRUE(world.Server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(world.Server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 && Opens(e.Payload, {0, 80, 2, 1}) &&
                U32(e.Payload, 9) == kCidID) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    })) << world.Server.OutputAndLog();

    cid = LogIn(world.Server, kCidIndex, 0x44, body);
    ASSERT_GE(cid, 0) << world.Server.Log();
    const std::string login = "PlayerLogin " + std::to_string(cid) + " ";
    const size_t logins = Occurrences(world.Server.Output(), login);
    ASSERT_TRUE(SendToPlayer(world.Server, cid, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(world.Server.WaitUntil([&] { return Occurrences(world.Server.Output(), login) > logins; }))
        << world.Server.OutputAndLog();
    EXPECT_EQ(world.Run(cid, 0x44, kCidIndex, kCidID, "saved"), stored);
}

// The talk-channel table takes as many entries as a channel number can name; a larger count is
// refused with a line and the table stays as it was.
TEST_F(PlayerValues, TheTalkChannelTableRefusesACountPastTheChannels) {
    const struct {
        const char* Count;
        const char* Answer;
        bool Refused;
    } rows[] = {
        {"3", "3 0", false},
        {"256", "256 0", false},
        {"257", "256 0", true},
        {"2147483647", "256 0", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Count);
        EXPECT_EQ(RunOnAnn(std::string("channels ") + row.Count), row.Answer);
        const std::string refusal = std::string("Player::SetMaxChannelCount count = ") + row.Count +
                                    " is past the 256 talk channels, the table keeps 256 entries";
        if (row.Refused)
            EXPECT_TRUE(World().Server.WaitForText(refusal)) << World().Server.Log();
        else
            EXPECT_EQ(World().Server.Log().find(refusal), std::string::npos);
    }
}

// A warehouse password a script sets reads back the same after a logout with save and the next
// login; one longer than the record keeps is refused with a line, not cut, and the saved password
// stays. The password itself stands in no line.
TEST_F(PlayerValues, AWarehousePasswordReadsBackTheSameAfterTheNextLogin) {
    ValuesWorld& world = World();
    const struct {
        size_t Length;
        bool Kept;
    } rows[] = {{14, true}, {15, false}, {16, false}, {20, false}};
    // A pool entry may have been welcomed before: the welcome is done when its line comes once more.
    const auto welcome = [&](int pool, uint32_t session) {
        const std::string login = "PlayerLogin " + std::to_string(pool) + " ";
        const size_t logins = Occurrences(world.Server.Output(), login);
        return SendToPlayer(world.Server, pool, session, kKindBalance, Bytes({5})) &&
               world.Server.WaitUntil([&] { return Occurrences(world.Server.Output(), login) > logins; });
    };
    uint16_t index = 8;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Length);
        const uint32_t id = 1220 + index;
        std::string password = "Kw";
        while (password.size() < row.Length)
            password += static_cast<char>('a' + password.size() % 26);
        // A refused password leaves the saved one, nine characters, in place.
        const std::string answer = row.Kept ? std::to_string(row.Length) + " True" : std::string("9 False");

        const uint32_t first = 0x800u + index;
        int pool = LogIn(world.Server, index, first, SavedBody(id, "Pw" + std::to_string(index)));
        ASSERT_GE(pool, 0) << world.Server.Log();
        ASSERT_TRUE(welcome(pool, first)) << world.Server.OutputAndLog();
        EXPECT_EQ(world.Run(pool, first, index, id, "psw " + password), answer);
        const std::string refusal = "a password of " + std::to_string(row.Length) + " bytes is refused";
        if (row.Kept)
            EXPECT_EQ(world.Server.Log().find(refusal), std::string::npos) << world.Server.Log();
        else
            EXPECT_TRUE(world.Server.WaitForText(refusal)) << world.Server.Log();

        const size_t before = world.Server.GameServer().Received().size();
        ASSERT_TRUE(SendToPlayer(world.Server, pool, first, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
        std::string body;
        ASSERT_TRUE(world.Server.WaitUntil([&] {
            const std::vector<TestEnvelope> all = world.Server.GameServer().Received();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].Kind == kKindDisconnect && all[i].SendFlag == 1 && all[i].Payload.size() > 13 &&
                    Opens(all[i].Payload, {0, 80, 2, 1}) && U32(all[i].Payload, 9) == id) {
                    body = all[i].Payload.substr(9);
                    return true;
                }
            return false;
        })) << world.Server.OutputAndLog();

        const uint32_t second = 0x900u + index;
        pool = LogIn(world.Server, index, second, body);
        ASSERT_GE(pool, 0) << world.Server.Log();
        ASSERT_TRUE(welcome(pool, second)) << world.Server.OutputAndLog();
        EXPECT_EQ(world.Run(pool, second, index, id, "pswis " + password), answer);
        EXPECT_EQ(world.Server.Log().find(password), std::string::npos) << "the password stands in the log";
        ++index;
    }
}

// Dan (1204) is renamed by a script to the name of Ben, who is online, and logs out: his save carries
// the new name, the registry finds no one under his old name, and Ben is still found under his.
TEST_F(PlayerValues, ARenamedPlayerLeavesNoNameEntryOfItsOwnOrOfAnotherBehind) {
    constexpr uint32_t kDanID = 1204;
    constexpr uint16_t kDanIndex = 4;
    ValuesWorld& world = World();
    const int dan = LogIn(world.Server, kDanIndex, 0x55, SavedBody(kDanID, "Dan", std::string(), 16));
    ASSERT_GE(dan, 0) << world.Server.Log();
    ASSERT_TRUE(Welcome(world.Server, dan, 0x55)) << world.Server.OutputAndLog();
    EXPECT_EQ(RunOnAnn("find Dan"), "1204");
    EXPECT_EQ(world.Run(dan, 0x55, kDanIndex, kDanID, "rename Ben"), "Ben");
    EXPECT_EQ(RunOnAnn("find Ben"), "1202"); // the registry keeps the names players logged in with

    ASSERT_TRUE(SendToPlayer(world.Server, dan, 0x55, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string body;
    ASSERT_TRUE(world.Server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(world.Server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 9 + static_cast<size_t>(kRecordLength) &&
                Opens(e.Payload, {0, 80, 2, 1}) && U32(e.Payload, 9) == kDanID) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    })) << world.Server.OutputAndLog();
    tagDBPlayer saved;
    ASSERT_EQ(saved.ReadData(body.data(), kRecordLength), kRecordLength);
    EXPECT_STREQ(saved.PlayerName, "Ben");
    EXPECT_EQ(RunOnAnn("find Dan"), "None");
    EXPECT_EQ(RunOnAnn("find Ben"), "1202");
}
