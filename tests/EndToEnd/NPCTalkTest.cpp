// A player clicks a wolf beside it: the script registered for the NPC-talk packet opens a dialogue on it,
// the answer opens the shops, sends the quest window's records and shows skill attacks to the players
// around, and the event ends. The pool entry the player leaves keeps nothing of the event.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint8_t kKindGameServer = 6;
constexpr uint16_t kWren = 3; // GameServer index of the talking player
constexpr uint16_t kTam = 5;  // GameServer index of the player beside her

std::string Text16(const std::string& text) { return Le(static_cast<uint32_t>(text.size()), 2) + text; }
std::string Text8(const std::string& text) { return Le(static_cast<uint32_t>(text.size()), 1) + text; }

// One shop entry as the record lays out its 22 values (value 2 and 3 first, then 1, 4, ...).
std::string ShopEntry(std::vector<uint32_t> v, const std::string& text) {
    v.insert(v.begin(), 0); // values are numbered from 1
    return Le(v[2], 2) + Le(v[3], 2) + Le(v[1], 1) + Le(v[4], 1) + Le(v[5], 4) + Le(v[6], 1) + Le(v[7], 1) +
           Le(v[8], 2) + Le(v[9], 4) + Le(v[10], 1) + Le(v[11], 1) + Le(v[12], 2) + Le(v[13], 1) + Text8(text) +
           Le(v[15], 1) + Le(v[16], 4) + Le(v[17], 1) + Le(v[18], 2) + Le(v[19], 1) + Le(v[20], 2) + Le(v[21], 1) +
           Le(v[22], 2);
}

// One 22-byte hit: object type, id, attack type, HP lost (low, high), current HP (low, high).
std::string Hit(uint32_t type, uint32_t id, uint32_t attack, uint32_t hurt, uint32_t cur) {
    return Le(type, 1) + Le(id, 4) + Le(attack, 1) + Le(hurt, 4) + Le(0, 4) + Le(cur, 4) + Le(0, 4);
}

bool LogOutWithSave(ServerHarness& server, int pool, uint32_t session, uint32_t playerID) {
    if (!SendToPlayer(server, pool, session, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})))
        return false;
    return server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 && U32(e.Payload, 9) == playerID)
                return true;
        return false;
    });
}

int Arrive(ServerHarness& server, uint32_t index, uint32_t session, uint32_t id, const std::string& name,
           uint16_t x) {
    const int pool = LogIn(server, index, session, SavedBody(id, name, std::string(), x));
    if (pool >= 0 && !SendToPlayer(server, pool, session, kKindBalance, Bytes({5})))
        return -1;
    return pool;
}
} // namespace

TEST(NPCTalk, ATalkOnAClickedWolfOpensItsShopsSendsTheQuestWindowAndEndsClean) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npcsee sight logout npctalk"));
    const int wren = Arrive(server, kWren, 0x33, 801, "Wren", 10);
    const int tam = Arrive(server, kTam, 0x55, 802, "Tam", 12);
    ASSERT_GE(wren, 0) << server.Log();
    ASSERT_GE(tam, 0) << server.Log();
    ASSERT_TRUE(server.WaitForCount("npctalk fresh", 2)) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("npctalk fresh 801 0 0 True True True 0"), std::string::npos) << server.Output();
    ASSERT_TRUE(server.WaitUntil([&] { return RecordsTo(server, kTam, 4, 6).size() >= 3; })) << server.OutputAndLog();

    // Wren clicks wolf 1 (type 5001): a talk of kind 2 with the script's value, message, parameter,
    // the wolf's type, the text and both answers, to her alone.
    ASSERT_TRUE(SendToPlayer(server, wren, 0x33, kKindClient, Bytes({8, 1}) + Le(1, 4) + Le(10, 2) + Le(12, 2)));
    ASSERT_TRUE(server.WaitForText("npctalk begun")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("npctalk begun 3 False 3 2 ['Buy', 'Leave'] Welcome, traveller RuntimeError"),
              std::string::npos)
        << server.Output();
    // The script's line can come out before its record has crossed the link.
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, kWren, 8, 1).empty(); })) << server.OutputAndLog();
    ASSERT_EQ(RecordsTo(server, kWren, 8, 1).size(), 1u) << server.OutputAndLog();
    EXPECT_EQ(RecordsTo(server, kWren, 8, 1)[0], Bytes({8, 1, 2}) + Le(12, 4) + Text16("Welcome, traveller") +
                                                     Bytes({1}) + Le(77, 4) + Bytes({0}) + Le(5001, 4) +
                                                     Text8("wolf den") + Bytes({2}) + Text16("Buy") + Text16("Leave"));
    EXPECT_TRUE(RecordsTo(server, kTam, 8, 1).empty());

    // Her answer: the script reads the mission the event waits on and opens the wolf's shop.
    ASSERT_TRUE(SendToPlayer(server, wren, 0x33, kKindClient, Bytes({8, 2}) + Text8("Buy")));
    ASSERT_TRUE(server.WaitForText("npctalk left")) << server.OutputAndLog();
    // The talk after leaving is the script's last send, and the link keeps its order: once it is
    // here, every record before it is too.
    ASSERT_TRUE(server.WaitUntil([&] { return RecordsTo(server, kWren, 8, 1).size() >= 2; })) << server.OutputAndLog();
    const std::string out = server.Output();
    EXPECT_NE(out.find("npctalk answer Buy 1001 7 Step 3"), std::string::npos) << out;

    // Two shops went out: the shop table's two rows of type 5001, then the sell list's pairs. The
    // unknown shop 4242 only logged its line.
    const std::vector<std::string> shops = RecordsTo(server, kWren, 8, 2);
    ASSERT_EQ(shops.size(), 2u) << server.OutputAndLog();
    EXPECT_EQ(shops[0], Bytes({8, 2}) + Le(2, 2) +
                            ShopEntry({1, 3001, 20, 2, 15, 0, 0, 0, 100000, 0, 0, 0, 0, 0, 0, 7, 1, 2, 0, 0, 3, 65535},
                                      "Herbs") +
                            ShopEntry({2, 4001, 1, 0, 900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""));
    EXPECT_EQ(shops[1], Bytes({8, 2}) + Le(2, 2) + Le(5, 2) + Le(1, 2) + std::string(34, '\0') + Le(7, 2) +
                            Le(2, 2) + std::string(34, '\0'));
    EXPECT_NE(server.Log().find("Can't find ShopItem NPCID 4242"), std::string::npos) << server.Log();
    EXPECT_EQ(RecordsTo(server, kWren, 8, 3), std::vector<std::string>{Bytes({8, 3, 0x70, 0x11, 44})});

    // A fresh description packs to its 24 bytes, and the player sends exactly them (None sends nothing).
    const std::string fresh = Bytes({8, 33}) + std::string(22, '\0');
    EXPECT_EQ(RecordsTo(server, kWren, 8, 33), std::vector<std::string>{fresh});
    std::string hex;
    for (unsigned char c : fresh)
        hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    EXPECT_NE(out.find("True 0 24 " + hex), std::string::npos) << out;
    EXPECT_EQ(RecordsTo(server, kWren, 8, 39),
              std::vector<std::string>{Bytes({8, 39}) + Le(1001, 4) + Bytes({44, 0xFF, 0xFF})});
    EXPECT_EQ(RecordsTo(server, kWren, 8, 38), std::vector<std::string>{Bytes({8, 38}) + Le(1001, 4)});
    EXPECT_EQ(RecordsTo(server, kWren, 8, 16), std::vector<std::string>{Bytes({8, 16, 44})});
    EXPECT_EQ(RecordsTo(server, kWren, 7, 6), std::vector<std::string>{Bytes({7, 6}) + Le(801, 4) + Le(3001, 4) +
                                                                        Bytes({4})});
    const std::vector<TestEnvelope> pubs = StartingWith(server, kKindGameServer, Bytes({1, 4}));
    ASSERT_EQ(pubs.size(), 1u);
    EXPECT_EQ(pubs[0].Payload, Bytes({1, 4}) + Le(1001, 4) + Bytes({2}) + Le(9, 4));

    // The wolf's skill attack on Wren reaches both players that see it; so do Wren's own shows.
    EXPECT_NE(out.find("npctalk shows 101 RuntimeError 2 6 3 2 True True True"), std::string::npos) << out;
    EXPECT_NE(server.Log().find("assert fail: (hurtList)"), std::string::npos);
    const std::string wolfHit = Bytes({6, 4}) + Le(1, 4) + Bytes({2, 1}) + Le(101, 2) + Le(801, 4) + Bytes({1}) +
                                Le(1, 2) + Hit(1, 801, 1, 50, 950);
    const std::string wrenHit = Bytes({6, 4}) + Le(801, 4) + Bytes({1, 2}) + Le(7, 2) + Le(1, 4) + Bytes({2}) +
                                Le(1, 2) + Hit(1, 801, 1, 50, 950);
    const std::string fabao = Bytes({6, 21}) + Le(801, 4) + Bytes({1, 3}) + Le(70000, 4) + Le(1, 2) +
                              Le(1, 1) + Le(801, 4) + Le(1, 1) + Le(50, 4) + Le(950, 4);
    const std::string battle = Bytes({6, 22}) + Le(801, 4) + Le(5, 4) + Bytes({6, 7});
    for (uint16_t viewer : {kWren, kTam}) {
        EXPECT_EQ(RecordsTo(server, viewer, 6, 4), (std::vector<std::string>{wolfHit, wrenHit})) << viewer;
        EXPECT_EQ(RecordsTo(server, viewer, 6, 21), std::vector<std::string>{fabao}) << viewer;
        EXPECT_EQ(RecordsTo(server, viewer, 6, 22), std::vector<std::string>{battle}) << viewer;
        // The wolf's raw bytes reach its watchers; a length past the bytes is refused.
        EXPECT_EQ(RecordsTo(server, viewer, 0xEE, 1), std::vector<std::string>{Bytes({0xEE, 1, 7})}) << viewer;
        EXPECT_TRUE(RecordsTo(server, viewer, 0xEE, 2).empty()) << viewer;
    }
    EXPECT_NE(server.Log().find("IPY_NPC::NotifyAll Len 10"), std::string::npos);

    // Leaving the event returns the action to null and forgets the wolf, the mission and the nodes;
    // a talk then names no NPC, and an empty message still carries its counts.
    EXPECT_NE(out.find("npctalk left 0 True 0 True True 0 24"), std::string::npos) << out;
    ASSERT_EQ(RecordsTo(server, kWren, 8, 1).size(), 2u);
    EXPECT_EQ(RecordsTo(server, kWren, 8, 1)[1], Bytes({8, 1, 4}) + Le(1, 4) + Bytes({0, 0, 0}) + Le(0, 4) +
                                                     Bytes({0, 0}));

    // Wren logs out inside a new event; Kai takes her pool entry and finds none of it.
    ASSERT_TRUE(LogOutWithSave(server, wren, 0x33, 801)) << server.OutputAndLog();
    const int kai = Arrive(server, 6, 0x66, 803, "Kai", 10);
    ASSERT_EQ(kai, wren) << "Kai takes the pool entry Wren left";
    ASSERT_TRUE(server.WaitForText("npctalk fresh 803")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("npctalk fresh 803 0 0 True True True 0"), std::string::npos) << server.Output();
}
