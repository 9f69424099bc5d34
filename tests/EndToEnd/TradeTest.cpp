// Two players trade through the running server, as the client's packets drive the trade scripts: the
// request, the start, the locks with money and the end reach both clients in order and leave both
// players without action, target, requests or listed goods; a logout in the middle of a second trade
// leaves both saves with every item exactly once. The warehouse: its values and windows, its password
// kept across logout and login and never written to the log, and its items sent from its own pack.
// A second login for a player who has just traded keeps what the trade gave in the saves.
#include "ShareDefine/TextHelpers.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace {
using namespace e2e;

constexpr uint32_t kAda = 901;
constexpr uint32_t kBob = 902;
constexpr uint32_t kCy = 903;
// A password the client's 15-byte field carries with its terminator.
const std::string kPassword = "Wh-Secret-1234";

// Six pack types, so the warehouse (type 5) exists.
constexpr const char* kPacks =
    "[RolePackConfig]\nPackTypeCnt=6\nPackCnt00=10\nPackCnt01=10\nPackCnt02=10\nPackCnt03=10\nPackCnt04=10\n"
    "PackCnt05=10\n";

std::string WithGuid(std::string item, const std::string& guid) {
    item.replace(0, 40, std::string(40, '\0'));
    item.replace(0, guid.size(), guid);
    return item;
}

// A client packet of the trade or warehouse groups on the player's link.
bool Client(ServerHarness& server, int pool, uint32_t session, const std::string& bytes) {
    return SendToPlayer(server, pool, session, kKindClient, bytes);
}

// Group 10 records to one player from the received position on.
std::vector<std::string> TradeRecordsTo(ServerHarness& server, uint16_t index, size_t from) {
    std::vector<std::string> found;
    const std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
    for (size_t i = from; i < client.size(); ++i)
        if (client[i].PlayerIndex == index && static_cast<uint8_t>(client[i].Payload[0]) == 10)
            found.push_back(client[i].Payload);
    return found;
}

// The position of the first record with that payload to that player, from the position on.
size_t PositionOf(ServerHarness& server, uint16_t index, const std::string& payload, size_t from) {
    const std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
    for (size_t i = from; i < client.size(); ++i)
        if (client[i].PlayerIndex == index && client[i].Payload == payload)
            return i;
    return SIZE_MAX;
}

std::string LockRecord(uint32_t id, uint8_t lock, uint32_t gold, uint32_t goldPaper, uint32_t silver,
                       uint32_t silverPaper) {
    return Bytes({10, 5}) + Le(id, 4) + Bytes({lock}) + Le(gold, 4) + Le(goldPaper, 4) + Le(silver, 4) +
           Le(silverPaper, 4);
}

std::string LockPacket(uint8_t lock, uint32_t gold, uint32_t goldPaper, uint32_t silver,
                       uint32_t silverPaper) {
    return Bytes({10, 4, lock}) + Le(gold, 4) + Le(goldPaper, 4) + Le(silver, 4) + Le(silverPaper, 4);
}

std::string PropertyRecord(uint32_t id, uint16_t code, uint32_t value) {
    return Bytes({4, 24}) + Le(id, 4) + Bytes({1}) + Le(code, 2) + Le(value, 4) + Le(0, 4);
}

// The logout save's body of that player, once it came (empty if not).
std::string LogoutSaveOf(ServerHarness& server, uint32_t playerID, size_t nth = 0) {
    std::string body;
    server.WaitUntil([&] {
        size_t seen = 0;
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 &&
                e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(e.Payload, 9) == playerID &&
                seen++ == nth) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    });
    return body;
}

// The saved gold (offset of Gold in the record) and the number of saved items.
uint32_t SavedGold(const std::string& body) {
    tagDBPlayer record;
    return U32(body, static_cast<size_t>(reinterpret_cast<const char*>(&record.Gold) -
                                         reinterpret_cast<const char*>(&record)));
}
} // namespace

TEST(TradeScripts, TwoPlayersTradeAndALogoutMidTradeLeavesEveryItemOnce) {
    ServerHarness server;
    server.Write("MapServerConfig.ini", kPacks);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "trade"));
    const std::string herbs = ItemRecord(kAda, 3001, 2, 0, "{}");
    const std::string stored = WithGuid(ItemRecord(kAda, 3001, 5, 2, "{}"), "GUID-WAREHOUSE");
    const std::string staff = ItemRecord(kBob, 4001, 2, 0, "{}");
    const int ada = Enter(server, 4, 0x44, SavedBody(kAda, "Ada", ListsWithItems(herbs + stored, 2)));
    const int bob = Enter(server, 5, 0x55, SavedBody(kBob, "Bob", ListsWithItems(staff, 1)));
    ASSERT_GE(ada, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("tradelist 902 ended")) << server.OutputAndLog();
    // Each login's script ended a trade twice; those records must be in before the mark below is taken.
    for (uint16_t index : {4, 5}) {
        const std::vector<std::string> ended(2, Bytes({10, 4, 9}));
        EXPECT_TRUE(server.WaitUntil([&] { return TradeRecordsTo(server, index, 0) == ended; }))
            << index << " " << TradeRecordsTo(server, index, 0).size();
    }

    // The request list as a table: appended at the end, 0 outside it, a delete closes the gap.
    const std::string out = server.Output();
    for (uint32_t id : {kAda, kBob}) {
        const std::string p = "requests " + std::to_string(id);
        EXPECT_NE(
            out.find(p +
                     " added -1:0,0,0,0 0:5001,1,100,3000 1:5002,2,120,3000 2:5003,5,140,4000 3:0,0,0,0\n"),
            std::string::npos)
            << out;
        EXPECT_NE(out.find(p + " deleted -1:0,0,0,0 0:5001,1,100,3000 1:5003,5,140,4000 2:0,0,0,0\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(p + " cleared -1:0,0,0,0 0:0,0,0,0\n"), std::string::npos) << out;
        // The trade list without a partner: first free slot, no twice, -1 outside; a delete empties and
        // lowers the count once and answers False; a lock changes nothing.
        const std::string t = "tradelist " + std::to_string(id);
        EXPECT_NE(out.find(t + " (True, False, False, True) [-1, 3, 1, -1, -1, -1] (False, False, False, 1) "
                               "4294967295 4294967295\n"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(t + " ended 1 0 0 " + std::to_string(id) +
                           " action 0 target None state 0 requests 0 putin 0 money 0 0 0 0 move True\n"),
                  std::string::npos)
            << out;
    }
    EXPECT_EQ(server.Count("Player::EndTrade player id = 901 type = 9 trade list not empty!"), 1u)
        << server.Log();
    EXPECT_EQ(server.Count("Player::EndTrade player id = 901 type = 9 money != 0"), 1u) << server.Log();
    EXPECT_EQ(server.Count("TradeList::SetTradeListCount count = -3 out of range"), 2u) << server.Log();
    EXPECT_TRUE(RecordsTo(server, 4, 10, 5).empty()) << "a lock without partner is not sent";

    // The first trade: asked, accepted, one item each, locks with money, both OK.
    const size_t mark = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 1}) + Le(kBob, 4)));
    ASSERT_TRUE(server.WaitForText("trade asked 901 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 2}) + Le(kAda, 4) + Bytes({1})));
    ASSERT_TRUE(server.WaitForText("trade started")) << server.OutputAndLog();
    EXPECT_NE(
        server.Output().find("trade started 901 action 5 target 902 state 3 requests 0 putin 0 money 0 0 0 0 "
                             "move False | 902 action 5 target 901 state 3 requests 0 putin 0 money 0 0 0 0 "
                             "move False"),
        std::string::npos)
        << server.Output();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 3, 0})));
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 3, 1})));
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 3, 0})));
    ASSERT_TRUE(server.WaitForText("trade put 902 0 True 1")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("trade put 901 0 True 1\ntrade put 901 1 False 1\n"), std::string::npos)
        << "an empty pack slot is not offered";
    ASSERT_TRUE(Client(server, ada, 0x44, LockPacket(1, 1000, 2, 3, 4)));
    ASSERT_TRUE(Client(server, bob, 0x55, LockPacket(1, 0, 0, 0, 0)));
    ASSERT_TRUE(server.WaitForText("trade locked 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade waiting 901")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade done")) << server.OutputAndLog();
    // Each took the other's item; both are back to no action, no target, nothing listed.
    EXPECT_NE(
        server.Output().find("trade done ([4001], [3001]) | 902 action 0 target None state 0 requests 0 "
                             "putin 0 money 0 0 0 0 move True | 901 action 0 target None state 0 requests 0 "
                             "putin 0 money 0 0 0 0 move True\n"),
        std::string::npos)
        << server.Output();

    // The records in order: the asked player is warned first; each lock reaches the partner, then the
    // locker; the end closes both windows.
    const std::string adaLock = LockRecord(kAda, 1, 1000, 2, 3, 4);
    const std::string bobLock = LockRecord(kBob, 1, 0, 0, 0, 0);
    ASSERT_TRUE(server.WaitUntil([&] { return TradeRecordsTo(server, 5, mark).size() >= 5; }));
    EXPECT_EQ(TradeRecordsTo(server, 4, mark),
              (std::vector<std::string>{Bytes({10, 1}) + Le(kBob, 4), adaLock, bobLock, Bytes({10, 4, 0})}));
    EXPECT_EQ(TradeRecordsTo(server, 5, mark),
              (std::vector<std::string>{Bytes({10, 7, 1}) + Le(kAda, 4) + Bytes({3}) + "Ada",
                                        Bytes({10, 1}) + Le(kAda, 4), adaLock, bobLock, Bytes({10, 4, 0})}));
    EXPECT_LT(PositionOf(server, 5, adaLock, mark), PositionOf(server, 4, adaLock, mark));
    EXPECT_LT(PositionOf(server, 4, bobLock, mark), PositionOf(server, 5, bobLock, mark));

    // The warehouse's values and windows, then its first password.
    const size_t beforeWarehouse = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({12, 16})));
    // The refused 20-character password leaves the saved one (9 characters).
    ASSERT_TRUE(server.WaitForText("warehouse values 901 44 2 1 5000 -2 2 3 9 0")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({12, 8}) + kPassword + std::string(1, '\0')));
    ASSERT_TRUE(server.WaitForText("warehouse psw set 901 14")) << server.OutputAndLog();
    std::string wrong = "nope";
    wrong.resize(15, '\0');
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({12, 7}) + wrong));
    ASSERT_TRUE(server.WaitForText("warehouse psw 901 False 0 0")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({12, 7}) + kPassword + std::string(1, '\0')));
    ASSERT_TRUE(server.WaitForText("warehouse psw 901 True 2 1")) << server.OutputAndLog();
    std::vector<std::string> shown;
    ASSERT_TRUE(server.WaitUntil([&] {
        shown.clear();
        const std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
        for (size_t i = beforeWarehouse; i < client.size(); ++i)
            if (client[i].PlayerIndex == 4)
                shown.push_back(client[i].Payload);
        return !shown.empty() && shown.back().compare(0, 3, Bytes({7, 37, 5})) == 0;
    })) << server.Log();
    ASSERT_EQ(shown.size(), 13u);
    const std::vector<std::string> expected = {PropertyRecord(kAda, 99, 300),
                                               PropertyRecord(kAda, 92, 2),
                                               Bytes({12, 4}) + Le(5000, 4),
                                               Bytes({12, 5}) + Le(0xFFFFFFFE, 4),
                                               Bytes({12, 1, 44, 1}),
                                               Bytes({12, 2, 1}),
                                               Bytes({12, 2, 2}),
                                               Bytes({12, 2, 3}),
                                               Bytes({3, 37}) + Le(4464, 2) + Le(2, 2) + Bytes({3}) +
                                                   Le(4, 2) + Le(5, 2) + Bytes({6}),
                                               Bytes({12, 3, 4}),
                                               Bytes({12, 3, 0}),
                                               Bytes({12, 1, 44, 0})};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shown[i], expected[i]) << "record " << i;
    // The warehouse pack alone, with the one item it holds, in slot 2.
    const std::string& pack = shown.back();
    EXPECT_EQ(pack.compare(0, 6, Bytes({7, 37, 5, 1, 0, 2})), 0);
    EXPECT_EQ(U32(pack, 6), 3001u);
    EXPECT_NE(pack.find("GUID-WAREHOUSE"), std::string::npos);

    // The second trade is cut short: Bob leaves after both listed an item and Ada locked.
    const size_t mark2 = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 1}) + Le(kBob, 4)));
    ASSERT_TRUE(server.WaitForCount("trade asked 901 902", 2)) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 2}) + Le(kAda, 4) + Bytes({1})));
    ASSERT_TRUE(server.WaitForCount("trade started", 2)) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 3, 1}))); // the staff Ada took
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 3, 0}))); // the herbs Bob took
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 6, 0})));
    ASSERT_TRUE(server.WaitForText("trade back 902 0 True 0")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 3, 0})));
    ASSERT_TRUE(Client(server, ada, 0x44, LockPacket(1, 500, 0, 0, 0)));
    ASSERT_TRUE(server.WaitForCount("trade locked 901", 2)) << server.OutputAndLog();
    ASSERT_TRUE(LogOut(server, bob, 0x55));
    ASSERT_TRUE(server.WaitForText("trade leaving 902 action 5 target 901 state 3 requests 0 putin 1"))
        << server.OutputAndLog();
    const std::string bobSave = LogoutSaveOf(server, kBob);
    ASSERT_FALSE(bobSave.empty()) << server.Log();

    // Ada is alone: her lock and her take-back reach nobody, her OK exchanges nothing.
    const size_t afterLeave = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(Client(server, ada, 0x44, LockPacket(1, 700, 0, 0, 0)));
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 6, 0})));
    ASSERT_TRUE(server.WaitForText("trade back 901 0 False 0")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find(
                  "trade locked 901 action 5 target None state 4 requests 0 putin 1 money 500 0 0 0"),
              std::string::npos)
        << "the lock without partner keeps the money of the last one: " << server.Output();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 5, 1})));
    ASSERT_TRUE(
        server.WaitForText("trade alone 901 action 0 target None state 0 requests 0 putin 0 money 0 0 0 0 "
                           "move True"))
        << server.OutputAndLog();
    // The script's line comes before its record has crossed the link.
    EXPECT_TRUE(server.WaitUntil([&] { return !TradeRecordsTo(server, 4, afterLeave).empty(); }));
    EXPECT_EQ(TradeRecordsTo(server, 4, afterLeave), (std::vector<std::string>{Bytes({10, 4, 2})}));
    // Bob's take-back was told to both, partner first.
    const std::string taken = Bytes({10, 3}) + Le(kBob, 4) + Bytes({0});
    EXPECT_LT(PositionOf(server, 4, taken, mark2), PositionOf(server, 5, taken, mark2));

    // A newcomer in Bob's pool entry starts with no requests, no trade and nobody trading with it.
    EXPECT_EQ(Enter(server, 6, 0x66, SavedBody(kCy, "Cy")), bob) << server.Log();
    ASSERT_TRUE(server.WaitForText("tradelist 903 ended")) << server.OutputAndLog();

    ASSERT_TRUE(LogOut(server, ada, 0x44));
    const std::string adaSave = LogoutSaveOf(server, kAda);
    ASSERT_FALSE(adaSave.empty()) << server.Log();
    // Every item exactly once over both saves, where the finished trade put it; the money moved once.
    const std::string both = adaSave + bobSave;
    EXPECT_EQ(CountText(both, "GUID-3001"), 1u);
    EXPECT_EQ(CountText(both, "GUID-4001"), 1u);
    EXPECT_EQ(CountText(both, "GUID-WAREHOUSE"), 1u);
    EXPECT_NE(adaSave.find("GUID-4001"), std::string::npos);
    EXPECT_NE(bobSave.find("GUID-3001"), std::string::npos);
    EXPECT_EQ(U32(adaSave, kRecordLength), 2u);
    EXPECT_EQ(U32(bobSave, kRecordLength), 1u);
    EXPECT_EQ(SavedGold(adaSave), 123456u - 1000u);
    EXPECT_EQ(SavedGold(bobSave), 123456u + 1000u);

    // The password stands in the save as the saved format has it, and opens the warehouse after the
    // next login; a packet that carries it and is refused is dumped with it hidden.
    EXPECT_EQ(adaSave.substr(436, 15), kPassword + std::string(1, '\0'));
    const int again = Enter(server, 7, 0x77, adaSave);
    ASSERT_GE(again, 0) << server.Log();
    ASSERT_TRUE(server.WaitForCount("tradelist 901 ended", 2)) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, again, 0x77, Bytes({12, 7}) + kPassword + std::string(1, '\0')));
    ASSERT_TRUE(server.WaitForCount("warehouse psw 901 True 2 1", 2)) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, again, 0x77, Bytes({12, 7}) + kPassword + std::string(2, '\0')));
    ASSERT_TRUE(server.WaitForText("MapServerKick pack = 0C 07 ** ")) << server.Log();
    const std::string hex = HexDump(kPassword.data(), kPassword.size());
    const std::string all = server.OutputAndLog();
    EXPECT_EQ(all.find(kPassword), std::string::npos);
    EXPECT_EQ(all.find(hex), std::string::npos);
    EXPECT_EQ(all.find(hex.substr(0, 3 * 8)), std::string::npos);
}

namespace {
// The position among everything received of the first envelope of that kind to that GameServer index.
size_t FirstTo(ServerHarness& server, uint8_t kind, uint16_t index) {
    const std::vector<TestEnvelope> all = server.GameServer().Received();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Kind == kind && all[i].PlayerIndex == index)
            return i;
    return SIZE_MAX;
}

size_t FirstSaveOf(ServerHarness& server, uint32_t playerID) {
    const std::vector<TestEnvelope> all = server.GameServer().Received();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Kind == kKindDisconnect && all[i].Payload.size() > 13 &&
            all[i].Payload.compare(0, 2, Bytes({0, 80})) == 0 && U32(all[i].Payload, 9) == playerID)
            return i;
    return SIZE_MAX;
}
struct SecondLogin {
    const char* what;
    uint32_t id;
    const char* name;
    uint32_t account;
    bool refused;
};

constexpr uint32_t kStartGold = 123456;
constexpr uint32_t kPaid = 200;

// Bob takes Ada's herbs and 200 gold in a finished trade; then the GameServer logs in a character
// of Bob's account or name whose data predates the trade.
void TradeThenLogInAgain(const SecondLogin& c) {
    ServerHarness server;
    server.Write("MapServerConfig.ini", kPacks);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "trade"));
    const std::string herbs = ItemRecord(kAda, 3001, 2, 0, "{}");
    const int ada = Enter(server, 4, 0x44, SavedBody(kAda, "Ada", ListsWithItems(herbs, 1)));
    const int bob = Enter(server, 5, 0x55, SavedBody(kBob, "Bob"));
    ASSERT_GE(ada, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("tradelist 901 ended")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("tradelist 902 ended")) << server.OutputAndLog();

    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 1}) + Le(kBob, 4)));
    ASSERT_TRUE(server.WaitForText("trade asked 901 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 2}) + Le(kAda, 4) + Bytes({1})));
    ASSERT_TRUE(server.WaitForText("trade started")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 3, 0})));
    ASSERT_TRUE(server.WaitForText("trade put 901 0 True 1")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, LockPacket(1, kPaid, 0, 0, 0)));
    ASSERT_TRUE(Client(server, bob, 0x55, LockPacket(1, 0, 0, 0, 0)));
    ASSERT_TRUE(server.WaitForText("trade locked 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade waiting 901")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade done ([], [3001])")) << server.OutputAndLog();

    // The second login, at GameServer index 6.
    TestEnvelope second;
    second.SessionID = 0x66;
    second.Kind = kKindLogin;
    second.Payload = LoginPayload(
        6, 0x66, WithAccount(SavedBody(c.id, c.name), "acc" + std::to_string(c.account)), Account(c.account));
    ASSERT_TRUE(server.GameServer().Send(second));
    const uint8_t answerKind = c.refused ? kKindDisconnect : kKindLogin;
    ASSERT_TRUE(server.WaitUntil([&] { return FirstTo(server, answerKind, 6) != SIZE_MAX; }))
        << server.OutputAndLog();
    const std::string bobSave = LogoutSaveOf(server, kBob);
    ASSERT_FALSE(bobSave.empty()) << "the pushed-out session sent no save\n" << server.Log();
    EXPECT_LT(FirstSaveOf(server, kBob), FirstTo(server, answerKind, 6)) << "the save comes first";
    if (c.refused) {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        EXPECT_EQ(all[FirstTo(server, kKindDisconnect, 6)].Payload, Bytes({1, 5})) << "refused: a relogin";
        EXPECT_EQ(ReceivedOfKind(server.GameServer(), kKindLogin).size(), 2u) << "and not answered";
        // The next login carries that save and goes on from it.
        const int again = Enter(server, 7, 0x77, bobSave);
        ASSERT_GE(again, 0) << server.Log();
        ASSERT_TRUE(server.WaitForCount("tradelist 902 ended", 2)) << server.OutputAndLog();
        ASSERT_TRUE(LogOut(server, again, 0x77));
        ASSERT_FALSE(LogoutSaveOf(server, kBob, 1).empty()) << server.Log();
    } else {
        const int newcomer =
            static_cast<int>(U32(ReceivedOfKind(server.GameServer(), kKindLogin).back().Payload, 0));
        ASSERT_TRUE(SendToPlayer(server, newcomer, 0x66, kKindBalance, Bytes({5})));
        ASSERT_TRUE(server.WaitForText("tradelist " + std::to_string(c.id) + " ended"))
            << server.OutputAndLog();
        ASSERT_TRUE(LogOut(server, newcomer, 0x66));
        ASSERT_FALSE(LogoutSaveOf(server, c.id).empty()) << server.Log();
    }
    ASSERT_TRUE(LogOut(server, ada, 0x44));
    ASSERT_FALSE(LogoutSaveOf(server, kAda).empty()) << server.Log();

    // Every save of Bob holds what the trade gave him; over the last save of each player the herbs
    // stand once, and the gold of Ada and Bob adds up to what they started with.
    const std::map<uint32_t, std::vector<std::string>> saves = SavesByPlayer(server);
    for (const std::string& save : saves.at(kBob)) {
        EXPECT_EQ(CountText(save, "GUID-3001"), 1u);
        EXPECT_EQ(SavedGold(save), kStartGold + kPaid);
    }
    std::string last;
    for (const auto& [id, list] : saves)
        last += list.back();
    EXPECT_EQ(CountText(last, "GUID-3001"), 1u);
    EXPECT_EQ(SavedGold(saves.at(kAda).back()), kStartGold - kPaid);
    EXPECT_EQ(SavedGold(saves.at(kAda).back()) + SavedGold(saves.at(kBob).back()), 2 * kStartGold);
    if (!c.refused) {
        EXPECT_EQ(SavedGold(saves.at(c.id).back()), kStartGold);
    }
}
} // namespace

// The online session leaves with a save that holds what it took before the second login is answered;
// the same character's login is refused, and the login that reads that save goes on from it. Over
// every save the GameServer received, the herbs stand once and the gold adds up.
TEST(TradeScripts, ASecondLoginAfterATradeKeepsWhatTheOnlineSessionHolds) {
    const SecondLogin cases[] = {
        {"the same character", kBob, "Bob", kBob, true},
        {"another character of the account", 904, "Bobby", kBob, false},
        {"a character bearing the name", 905, "Bob", 905, false},
    };
    for (const SecondLogin& c : cases) {
        SCOPED_TRACE(c.what);
        TradeThenLogInAgain(c);
    }
}
