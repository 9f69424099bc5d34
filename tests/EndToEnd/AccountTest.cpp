// The account side: coins, prizes, compensations, new-guy cards and the interface records. A client's
// coin query (1/15) names the step the script runs (HarnessAccount.py); the test GameServer plays the
// DataServer, reads the requests byte for byte and sends the answers. One server serves every case.
#include "ShareDefine/Records/PlayerServer.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/EndToEnd/SharedWorldTest.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kAnnID = 1301;
constexpr uint16_t kAnnIndex = 1;
constexpr uint32_t kAnnSession = 0x11;
constexpr uint16_t kCoinCode = 87;

std::string AccountText(uint32_t id) { return "acc" + std::to_string(id); }

// A request that names the account: its type, the id's length and the id.
std::string ByAccount(uint8_t type, uint32_t id) {
    const std::string acc = AccountText(id);
    return Bytes({type, static_cast<int>(acc.size())}) + acc;
}

std::string Refresh(uint32_t objID, uint16_t code, uint32_t value) {
    return Bytes({4, 24}) + Le(objID, 4) + Bytes({1}) + Le(code, 2) + Le(value, 4) + Le(0, 4);
}

// An interface record as it travels: the carrier's type, the inner record's length and the record.
std::string Carried(uint8_t type, const std::string& inner) {
    return Bytes({type}) + Le(static_cast<uint32_t>(inner.size()), 2) + inner;
}

std::string Counted(const std::string& text) { return Bytes({static_cast<int>(text.size())}) + text; }

// The DataServer's compensation answer: type 18, the count, then each whole compensation record.
std::string Compensations(const std::vector<std::pair<int32_t, uint16_t>>& items) {
    std::string out = Bytes({18, static_cast<int>(items.size())});
    for (const auto& [type, count] : items) {
        tagExpiation record;
        record.ItemTypeID = type;
        record.Count = count;
        const char* bytes = record.GetBuffer();
        out.append(bytes, static_cast<size_t>(record.GetLength()));
    }
    return out;
}

// The DataServer's new-guy card answer: type 113, a reserved byte, the card id, the used flag, the
// user data, the card type and the 20-byte valid time.
std::string CardAnswer(const std::string& card, bool used, const std::string& userData, uint8_t type,
                       const std::string& validTime) {
    std::string time(20, '\0');
    time.replace(0, validTime.size(), validTime);
    return Bytes({113, 0}) + Counted(card) + Bytes({used ? 1 : 0}) +
           Le(static_cast<uint32_t>(userData.size()), 4) + userData + Bytes({type}) + time;
}

struct Player {
    uint32_t ID;
    uint16_t Index;
    uint32_t Session;
    int Pool = -1;
};

struct AccountWorld {
    ServerHarness Server;
    Player Ann{kAnnID, kAnnIndex, kAnnSession};
    bool Ready = false;

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server));
        ASSERT_NO_FATAL_FAILURE(LogInAndStart(Ann));
        Ready = true;
    }

    void LogInAndStart(Player& player) {
        player.Pool = LogIn(Server, player.Index, player.Session, SavedBody(player.ID, "P" + std::to_string(player.ID)));
        ASSERT_GE(player.Pool, 0) << Server.Log();
        const std::string started = "PlayerLogin " + std::to_string(player.Pool) + " ";
        const size_t before = CountText(Server.Output(), started);
        ASSERT_TRUE(SendToPlayer(Server, player.Pool, player.Session, kKindBalance, Bytes({5})));
        ASSERT_TRUE(Server.WaitUntil([&] { return CountText(Server.Output(), started) > before; }))
            << Server.OutputAndLog();
    }

    // What the DataServer side received on the player's link opening with head, in order.
    std::vector<std::string> ToDataServer(const Player& player, const std::string& head = std::string()) {
        std::vector<std::string> found;
        for (const TestEnvelope& e : StartingWith(Server, kKindBalance, head))
            if (e.PlayerIndex == player.Index)
                found.push_back(e.Payload);
        return found;
    }

    // The coin refreshes (property 87) the player's client received.
    std::vector<std::string> CoinRefreshes(const Player& player) {
        std::vector<std::string> found;
        for (const std::string& r : RecordsTo(Server, player.Index, 4, 24))
            if (r.size() >= 9 && r.compare(7, 2, Le(kCoinCode, 2)) == 0)
                found.push_back(r);
        return found;
    }

    size_t Markers(const Player& player) {
        size_t count = 0;
        for (const std::string& r : RecordsTo(Server, player.Index, 254, 253))
            count += r.size() == 3;
        return count;
    }

    // Sends the client packet that runs one script step, waits for the step's marker (after which
    // everything the step sent has arrived) and answers the line the script printed after
    // "account <id> <step> ".
    std::string Run(const Player& player, const std::string& packet, int step) {
        const std::string head = "account " + std::to_string(player.ID) + " " + std::to_string(step) + " ";
        const size_t lines = CountText(Server.Output(), head);
        const size_t markers = Markers(player);
        EXPECT_TRUE(SendToPlayer(Server, player.Pool, player.Session, kKindClient, packet));
        const bool done = Server.WaitUntil(
            [&] { return Markers(player) > markers && CountText(Server.Output(), head) > lines; });
        EXPECT_TRUE(done) << step << "\n" << Server.OutputAndLog();
        if (!done)
            return std::string();
        const std::string output = Server.Output();
        const size_t from = output.rfind(head) + head.size();
        return output.substr(from, output.find('\n', from) - from);
    }
    std::string Step(const Player& player, int step) { return Run(player, Bytes({1, 15, step}), step); }

    // An answer of the DataServer side on the player's link.
    void Answer(const Player& player, const std::string& payload) {
        ASSERT_TRUE(SendToPlayer(Server, player.Pool, player.Session, kKindBalance, payload));
    }
};

class Account : public SharedWorldTest<AccountWorld> {
protected:
    const Player& Ann() { return s_World->Ann; }
};

} // namespace

// The balance is the DataServer's: a change request leaves it alone, and each answer sets it to the
// value it carries (a repeated answer does not add up) and tells the player's client as property 87.
TEST_F(Account, CoinRequestsAndTheAnswerThatSetsTheBalance) {
    World().Step(Ann(), 1);
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({21})), std::vector<std::string>{ByAccount(21, kAnnID)});

    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Bytes({11}) + Le(5000, 4)));
    ASSERT_TRUE(Server().WaitUntil([&] { return !World().CoinRefreshes(Ann()).empty(); }))
        << Server().OutputAndLog();
    EXPECT_EQ(World().CoinRefreshes(Ann()), std::vector<std::string>{Refresh(kAnnID, kCoinCode, 5000)});

    // A change of 300 asks with the player's id, its account and the count; the balance waits.
    const std::string line = World().Run(Ann(), Bytes({1, 16}) + Le(300, 4), 100);
    EXPECT_EQ(line.substr(0, 16), "coin 5000 add 0 ");
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({22})),
              std::vector<std::string>{Bytes({22}) + Le(kAnnID, 4) + Counted(AccountText(kAnnID)) + Le(300, 4)});
    EXPECT_EQ(CountText(Server().Log(), "Player::DataServer_CoinChangeReq, accid = acc1301, coinCount = 300"), 1u);

    // The DataServer's answer after the change, delivered twice, leaves 5300.
    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Bytes({11}) + Le(5300, 4)));
    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Bytes({11}) + Le(5300, 4)));
    ASSERT_TRUE(Server().WaitUntil([&] { return World().CoinRefreshes(Ann()).size() == 3; }))
        << Server().OutputAndLog();
    EXPECT_EQ(World().CoinRefreshes(Ann()).back(), Refresh(kAnnID, kCoinCode, 5300));
    EXPECT_EQ(World().Step(Ann(), 11).substr(0, 17), "coin 5300 add 42 ");
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({22})).size(), 1u);
}

// One prize request at a time: a second ask before the answer sends nothing; the answer clears the
// flag, lands in the compensation list as a prize (type 1), and the next ask goes out.
TEST_F(Account, OnePrizeRequestUntilTheAnswer) {
    World().Step(Ann(), 13);
    World().Step(Ann(), 2);
    World().Step(Ann(), 2);
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({24})), std::vector<std::string>{ByAccount(24, kAnnID)});

    // Item 9, count 2, no notice, bound.
    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Bytes({14}) + Le(9, 4) + Le(2, 4) + Le(0, 4) + Bytes({1})));
    ASSERT_TRUE(Server().WaitForText("玩家通过奖励接口获得物品准备接收 ID = 9")) << Server().OutputAndLog();
    const std::string after = World().Step(Ann(), 2);
    EXPECT_NE(after.find("[9:2:1] True"), std::string::npos) << after;
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({24})), std::vector<std::string>(2, ByAccount(24, kAnnID)));

    // The other account questions name the account the same way; the billboard level is never asked.
    const size_t before = World().ToDataServer(Ann()).size();
    World().Step(Ann(), 6);
    const std::vector<std::string> all = World().ToDataServer(Ann());
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], ByAccount(31, kAnnID));
    EXPECT_EQ(all[before + 1], ByAccount(30, kAnnID));
    // Leaves no prize waiting for the next case.
    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Bytes({14}) + Le(0, 4) + Le(0, 4) + Le(0, 4) + Bytes({0})));
    ASSERT_TRUE(Server().WaitForText("curPlayerID = 1301, ItemID = 0")) << Server().OutputAndLog();
}

// A count of 0 asks for nothing; 3 asks for three; no count asks for one and 257 travels as 1. The
// answer's compensations are the list the script reads, in their order, of type 0.
TEST_F(Account, CompensationRequestsAndTheListTheScriptReads) {
    World().Step(Ann(), 13);
    World().Step(Ann(), 3);
    EXPECT_TRUE(World().ToDataServer(Ann(), Bytes({32})).empty());
    World().Step(Ann(), 4);
    World().Step(Ann(), 5);
    const std::string head = Bytes({32}) + Counted(AccountText(kAnnID));
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({32})),
              (std::vector<std::string>{head + Bytes({3}), head + Bytes({1}), head + Bytes({1})}));

    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), Compensations({{3001, 4}, {4001, 1}})));
    ASSERT_TRUE(Server().WaitForText("GetExpiation  ItemTypeID = 4001,Count = 1")) << Server().OutputAndLog();
    const std::string line = World().Step(Ann(), 7);
    EXPECT_NE(line.find("[3001:4:0,4001:1:0] True"), std::string::npos) << line;

    World().Step(Ann(), 13);
    const std::string cleared = World().Step(Ann(), 7);
    EXPECT_NE(cleared.find("[] True"), std::string::npos) << cleared;
}

// A compensation answer that does not read is refused whole and said: its count runs past its
// records, or its last record is cut short. The list keeps what it had.
TEST_F(Account, ACompensationAnswerThatDoesNotReadIsRefusedWithItsFault) {
    World().Step(Ann(), 13);
    const std::string two = Compensations({{3001, 4}, {4001, 1}});
    std::string three = two;
    three[1] = 3;
    struct Case {
        const char* Name;
        std::string Answer;
        std::string Line;
    };
    const std::string head = "player id = 1301 compensation answer refused: ";
    const std::vector<Case> cases = {
        {"count past the data", three, head + "its count 3 runs past its data, which holds 2 records"},
        {"record cut short", two.substr(0, two.size() - 3), head + "record 2 of 2 is cut short ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), c.Answer));
        EXPECT_TRUE(Server().WaitForText(c.Line)) << Server().OutputAndLog();
        EXPECT_EQ(Server().Count(c.Line), 1u);
        const std::string line = World().Step(Ann(), 7);
        EXPECT_NE(line.find("[] True"), std::string::npos) << line;
    }
    EXPECT_EQ(Server().Count("GetExpiation Count = 3"), 0u);
}

// A query moves the state to 1 and asks with the card id; the answer stores its values, moves the
// state to 2 and runs the scripts' event, which reads them. An update carries its fields and
// changes nothing on the player; a valid time of 19 characters or more is cut to 19 and a zero.
TEST_F(Account, NewGuyCardQueryAnswerAndUpdate) {
    const std::string fresh = World().Step(Ann(), 7);
    EXPECT_NE(fresh.find("card 0 '' False '' 0 ''"), std::string::npos) << fresh;

    const std::string asked = World().Step(Ann(), 8);
    EXPECT_NE(asked.find("card 1 '' False '' 0 ''"), std::string::npos) << asked;
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({42, 111})), std::vector<std::string>{Bytes({42, 111}) + Counted("NEWGUY-7")});

    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), CardAnswer("NEWGUY-7", true, "ud", 3, "2030-01-01 00:00:00")));
    ASSERT_TRUE(Server().WaitForText("account 1301 card 2 'NEWGUY-7' True 'ud' 3 '2030-01-01 00:00:00'"))
        << Server().OutputAndLog();

    World().Step(Ann(), 9);
    const std::vector<std::string> updates = World().ToDataServer(Ann(), Bytes({42, 112}));
    std::string late(20, '\0');
    late.replace(0, 4, "2030");
    EXPECT_EQ(updates, (std::vector<std::string>{
                           Bytes({42, 112}) + Counted("NEWGUY-7") + Bytes({1}) + Le(0, 4) + Bytes({3}) +
                               "2030-01-01 00:00:00" + Bytes({0}),
                           Bytes({42, 112}) + Counted("NEWGUY-8") + Bytes({0}) + Le(2, 4) + "ud" + Bytes({4}) + late}));
    const std::string kept = World().Step(Ann(), 7);
    EXPECT_NE(kept.find("card 2 'NEWGUY-7' True 'ud' 3 '2030-01-01 00:00:00'"), std::string::npos) << kept;

    // An answer nobody asked for replaces the values all the same; a valid time filling its 20 bytes
    // reads as its first 19, as every fixed text of a record does.
    ASSERT_NO_FATAL_FAILURE(World().Answer(Ann(), CardAnswer("NEWGUY-9", false, "", 0, "20 characters here..")));
    ASSERT_TRUE(Server().WaitForText("account 1301 card 2 'NEWGUY-9' False '' 0 '20 characters here.'\n"))
        << Server().OutputAndLog();
}

// The saved card, the gold record and the letter to the game masters, each inside its carrier; the
// card's password reaches the account side and no log. The event line keeps the low bits of its
// record type and flag.
TEST_F(Account, InterfaceRecordsAndTheEventLine) {
    World().Run(Ann(), Bytes({1, 19, 2}) + Counted("1234") + Counted("secret-pass"), 101);
    const std::string acc = Counted(AccountText(kAnnID));
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({26})),
              std::vector<std::string>{
                  Carried(26, Bytes({1, 5, 2}) + acc + Counted("1234") + Counted("secret-pass"))});
    EXPECT_EQ(CountText(Server().OutputAndLog(), "secret-pass"), 0u);

    World().Step(Ann(), 10);
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({27})),
              std::vector<std::string>{Carried(27, Bytes({1, 8}) + acc + Le(1, 4) + Le(2, 4) + Counted("gold") +
                                                       Le(3, 4) + Le(4, 4) + Le(123456, 4) + Le(0, 4))});
    EXPECT_EQ(World().ToDataServer(Ann(), Bytes({29})),
              std::vector<std::string>{Carried(29, Bytes({1, 19}) + acc + Counted("title") + Counted("content"))});

    World().Step(Ann(), 12);
    std::vector<std::string> lines = World().ToDataServer(Ann(), Bytes({20}));
    ASSERT_EQ(lines.size(), 2u);
    for (std::string& line : lines)
        line.replace(3, 8, 8, '\0'); // the time of sending
    const std::string map = Le(1001, 2) + Le(kAnnID, 4);
    EXPECT_EQ(lines[0], Bytes({20}) + Le(300, 2) + std::string(8, '\0') + map + Le(1, 4) + Le(0xFFFFFFFF, 4) +
                            Le(3, 2) + "abc" + Bytes({0}));
    EXPECT_EQ(lines[1], Bytes({20}) + Le(70000 & 0xFFFF, 2) + std::string(8, '\0') + map + Le(2, 4) + Le(3, 4) +
                            Le(0, 2) + Bytes({265 & 0xFF}));
}

// A player returned to the pool leaves nothing of its account behind: the next player in the same
// slot has no coins, no script coins, no compensations, no card answer, and may ask for its prizes.
TEST_F(Account, AReusedPoolSlotStartsWithoutTheLastAccount) {
    Player cid{1303, 3, 0x33};
    ASSERT_NO_FATAL_FAILURE(World().LogInAndStart(cid));
    World().Step(cid, 2);
    World().Step(cid, 11);
    World().Step(cid, 8);
    ASSERT_NO_FATAL_FAILURE(World().Answer(cid, Bytes({11}) + Le(777, 4)));
    ASSERT_NO_FATAL_FAILURE(World().Answer(cid, Compensations({{3001, 4}})));
    ASSERT_NO_FATAL_FAILURE(World().Answer(cid, CardAnswer("CID-CARD", true, "cid", 5, "2031")));
    ASSERT_TRUE(Server().WaitForText("account 1303 card 2 'CID-CARD' True 'cid' 5 '2031'")) << Server().OutputAndLog();
    const std::string held = World().Step(cid, 7);
    EXPECT_EQ(held, "coin 777 add 42 [3001:4:0] True card 2 'CID-CARD' True 'cid' 5 '2031'");

    // A logout without save returns the player to the pool at once.
    const size_t released = World().ToDataServer(cid, Bytes({11})).size();
    ASSERT_TRUE(SendToPlayer(Server(), cid.Pool, cid.Session, kKindDisconnect, Bytes({3}) + Le(cid.ID, 4) + Bytes({0})));
    ASSERT_TRUE(Server().WaitUntil([&] { return World().ToDataServer(cid, Bytes({11})).size() > released; }))
        << Server().OutputAndLog();

    Player dan{1304, 4, 0x44};
    ASSERT_NO_FATAL_FAILURE(World().LogInAndStart(dan));
    ASSERT_EQ(dan.Pool, cid.Pool);
    EXPECT_EQ(World().Step(dan, 7), "coin 0 add 0 [] True card 0 '' False '' 0 ''");
    World().Step(dan, 2);
    EXPECT_EQ(World().ToDataServer(dan, Bytes({24})), std::vector<std::string>{ByAccount(24, dan.ID)});
}
