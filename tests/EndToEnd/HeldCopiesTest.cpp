// A family-war copy held by its pairing stays in the free queue but is never handed out: the counts
// of free copies (the "CurEmpty" notice, the status block's used count, IsMapCopyFull) count only
// what GetEmptyMap can give, and the normal close of such a copy is no second close; a copy closed
// twice still says so.
#include "tests/EndToEnd/FamilyWarKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unistd.h>

namespace {
using namespace e2e;

const std::string kAlreadyFree = "OnCloseFB!gameWorld is already free";

// Sends the player to map 1001 by remap and waits until its scripts took it in: pool and copy.
std::pair<int, int> Arrive(ServerHarness& server, uint32_t id, uint32_t family, uint32_t session, uint16_t index) {
    const std::pair<int, int> placed = ArriveByRemap(server, id, family, session, index);
    if (placed.first >= 0) {
        EXPECT_TRUE(server.WaitForText("ChangeMapInit " + std::to_string(placed.first) + " ")) << server.OutputAndLog();
    }
    return placed;
}

bool UsedCopiesAre(ServerHarness& server, const std::string& count) {
    std::string seen;
    const bool done = server.WaitUntil([&] {
        const std::map<std::string, std::string> fields = server.ReadStatus();
        const auto at = fields.find("UsedGameWorldCount");
        seen = at == fields.end() ? std::string("<none>") : at->second.substr(0, at->second.find(' '));
        return seen == count;
    });
    EXPECT_TRUE(done) << "UsedGameWorldCount " << seen << ", expected " << count;
    return done;
}
} // namespace

TEST(HeldCopies, ACopyHeldByItsPairingIsNotCountedFreeAndItsCloseIsNoSecondClose) {
    ServerHarness server{"harness", "Held" + std::to_string(getpid()) + "_1"};
    // Map 1001 serves family wars (instance type 4) with three copies.
    ASSERT_NO_FATAL_FAILURE(MakeFamilyWarMap(server));
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    ASSERT_TRUE(SendServerPacket(server, PairingsPacket({Pairing(100, 3, "Wolves", 200, 4, "Bears")})));

    // Copy 0 is its pairing's: the family's player lands there, and it counts as used.
    const auto [wolf, wolfCopy] = Arrive(server, 861, 100, 0x86, 8);
    ASSERT_EQ(wolfCopy, 0) << server.Log();
    UsedCopiesAre(server, "1");
    // Two copies can be given and one is kept in reserve: asking for two is asking too much.
    const std::string full = "[__import__('IPY_GameWorld1').IPY_GameWorld().IsMapCopyFull(k) for k in range(4)]";
    EXPECT_EQ(RunOnPlayer(server, wolf, 0x86, 8, 1, full), "[False, False, True, True]");

    // An unpaired family takes copy 1 of the two that can be given.
    const auto [owl, owlCopy] = Arrive(server, 862, 300, 0x87, 9);
    ASSERT_EQ(owlCopy, 1) << server.Log();
    EXPECT_EQ(CountText(server.Log(), "Create FB, CurEmpty = "), 1u) << server.Log();
    EXPECT_EQ(CountText(server.Log(), "Create FB, CurEmpty = 2"), 1u) << server.Log();
    UsedCopiesAre(server, "2");

    // The war is over and its player gone; the scripts close copy 0, which is free again.
    const std::string leftLine = "SendToBalanceServerPlayerLogoutNoSaveOKAndClear";
    ASSERT_TRUE(SendToPlayer(server, wolf, 0x86, kKindDisconnect, Bytes({3}) + Le(861, 4) + Bytes({0})));
    ASSERT_TRUE(server.WaitUntil([&] { return CountText(server.Log(), leftLine) == 1; })) << server.Log();
    UsedCopiesAre(server, "2");
    const std::string closeCopy0 =
        "(lambda w: (lambda old: (w.SetCurGameWorldIndex(0), w.OnCloseFB(), w.SetCurGameWorldIndex(old)))"
        "(w.GetCurGameWorldIndex()))(__import__('IPY_GameWorld1').IPY_GameWorld())";
    EXPECT_EQ(RunOnPlayer(server, owl, 0x87, 9, 2, closeCopy0), "(None, None, None)");
    ASSERT_TRUE(server.WaitUntil([&] { return CountText(server.Log(), "GameWorld fbIndex = 0 index = 0 close") == 1; })) << server.Log();
    UsedCopiesAre(server, "1");
    EXPECT_EQ(CountText(server.Log(), kAlreadyFree), 0u) << server.Log();

    // Closed a second time, it is a copy closed twice.
    EXPECT_EQ(RunOnPlayer(server, owl, 0x87, 9, 3, closeCopy0), "(None, None, None)");
    ASSERT_TRUE(server.WaitUntil([&] { return CountText(server.Log(), "GameWorld fbIndex = 0 index = 0 close") == 2; })) << server.Log();
    EXPECT_TRUE(server.WaitForText(kAlreadyFree + ", index = 0")) << server.Log();
    EXPECT_EQ(CountText(server.Log(), kAlreadyFree), 1u) << server.Log();
    UsedCopiesAre(server, "1");
}
