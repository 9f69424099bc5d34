// The sample world's refresh points bring the map's NPCs up; a player logging in beside them is
// shown them, and a script hurts them through their views until they die.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using namespace e2e;

// The client records the player received that start with Cmd, SubCmd.
std::vector<std::string> ClientRecords(ServerHarness& server, uint8_t cmd, uint8_t sub) {
    std::vector<std::string> found;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
        if (e.Payload.size() >= 2 && static_cast<uint8_t>(e.Payload[0]) == cmd &&
            static_cast<uint8_t>(e.Payload[1]) == sub)
            found.push_back(e.Payload);
    return found;
}

uint16_t U16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A client's move (5/1) from one tile to another.
std::string MoveBytes(uint16_t fromX, uint16_t fromY, uint16_t toX, uint16_t toY) {
    std::string move = Bytes({5, 1});
    for (uint16_t v : {fromX, fromY, toX, toY})
        move.append(reinterpret_cast<const char*>(&v), sizeof(v));
    return move + std::string(4, '\0');
}

// The NPC ids the disappear records (4/7) named.
std::multiset<uint32_t> Disappeared(ServerHarness& server) {
    std::multiset<uint32_t> ids;
    for (const std::string& r : ClientRecords(server, 4, 7))
        for (size_t i = 0; i < U16(r, 2) && 4 + 4 * i + 4 <= r.size(); ++i)
            ids.insert(U32(r, 4 + 4 * i));
    return ids;
}
} // namespace

TEST(NPCs, RefreshPointsSpawnThePlayerSeesThemAndAScriptKillsThem) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npc"));
    // Map 1001's wolf point (total 0, count 3) spawns three wolves; its trap point is script-driven.
    EXPECT_NE(server.Log().find("NPC Init, RefreshPointCount = 2"), std::string::npos) << server.Log();
    EXPECT_NE(server.Log().find("GameWorld::Init, fb 0, npcCount = 3"), std::string::npos) << server.Log();

    const int pool = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    ASSERT_GE(pool, 0) << server.Log();
    // The GameServer's start of the initialisation runs "PlayerLogin": the player sees around it.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x33, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return ClientRecords(server, 4, 6).size() >= 3; }))
        << server.OutputAndLog();
    std::set<uint32_t> shown;
    for (const std::string& appear : ClientRecords(server, 4, 6)) {
        ASSERT_EQ(appear.size(), 34u);
        shown.insert(U32(appear, 2));
        EXPECT_EQ(U32(appear, 6), 5001u);     // the wolf type
        EXPECT_EQ(U32(appear, 10), 1200u);    // full HP
        EXPECT_EQ(U32(appear, 18), 1200u);    // maximum HP
        EXPECT_EQ(U16(appear, 26), 12);       // the type's level
        EXPECT_EQ(U16(appear, 32), 400);      // the type's speed
        const uint16_t x = U16(appear, 28);
        const uint16_t y = U16(appear, 30);
        EXPECT_TRUE((x == 10 && y == 12) || (x == 14 && y == 16) || (x == 20 && y == 22)) << x << "," << y;
    }
    EXPECT_EQ(shown, (std::set<uint32_t>{1, 2, 3}));

    // The controller hands the seen wolves to the script each second: 1200 -> 700 -> 200 -> dead.
    ASSERT_TRUE(server.WaitUntil([&] { return ClientRecords(server, 6, 8).size() >= 3; }, ServerHarness::Ms(30000)))
        << server.OutputAndLog();
    std::set<uint32_t> died;
    for (const std::string& die : ClientRecords(server, 6, 8)) {
        ASSERT_EQ(die.size(), 15u);
        died.insert(U32(die, 2));
        EXPECT_EQ(U32(die, 6), 1u);
        EXPECT_EQ(static_cast<uint8_t>(die[10]), 2);
        EXPECT_EQ(U32(die, 11), 3u);
    }
    EXPECT_EQ(died, shown);
    // The script's first pass listed the copy's NPCs and drove a hatred list through the views; the
    // unknown NPC 99 got no slot.
    const std::string out = server.Output();
    EXPECT_NE(out.find("npcs 3 3 0 1 1 Forest Wolf 1 1200 0 False"), std::string::npos) << out;
    EXPECT_NE(out.find("npc angry 3 3 30 99"), std::string::npos) << out;
    EXPECT_NE(server.Log().find("NPCAngry::AddAngry unknown attacker, type = 2, id = 99"), std::string::npos);
    // Each death came after two HP refreshes (property 29) of that wolf: 700, then 200.
    std::multiset<uint32_t> hpValues;
    for (const std::string& refresh : ClientRecords(server, 4, 24))
        if (refresh.size() == 17 && refresh[6] == 2 && U16(refresh, 7) == 29)
            hpValues.insert(U32(refresh, 9));
    EXPECT_EQ(hpValues.count(700u), 3u);
    EXPECT_EQ(hpValues.count(200u), 3u);
    EXPECT_NE(server.Output().find("npc died 1 False 65535"), std::string::npos) << server.Output();
    // Dead wolves are off the map: no script pass gets them again.
    EXPECT_EQ(CountText(server.Output(), "npc died 1 "), 1u);
}

TEST(NPCs, NPCsLeaveAndReenterThePlayersSightAsThePlayerMoves) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npcsee"));
    const int pool = LogIn(server, 2, 0x22, SavedBody(802, "Tam"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x22, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return ClientRecords(server, 4, 6).size() >= 3; })) << server.OutputAndLog();
    // The far corner of the map is out of every wolf's zone range: all three leave the sight.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x22, kKindClient, MoveBytes(10, 12, 38, 2)));
    ASSERT_TRUE(server.WaitUntil([&] { return Disappeared(server).size() >= 3; })) << server.OutputAndLog();
    EXPECT_EQ(Disappeared(server), (std::multiset<uint32_t>{1, 2, 3}));
    // Back beside them, they appear again, alive and where they stood.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x22, kKindClient, MoveBytes(38, 2, 10, 12)));
    ASSERT_TRUE(server.WaitUntil([&] { return ClientRecords(server, 4, 6).size() >= 6; })) << server.OutputAndLog();
    const std::vector<std::string> appear = ClientRecords(server, 4, 6);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(appear[i + 3].substr(2, 8), appear[i].substr(2, 8)) << "id and type";
        EXPECT_EQ(appear[i + 3].substr(26), appear[i].substr(26)) << "level, position and speed";
    }
}

TEST(NPCs, ADeadWolfsDropLiesOnTheGroundAndOnlyItsOwnerPicksItUp) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npc ground"));
    const int owner = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    const int other = LogIn(server, 5, 0x55, SavedBody(802, "Tam"));
    ASSERT_GE(owner, 0) << server.Log();
    ASSERT_GE(other, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindBalance, Bytes({5})));
    ASSERT_TRUE(SendToPlayer(server, other, 0x55, kKindBalance, Bytes({5})));

    // Each wolf drops herbs as it dies; both players find them with their next sight refresh.
    ASSERT_TRUE(server.WaitUntil(
        [&] { return RecordsTo(server, 3, 7, 1).size() >= 3 && RecordsTo(server, 5, 7, 1).size() >= 3; },
        ServerHarness::Ms(40000)))
        << server.OutputAndLog();
    std::map<uint16_t, std::string> drops;
    for (const std::string& drop : RecordsTo(server, 3, 7, 1)) {
        ASSERT_EQ(drop.size(), 32u + 6u) << "fixed part and the six bytes of user data";
        const uint16_t id = U16(drop, 3);
        EXPECT_EQ(static_cast<uint8_t>(drop[2]), 0) << "found by the viewer's refresh, not at the fall";
        EXPECT_EQ(U32(drop, 5), 3001u);                // the herbs
        EXPECT_EQ(static_cast<uint8_t>(drop[13]), 1);  // owned by a player
        EXPECT_EQ(U32(drop, 14), 801u);                // the lowest id that saw the wolf
        EXPECT_GT(U32(drop, 18), 500000u);             // still protected
        EXPECT_LE(U32(drop, 18), 600000u);
        EXPECT_EQ(U16(drop, 30), 6);
        const uint32_t wolf = U32(drop, 22);
        EXPECT_EQ(drop.substr(32), std::string("loot\0", 5) + std::to_string(wolf));
        const std::string line = "ground drop " + std::to_string(id) + " 3 801 " +
                                 std::to_string(U16(drop, 9)) + " " + std::to_string(U16(drop, 11));
        EXPECT_NE(server.Output().find(line), std::string::npos) << line << "\n" << server.Output();
        drops[id] = drop;
    }
    ASSERT_EQ(drops.size(), 3u);
    // The views' edges on the first drop: no item no drop, data refused past 256 bytes or past the bytes
    // given, owner type kept to 8 bits, nothing outside the lists, and a second drop that disappears.
    EXPECT_NE(server.Output().find("ground views True True False False True False 600000 44 True True 2 True "
                                   "b'' 2 True 1 RuntimeError"),
              std::string::npos)
        << server.Output();
    EXPECT_EQ(drops.begin()->first, 1) << "ground-item ids are pool positions + 1";
    const uint16_t first = drops.begin()->first;

    // The other player is refused: told so, and the herbs stay where they are.
    ASSERT_TRUE(SendToPlayer(server, other, 0x55, kKindClient, PickUpBytes(first)));
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 5, 7, 19).empty(); }))
        << server.OutputAndLog();
    EXPECT_EQ(RecordsTo(server, 5, 7, 19)[0], Bytes({7, 19, static_cast<uint8_t>(first), 0, 0, 0, 1}));
    EXPECT_NE(server.Output().find("ground refused 802 " + std::to_string(first)), std::string::npos);

    // The owner takes them: its item pack's first slot gets them, both see the pickup, then they go.
    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindClient, PickUpBytes(first)));
    ASSERT_TRUE(server.WaitUntil([&] {
        return !RecordsTo(server, 3, 7, 2).empty() && !RecordsTo(server, 5, 7, 2).empty();
    })) << server.OutputAndLog();
    EXPECT_EQ(RecordsTo(server, 5, 7, 3), RecordsTo(server, 3, 7, 3)) << "the other player sees the pickup";
    ASSERT_EQ(RecordsTo(server, 3, 7, 3).size(), 1u);
    const std::string pickup = RecordsTo(server, 3, 7, 3)[0];
    ASSERT_EQ(pickup.size(), 10u);
    EXPECT_EQ(U32(pickup, 2), 801u);
    EXPECT_EQ(U32(pickup, 6), first);
    for (uint32_t viewer : {3u, 5u}) {
        const std::string gone = RecordsTo(server, viewer, 7, 2)[0];
        EXPECT_EQ(gone, Bytes({7, 2, 1, 0, static_cast<uint8_t>(first), 0})) << viewer;
    }
    const std::vector<std::string> slots = RecordsTo(server, 3, 7, 4);
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots.back().substr(0, 4), Bytes({7, 4, 2, 0})) << "item pack, slot 0";
    EXPECT_EQ(U32(slots.back(), 4), 3001u);
    EXPECT_TRUE(RecordsTo(server, 5, 7, 4).empty());
    const std::string picked = "ground picked 801 " + std::to_string(first) + " 3001 True 2";
    EXPECT_NE(server.Output().find(picked), std::string::npos) << server.Output();
}

namespace {
// Whether a player was shown that summon (4/8) as that owner's.
bool SummonShown(ServerHarness& server, uint16_t index, uint32_t ownerID, uint32_t summonID) {
    for (const std::string& appear : RecordsTo(server, index, 4, 8))
        if (appear.size() >= 40 && U32(appear, 2) == ownerID && U32(appear, 7) == summonID)
            return true;
    return false;
}
} // namespace

// A script summons a wolf and an escort truck beside each player as it logs in: the owner and the
// player beside it are shown the wolf as that owner's summon and the truck as a truck; when the owner
// logs out its summon dies before the other's eyes and leaves the copy.
TEST(NPCs, APlayersSummonAppearsBesideItAndEndsWhenItsOwnerLogsOut) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "summon"));
    const int owner = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    ASSERT_GE(owner, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindBalance, Bytes({5})));
    // The map's three wolves come first: the summon is the copy's fourth NPC, one step beside Wren.
    ASSERT_TRUE(server.WaitForText("summon made 801 4 801 12 None")) << server.OutputAndLog();
    // Its escort truck (id 8010) is listed in the all-copies index.
    EXPECT_TRUE(server.WaitForText("truck made 8010 801 500 cart")) << server.OutputAndLog();
    const uint32_t summonID = 4;
    ASSERT_TRUE(server.WaitUntil([&] { return SummonShown(server, 3, 801, summonID); }))
        << server.OutputAndLog();
    for (const std::string& appear : RecordsTo(server, 3, 4, 8)) {
        if (U32(appear, 7) != summonID)
            continue;
        EXPECT_EQ(U32(appear, 11), 5001u);
        EXPECT_EQ(U16(appear, 15), 11);
        EXPECT_EQ(U16(appear, 17), 12);
        EXPECT_EQ(U32(appear, 19), 1200u);
        EXPECT_EQ(U16(appear, 37), 12);
    }

    const int other = LogIn(server, 4, 0x44, SavedBody(802, "Hana", std::string(), 14));
    ASSERT_GE(other, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, other, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return SummonShown(server, 4, 801, summonID); }))
        << server.OutputAndLog();
    // Wren's truck comes into Hana's sight as a truck (4/22) under its owner's id.
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const std::string& appear : RecordsTo(server, 4, 4, 22))
            if (U32(appear, 2) == 8010u)
                return true;
        return false;
    })) << server.OutputAndLog();

    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const std::string& die : RecordsTo(server, 4, 6, 8))
            if (U32(die, 2) == summonID)
                return true;
        return false;
    })) << server.OutputAndLog();
    // Hana's own summon stays: only Wren's went.
    EXPECT_TRUE(server.WaitForText("summon made 802 ")) << server.OutputAndLog();
    for (const std::string& die : RecordsTo(server, 4, 6, 8))
        EXPECT_EQ(U32(die, 2), summonID);
}

// A script makes a player's summoned truck its truck and reports it: the GameServer receives the
// four records of the map server itself (no session, no player), with the state and the message cut
// to their low 8 bits.
TEST(NPCs, AScriptReportsAPlayersTruckToTheGameServer) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "summon truck"));
    const int owner = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    ASSERT_GE(owner, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("truck reported 8010")) << server.OutputAndLog();
    const uint8_t kKindGameServer = 6;
    // Truck 8010 (4A 1F) of owner 801 (21 03), country 4, named "cart", on map 1001 (E9 03).
    const struct {
        uint8_t sub;
        std::string bytes;
    } cases[] = {
        {1, Bytes({3, 1, 0x21, 3, 0, 0, 0, 4, 0x4A, 0x1F, 0, 0, 0xE9, 3, 0, 0, 4, 0}) + "cart"},
        {2, Bytes({3, 2, 0x4A, 0x1F, 0, 0, 0xE9, 3, 0, 0, 44})},
        {3, Bytes({3, 3, 0x4A, 0x1F, 0, 0, 2})},
        {5, Bytes({3, 5, 0x4A, 0x1F, 0, 0, 0xE9, 3, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sub));
        TestEnvelope found;
        const bool came = server.WaitUntil([&] {
            for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindGameServer))
                if (e.Payload == c.bytes) {
                    found = e;
                    return true;
                }
            return false;
        });
        std::string sent;
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindGameServer))
            if (e.Payload.size() >= 2 && e.Payload[0] == 3 && static_cast<uint8_t>(e.Payload[1]) == c.sub)
                sent += " " + std::to_string(e.Payload.size()) + " bytes";
        ASSERT_TRUE(came) << "3/" << static_cast<int>(c.sub) << " records sent:" << sent;
        EXPECT_EQ(found.SessionID, 0u);
        EXPECT_EQ(found.PlayerIndex, 0xFFFF);
    }
}

// A script has a wolf summon wolves: a count of 0 makes none, two are listed as its own, a fresh count
// replaces the list while the earlier summons stay in the copy, the wolf's view finds its own by place
// and by id, and the wolf's death (6/8 to the player who sees it) ends every summon it made.
TEST(NPCs, AnNPCsSummonsEndWithIt) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npcsee npcsummon"));
    const int player = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    ASSERT_GE(player, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, player, 0x33, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const std::string& die : RecordsTo(server, 3, 6, 8))
            if (U32(die, 2) == 1u)
                return true;
        return false;
    })) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("npc summons 1 False True 2 True True 1 3 0 0 own True True True True"))
        << server.OutputAndLog();
}

// Every NPC holds its type's skills, read through its view's skill manager: the map's three wolves
// (type 5001 names skills 101 and 201) and a summon whose type changes to one without skills and back,
// which holds the new type's skills only.
TEST(NPCs, AnNPCHoldsTheSkillsOfItsType) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npcskills"));
    const int player = LogIn(server, 3, 0x33, SavedBody(801, "Wren"));
    ASSERT_GE(player, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, player, 0x33, kKindBalance, Bytes({5})));
    const std::string wolf = "101:10,201:20";
    EXPECT_TRUE(server.WaitForText("npc skills " + wolf + " " + wolf + " " + wolf + " " + wolf + " - " + wolf + " 1"))
        << server.OutputAndLog();
}
