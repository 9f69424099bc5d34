// A player's stall through the running server, as the client's stall packets drive the stall scripts:
// the opening reaches the owner and everyone in sight, a watcher is shown the items, a sale tells the
// watchers and the owner and moves the item and the money once, refused purchases move nothing, and
// closing tells the sight and the watchers. A watcher who logs out leaves the stall, an owner who logs
// out with the stall open closes it, and the pooled players that come next inherit neither.
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

constexpr uint32_t kAda = 911; // the owner
constexpr uint32_t kBob = 912; // watches and buys
constexpr uint32_t kCy = 913;  // stands by, then watches and leaves
constexpr uint32_t kEve = 914; // takes Cy's pool entry
constexpr uint32_t kFay = 915; // takes Ada's pool entry
// GameServer indexes.
constexpr uint16_t kAdaAt = 4;
constexpr uint16_t kBobAt = 5;
constexpr uint16_t kCyAt = 6;
constexpr uint16_t kEveAt = 7;
constexpr uint16_t kFayAt = 8;
// A stall name with a GB2312 character: the client's bytes come back unchanged.
const std::string kName = "Ada\xB5\xEA";
constexpr uint32_t kCheap = 1000;
constexpr uint32_t kDear = 200000; // more than anyone's 123456

constexpr const char* kPacks =
    "[RolePackConfig]\nPackTypeCnt=6\nPackCnt00=10\nPackCnt01=10\nPackCnt02=10\nPackCnt03=10\nPackCnt04=10\n"
    "PackCnt05=10\n";

struct Offer {
    uint8_t Index;
    uint32_t Gold, GoldPaper, Silver, SilverPaper;
};

std::string OfferBytes(const Offer& o) {
    return Bytes({o.Index}) + Le(o.Gold, 4) + Le(o.GoldPaper, 4) + Le(o.Silver, 4) + Le(o.SilverPaper, 4);
}

// The client's 20/1: a 51-byte name, the level, the count and the offers.
std::string BeginShop(const std::vector<Offer>& offers) {
    std::string name = kName;
    name.resize(51, '\0');
    std::string packet = Bytes({20, 1}) + name + Bytes({3, static_cast<int>(offers.size())});
    for (const Offer& o : offers)
        packet += OfferBytes(o);
    return packet;
}

std::string WatchShop(uint32_t owner) {
    return Bytes({20, 3}) + Le(owner, 4);
}
std::string BuyItem(uint8_t index) {
    return Bytes({20, 4, index}) + Le(1, 2);
}

// The 20/5 a client is shown for those offers.
std::string ShopItems(const std::vector<Offer>& offers) {
    std::string record = Bytes({20, 5, static_cast<int>(offers.size())});
    for (const Offer& o : offers)
        record += OfferBytes(o);
    return record;
}

bool Client(ServerHarness& server, int pool, uint32_t session, const std::string& bytes) {
    return SendToPlayer(server, pool, session, kKindClient, bytes);
}

// The logout save's body of that player, once it came (empty if not).
std::string LogoutSaveOf(ServerHarness& server, uint32_t playerID) {
    std::string body;
    server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 &&
                e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(e.Payload, 9) == playerID) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    });
    return body;
}

uint32_t SavedGold(const std::string& body) {
    tagDBPlayer record;
    return U32(body, static_cast<size_t>(reinterpret_cast<const char*>(&record.Gold) -
                                         reinterpret_cast<const char*>(&record)));
}

// What a script printed after the prefix, up to the end of that line (the first such line).
std::string LineAfter(const std::string& output, const std::string& prefix) {
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + prefix.size();
    return output.substr(from, output.find('\n', from) - from);
}

// The state line of a player as the stall scripts print it.
std::string State(uint32_t id, uint32_t gold, const std::string& items, int open, int watching,
                  const std::string& offered, const std::string& watchers) {
    return std::to_string(id) + " gold " + std::to_string(gold) + " items [" + items + "] open " +
           std::to_string(open) + " watching " + std::to_string(watching) + " offered [" + offered +
           "] watchers [" + watchers + "]";
}

const std::string kEmptyPack = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0";
const std::string kAdaPack = "3001, 4001, 0, 0, 0, 0, 0, 0, 0, 0";
const std::string kAdaSold = "0, 4001, 0, 0, 0, 0, 0, 0, 0, 0";
const std::string kBobBought = "3001, 0, 0, 0, 0, 0, 0, 0, 0, 0";

class Stall : public ::testing::Test {
protected:
    void SetUp() override {
        m_Server.Write("MapServerConfig.ini", kPacks);
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server, "stall"));
    }

    // Logs the player in beside the others and waits until the scripts have readied it.
    int Arrive(uint16_t at, uint32_t session, uint32_t id, const char* name, uint16_t x,
               const std::string& lists = std::string()) {
        const int pool = Enter(m_Server, at, session, SavedBody(id, name, lists, x));
        EXPECT_GE(pool, 0) << m_Server.Log();
        EXPECT_TRUE(m_Server.WaitForText("stall ready " + std::to_string(id))) << m_Server.OutputAndLog();
        return pool;
    }

    // The records of that header to one client from the received position on.
    std::vector<std::string> To(uint16_t index, uint8_t cmd, uint8_t sub, size_t from = 0) {
        std::vector<std::string> found;
        const std::vector<TestEnvelope> client = ReceivedOfKind(m_Server.GameServer(), kKindClient);
        for (size_t i = from; i < client.size(); ++i)
            if (client[i].PlayerIndex == index && client[i].Payload.size() >= 2 &&
                static_cast<uint8_t>(client[i].Payload[0]) == cmd &&
                static_cast<uint8_t>(client[i].Payload[1]) == sub)
                found.push_back(client[i].Payload);
        return found;
    }

    // Waits until that client has received n records of the header (from the position on).
    bool Has(uint16_t index, uint8_t cmd, uint8_t sub, size_t n, size_t from = 0) {
        return m_Server.WaitUntil([&] { return To(index, cmd, sub, from).size() >= n; });
    }

    size_t Mark() { return ReceivedOfKind(m_Server.GameServer(), kKindClient).size(); }

    ServerHarness m_Server;
};
} // namespace

TEST_F(Stall, ASaleMovesTheItemAndMoneyOnceAndALeavingOwnerClosesItsStall) {
    const std::string herbs = ItemRecord(kAda, 3001, 2, 0, "{}");
    const std::string staff = ItemRecord(kAda, 4001, 2, 1, "{}");
    const int ada = Arrive(kAdaAt, 0x44, kAda, "Ada", 10, ListsWithItems(herbs + staff, 2));
    const int bob = Arrive(kBobAt, 0x55, kBob, "Bob", 12);
    const int cy = Arrive(kCyAt, 0x66, kCy, "Cy", 14);
    ASSERT_GE(ada, 0);
    ASSERT_GE(bob, 0);
    ASSERT_GE(cy, 0);
    for (uint16_t to : {kAdaAt, kBobAt, kCyAt})
        ASSERT_TRUE(Has(to, 4, 52, 2)) << "everyone sees everyone: " << to << m_Server.OutputAndLog();
    // The views on Ada's own stall first: an item's values, one view per item, prices as unsigned
    // 32 bits and index as set, a delete past the end and a negative price changing nothing, a watcher
    // in once, None refused, texts and flags, an item's view gone with the item, a script-made view
    // bound to nothing, and Clear.
    EXPECT_EQ(
        LineAfter(m_Server.Output(), "stall views "),
        "(7, 100, 200, 300, 400) | True | True | True | 4294967295 | 260 | 1 | OverflowError in method "
        "'IPY_PlayerShop_AddSellItem', argument 3 of type 'DWORD' | 1 | 1 | 911 | True | RuntimeError 0 | "
        "RuntimeError 0 | \xE5\xBA\x97 | 9 | 1 | 1 | RuntimeError 0 | RuntimeError 0 |  | 0 | 0 | 0 | 0 | 0");
    EXPECT_EQ(m_Server.Count("assert fail: (player)"), 1u) << m_Server.Log();
    EXPECT_EQ(m_Server.Count("assert fail: (other)"), 1u) << m_Server.Log();

    // The opening: the owner and everyone in sight get 20/1 with the client's name bytes; the owner is
    // shown its items.
    const std::vector<Offer> offers = {{0, kCheap, 0, 0, 0}, {1, kDear, 7, 8, 9}};
    const size_t opened = Mark();
    ASSERT_TRUE(Client(m_Server, ada, 0x44, BeginShop(offers)));
    ASSERT_TRUE(m_Server.WaitForText("stall opened 911")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall opened "), State(kAda, 123456, kAdaPack, 1, 0, "0, 1", ""));
    const std::string startShop = Bytes({20, 1}) + Le(kAda, 4) + Bytes({5}) + kName + Bytes({3});
    for (uint16_t to : {kAdaAt, kBobAt, kCyAt}) {
        ASSERT_TRUE(Has(to, 20, 1, 1, opened)) << to;
        EXPECT_EQ(To(to, 20, 1, opened), std::vector<std::string>{startShop}) << to;
    }
    ASSERT_TRUE(Has(kAdaAt, 20, 5, 1, opened));
    EXPECT_EQ(To(kAdaAt, 20, 5, opened), std::vector<std::string>{ShopItems(offers)});

    // Bob watches: he is shown both items and stands in the stall's watchers.
    ASSERT_TRUE(Client(m_Server, bob, 0x55, WatchShop(kAda)));
    ASSERT_TRUE(m_Server.WaitForText("stall watching 912")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall watching "),
              State(kBob, 123456, kEmptyPack, 0, 1, "", "") + " | " +
                  State(kAda, 123456, kAdaPack, 1, 0, "0, 1", "912"));
    ASSERT_TRUE(Has(kBobAt, 20, 5, 1, opened));
    EXPECT_EQ(To(kBobAt, 20, 5, opened), std::vector<std::string>{ShopItems(offers)});
    EXPECT_TRUE(To(kCyAt, 20, 5).empty());

    // Refused purchases move nothing and tell nobody: from a player not watching, of an index the stall
    // does not offer, with too little money.
    const size_t refused = Mark();
    ASSERT_TRUE(Client(m_Server, cy, 0x66, BuyItem(0)));
    ASSERT_TRUE(m_Server.WaitForText("stall refused not watching 0 ")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall refused not watching 0 "),
              State(kCy, 123456, kEmptyPack, 0, 0, "", ""));
    ASSERT_TRUE(Client(m_Server, bob, 0x55, BuyItem(5)));
    ASSERT_TRUE(m_Server.WaitForText("stall refused not offered 5 ")) << m_Server.OutputAndLog();
    ASSERT_TRUE(Client(m_Server, bob, 0x55, BuyItem(1)));
    ASSERT_TRUE(m_Server.WaitForText("stall refused money 1 200000 ")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall refused money 1 200000 "),
              State(kBob, 123456, kEmptyPack, 0, 1, "", "") + " | " +
                  State(kAda, 123456, kAdaPack, 1, 0, "0, 1", "912"));

    // The sale: 20/4 to the watchers, 20/7 to the owner; the item and the money move once.
    ASSERT_TRUE(Client(m_Server, bob, 0x55, BuyItem(0)));
    ASSERT_TRUE(m_Server.WaitForText("stall sold 0 1000 ")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall sold 0 1000 "),
              State(kBob, 123456 - kCheap, kBobBought, 0, 1, "", "") + " | " +
                  State(kAda, 123456 + kCheap, kAdaSold, 1, 0, "1", "912"));
    // Both sides of the sale stand together beside the backup at the frame's end (or in a backup
    // written since): a restart never resends the seller after the sale and the buyer before it.
    const auto durable = [&](uint32_t id) {
        uint32_t gold = GoldIn(BodyOf(LoadBackup(m_Server), id));
        for (const JournalRecord& r : JournalRecords(BackupPath(m_Server) + "_Unwritten"))
            if (r.Kind == 1 && r.Key == id && r.Blob.size() > 8)
                gold = GoldIn(r.Blob.substr(8));
        return gold;
    };
    EXPECT_TRUE(m_Server.WaitUntil(
        [&] { return durable(kAda) == 123456 + kCheap && durable(kBob) == 123456 - kCheap; }))
        << durable(kAda) << " " << durable(kBob);
    const std::string sold = Le(kBob, 4) + Bytes({0}) + Le(1, 2);
    ASSERT_TRUE(Has(kAdaAt, 20, 7, 1));
    ASSERT_TRUE(Has(kBobAt, 20, 4, 1));
    // An item already sold is offered no more.
    ASSERT_TRUE(Client(m_Server, bob, 0x55, BuyItem(0)));
    ASSERT_TRUE(m_Server.WaitForText("stall refused not offered 0 ")) << m_Server.OutputAndLog();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall refused not offered 0 "),
              State(kBob, 123456 - kCheap, kBobBought, 0, 1, "", "") + " | " +
                  State(kAda, 123456 + kCheap, kAdaSold, 1, 0, "1", "912"));
    EXPECT_EQ(To(kBobAt, 20, 4, refused), std::vector<std::string>{Bytes({20, 4}) + sold});
    EXPECT_EQ(To(kAdaAt, 20, 7, refused), std::vector<std::string>{Bytes({20, 7}) + sold});
    for (uint16_t to : {kAdaAt, kCyAt})
        EXPECT_TRUE(To(to, 20, 4).empty()) << to;
    for (uint16_t to : {kBobAt, kCyAt})
        EXPECT_TRUE(To(to, 20, 7).empty()) << to;

    // Closing: 20/6 to the watcher before 20/2 to everyone in sight, the owner included.
    const size_t closing = Mark();
    ASSERT_TRUE(Client(m_Server, ada, 0x44, Bytes({20, 2, 0})));
    ASSERT_TRUE(m_Server.WaitForText("stall closed 911")) << m_Server.OutputAndLog();
    const std::string closeShop = Bytes({20, 2}) + Le(kAda, 4);
    for (uint16_t to : {kAdaAt, kBobAt, kCyAt}) {
        ASSERT_TRUE(Has(to, 20, 2, 1, closing)) << to;
        EXPECT_EQ(To(to, 20, 2, closing), std::vector<std::string>{closeShop}) << to;
    }
    EXPECT_EQ(To(kBobAt, 20, 6, closing), std::vector<std::string>{Bytes({20, 6, 0})});
    {
        const std::vector<TestEnvelope> client = ReceivedOfKind(m_Server.GameServer(), kKindClient);
        std::vector<std::string> bobs;
        for (size_t i = closing; i < client.size(); ++i)
            if (client[i].PlayerIndex == kBobAt && client[i].Payload[0] == 20)
                bobs.push_back(client[i].Payload);
        EXPECT_EQ(bobs, (std::vector<std::string>{Bytes({20, 6, 0}), closeShop}));
    }
    for (uint16_t to : {kAdaAt, kCyAt})
        EXPECT_TRUE(To(to, 20, 6).empty()) << to;

    // A second stall with the dear item; Bob and Cy watch, then Cy leaves. Eve, who takes Cy's pool
    // entry, watches nothing and is no watcher.
    const std::vector<Offer> second = {{1, kDear, 7, 8, 9}};
    ASSERT_TRUE(Client(m_Server, ada, 0x44, BeginShop(second)));
    ASSERT_TRUE(m_Server.WaitForCount("stall opened 911", 2)) << m_Server.OutputAndLog();
    ASSERT_TRUE(Client(m_Server, bob, 0x55, WatchShop(kAda)));
    ASSERT_TRUE(m_Server.WaitForCount("stall watching 912", 2)) << m_Server.OutputAndLog();
    ASSERT_TRUE(Client(m_Server, cy, 0x66, WatchShop(kAda)));
    ASSERT_TRUE(m_Server.WaitForText("stall watching 913")) << m_Server.OutputAndLog();
    EXPECT_NE(m_Server.Output().find(State(kAda, 123456 + kCheap, kAdaSold, 1, 0, "1", "912, 913")),
              std::string::npos)
        << m_Server.Output();
    ASSERT_TRUE(LogOut(m_Server, cy, 0x66));
    ASSERT_FALSE(LogoutSaveOf(m_Server, kCy).empty()) << m_Server.Log();
    EXPECT_EQ(Arrive(kEveAt, 0x77, kEve, "Eve", 14), cy) << "Eve takes Cy's pool entry";
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall kept view 913 "), "RuntimeError 0");
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall ready 914"),
              " gold 123456 items [" + kEmptyPack + "] open 0 watching 0 offered [] watchers []");
    ASSERT_TRUE(Client(m_Server, bob, 0x55, BuyItem(1)));
    ASSERT_TRUE(m_Server.WaitForCount("stall refused money 1 200000 ", 2)) << m_Server.OutputAndLog();
    EXPECT_NE(m_Server.Output().find("stall refused money 1 200000 " +
                                     State(kBob, 123456 - kCheap, kBobBought, 0, 1, "", "") + " | " +
                                     State(kAda, 123456 + kCheap, kAdaSold, 1, 0, "1", "912")),
              std::string::npos)
        << "Cy left the watchers and Eve is none: " << m_Server.Output();

    // Ada logs out with the stall open: the stall closes, Bob hears it, the dear item stays hers.
    const size_t leaving = Mark();
    ASSERT_TRUE(LogOut(m_Server, ada, 0x44));
    const std::string adaSave = LogoutSaveOf(m_Server, kAda);
    ASSERT_FALSE(adaSave.empty()) << m_Server.Log();
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall leaving 911 "),
              "gold " + std::to_string(123456 + kCheap) + " items [" + kAdaSold +
                  "] open 1 watching 0 offered [1] watchers [912]");
    ASSERT_TRUE(Has(kBobAt, 20, 6, 1, leaving)) << m_Server.OutputAndLog();
    ASSERT_TRUE(Has(kEveAt, 20, 2, 1, leaving)) << m_Server.OutputAndLog();
    EXPECT_EQ(To(kBobAt, 20, 6, leaving), std::vector<std::string>{Bytes({20, 6, 0})});
    EXPECT_EQ(To(kBobAt, 20, 2, leaving), std::vector<std::string>{closeShop});
    EXPECT_EQ(To(kEveAt, 20, 2, leaving), std::vector<std::string>{closeShop});
    for (uint8_t sub : {4, 6, 7})
        EXPECT_TRUE(To(kEveAt, 20, sub).empty()) << "Eve never watched: 20/" << int(sub);

    // Fay takes Ada's pool entry: no stall, no watchers, nothing to watch.
    EXPECT_EQ(Arrive(kFayAt, 0x88, kFay, "Fay", 10), ada) << "Fay takes Ada's pool entry";
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall kept view 911 "), "RuntimeError 0");
    EXPECT_EQ(LineAfter(m_Server.Output(), "stall ready 915"),
              " gold 123456 items [" + kEmptyPack + "] open 0 watching 0 offered [] watchers []");
    ASSERT_TRUE(Client(m_Server, bob, 0x55, WatchShop(kFay)));
    ASSERT_TRUE(m_Server.WaitForText("stall refused watch 912")) << m_Server.OutputAndLog();

    ASSERT_TRUE(LogOut(m_Server, bob, 0x55));
    const std::string bobSave = LogoutSaveOf(m_Server, kBob);
    ASSERT_FALSE(bobSave.empty()) << m_Server.Log();
    // Every item exactly once over both saves, where the sale put it; the money moved once.
    const std::string both = adaSave + bobSave;
    EXPECT_EQ(CountText(both, "GUID-3001"), 1u);
    EXPECT_EQ(CountText(both, "GUID-4001"), 1u);
    EXPECT_NE(bobSave.find("GUID-3001"), std::string::npos);
    EXPECT_NE(adaSave.find("GUID-4001"), std::string::npos);
    EXPECT_EQ(U32(adaSave, kRecordLength), 1u);
    EXPECT_EQ(U32(bobSave, kRecordLength), 1u);
    EXPECT_EQ(SavedGold(adaSave), 123456u + kCheap);
    EXPECT_EQ(SavedGold(bobSave), 123456u - kCheap);
    EXPECT_EQ(m_Server.Count("Traceback"), 0u) << m_Server.OutputAndLog();
}

// A shop packet that says three offers and carries two, exactly as long as two make it, is refused
// with its line and its sender kicked; the stall script never sees it.
TEST_F(Stall, AShopWhoseCountOverstatesItsOffersKicksItsSender) {
    const std::string herbs = ItemRecord(kAda, 3001, 2, 0, "{}");
    const std::string staff = ItemRecord(kAda, 4001, 2, 1, "{}");
    const int ada = Arrive(kAdaAt, 0x44, kAda, "Ada", 10, ListsWithItems(herbs + staff, 2));
    ASSERT_GE(ada, 0);
    std::string packet = BeginShop({{0, kCheap, 0, 0, 0}, {1, kDear, 7, 8, 9}});
    ASSERT_EQ(packet.size(), 55u + 17u * 2u);
    packet[54] = 3;
    const auto kicks = [&] {
        std::vector<int> reasons;
        for (const TestEnvelope& e : ReceivedOfKind(m_Server.GameServer(), kKindDisconnect))
            if (e.PlayerIndex == kAdaAt && e.Payload.size() == 2 && e.Payload[0] == 1)
                reasons.push_back(static_cast<uint8_t>(e.Payload[1]));
        return reasons;
    };
    ASSERT_TRUE(Client(m_Server, ada, 0x44, packet));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !kicks().empty(); })) << m_Server.OutputAndLog();
    EXPECT_EQ(kicks(), std::vector<int>{14});
    EXPECT_EQ(m_Server.Count("Error in tagCBeginShop : "), 1u) << m_Server.Log();
    EXPECT_EQ(m_Server.Output().find("stall opened"), std::string::npos) << m_Server.Output();
    EXPECT_EQ(m_Server.Output().find("stall refused open"), std::string::npos) << m_Server.Output();
}
