// A family-war copy held by its pairing stays in the free queue but is never handed out: the counts
// of free copies (the "CurEmpty" notice, the status block's used count, IsMapCopyFull) count only
// what GetEmptyMap can give, and the normal close of such a copy is no second close; a copy closed
// twice still says so.
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using namespace e2e;

constexpr uint8_t kKindServerPacket = 6;
const std::string kAlreadyFree = "OnCloseFB!gameWorld is already free";

// A player of that family who stands in a copy of map 1001 and came from map 2002.
std::string FamilyBody(uint32_t id, uint32_t family) {
    const std::string plain = SavedBody(id, "F" + std::to_string(id));
    tagDBPlayer record;
    EXPECT_NE(record.ReadFrom(plain.data(), static_cast<int>(plain.size())), 0);
    record.FamilyID = family;
    record.CopyMapID = 0;
    record.FromMapID = 2002;
    record.FromPosX = 5;
    record.FromPosY = 6;
    return std::string(record.GetBuffer(), kRecordLength) + plain.substr(kRecordLength);
}

// The GameServer's family-war set-up pairing family 100 with family 200 in copy 0.
std::string OnePairing() {
    tagMFamilyWarFB entry;
    entry.FamilyID = 100;
    entry.FamilyLV = 3;
    PutText(entry.FamilyName, sizeof(entry.FamilyName), "Wolves");
    entry.VSFamilyID = 200;
    entry.VSFamilyLV = 4;
    PutText(entry.VSFamilyName, sizeof(entry.VSFamilyName), "Bears");
    tagMInitFamilyWarFB setUp;
    setUp.FamilyFB = {entry};
    setUp.FBList = 1;
    return std::string(setUp.GetBuffer(), static_cast<size_t>(setUp.GetLength()));
}

// Sends the player to map 1001 by remap and waits until its scripts took it in: pool and copy.
std::pair<int, int> Arrive(ServerHarness& server, uint32_t id, uint32_t family, uint32_t session, uint16_t index) {
    tagMGPlayerRemap remap = RemapRecord(session, index, FamilyBody(id, family), 2002);
    EXPECT_TRUE(server.GameServer().SendServerRecord(std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    const std::string tail = ", playerid = " + std::to_string(id) + ",";
    std::pair<int, int> placed{-1, -1};
    EXPECT_TRUE(server.WaitUntil([&] {
        std::istringstream lines(server.Log());
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("FB Add Player playerIndex = ");
            if (at == std::string::npos || line.find(tail) == std::string::npos)
                continue;
            placed.first = std::stoi(line.substr(at + std::strlen("FB Add Player playerIndex = ")));
            placed.second = std::stoi(line.substr(line.find("GameWorldIndex = ") + std::strlen("GameWorldIndex = ")));
            return true;
        }
        return false;
    })) << server.Log();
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
    std::string table = ReadFile(server.Folder() + "/Map/MapInfo.txt");
    const std::string ordinary = "\n1001\t0\t0\t0\t1\t";
    ASSERT_NE(table.find(ordinary), std::string::npos) << table;
    table.replace(table.find(ordinary), ordinary.size(), "\n1001\t0\t0\t4\t1\t");
    server.Write("Map/MapInfo.txt", table);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    TestEnvelope setUp;
    setUp.Kind = kKindServerPacket;
    setUp.Payload = OnePairing();
    ASSERT_TRUE(server.GameServer().Send(setUp));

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
