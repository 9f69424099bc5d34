// The bytes a viewing player's client receives when objects appear, move and leave.
#include "GameLogic/GameWorld/World/PlayerSend.h"
#include "Platform/Clock.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/GameWorld/World/Kit/Scene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// Drops the last character of HexDump's text, when there is one, so results compare equal to the
// expected strings, which end on a byte.
std::string Hex(const std::string& bytes) {
    std::string text = HexDump(bytes.data(), bytes.size());
    if (!text.empty())
        text.pop_back();
    return text;
}

// Each test starts with one player viewer, index 1 and id 100, standing at (20, 20); the other
// objects are placed within or far outside its sight.
struct RecordsFixture : ::testing::Test {
    Scene s;
    KitPlayer* viewer = nullptr;
    void SetUp() override { viewer = s.Player(1, 100, 20, 20); }
    // Tests fix the clock with SetClockOverride; clearing it here keeps a fixed time from leaking
    // into the next test.
    void TearDown() override { ClearClockOverride(); }
    // Turns every record the viewer's client was sent, in sending order, into hex text for
    // comparison.
    std::vector<std::string> SentHex() {
        std::vector<std::string> out;
        for (const auto& bytes : viewer->Sent)
            out.push_back(Hex(bytes));
        return out;
    }
    // An ordinary NPC at index 5 with id 1001, two tiles east and one south of the viewer, with
    // every field its appearance record carries set to a distinct value.
    KitNPC* Goblin() {
        KitNPC* npc = s.NPC(5, 1001, 22, 21);
        npc->NPCTypeID = 2002;
        npc->HP = 300;
        npc->MaxHP = 500;
        npc->MaxHPEx = 1;
        npc->Level = 12;
        npc->Speed = 400;
        return npc;
    }
};

const char kGoblinAppear[] =
    "04 06 E9 03 00 00 D2 07 00 00 2C 01 00 00 00 00 00 00 F4 01 00 00 01 00 00 00 0C 00 16 00 "
    "15 00 90 01";
} // namespace

// Speed 400 moves the NPC one tile in 400 ticks: started at 10000 and updated at 10400, it has
// gone from x 22 to 23, as the assertion checks.
TEST_F(RecordsFixture, NPCAppearsThenReportsItsMoves) {
    KitNPC* npc = Goblin();
    viewer->RefreshView();
    EXPECT_EQ(SentHex(), std::vector<std::string>{kGoblinAppear});
    EXPECT_TRUE(npc->SeenByPlayer);

    SetClockOverride(10000);
    npc->SetCurMoveType(1);
    ASSERT_TRUE(npc->Move(25, 21));
    npc->UpdatePos(10400);
    ASSERT_EQ(npc->GetPosX(), 23);
    // Clearing the sent list before each refresh leaves only that refresh's records to compare.
    viewer->Sent.clear();
    viewer->RefreshView();
    // From the start of the move to its destination.
    EXPECT_EQ(SentHex(), std::vector<std::string>{"05 01 E9 03 00 00 02 01 90 01 16 00 15 00 19 00 15 00"});

    viewer->Sent.clear();
    // A further 400 ticks moves the NPC along the same path; because no new move was started, the
    // refresh has nothing to report.
    npc->UpdatePos(10800);
    viewer->RefreshView(); // the same move: nothing new
    EXPECT_TRUE(viewer->Sent.empty());
}

// Here the move begins before the viewer first sees the NPC, so one refresh sends both the
// appearance and the move record.
TEST_F(RecordsFixture, MovingNPCComingIntoSightAlsoSendsItsMoveFromWhereItIs) {
    KitNPC* npc = Goblin();
    SetClockOverride(10000);
    npc->SetCurMoveType(1);
    ASSERT_TRUE(npc->Move(25, 21));
    npc->UpdatePos(10400);
    npc->Action = 4;
    viewer->RefreshView();
    EXPECT_EQ(SentHex(),
              (std::vector<std::string>{
                  "04 06 E9 03 00 00 D2 07 00 00 2C 01 00 00 00 00 00 00 F4 01 00 00 01 00 00 00 0C 00 17 00 "
                  "15 00 90 01",
                  "05 01 E9 03 00 00 02 01 90 01 17 00 15 00 19 00 15 00"}));
    // With Action set to 4, that refresh also leaves exactly one appear warning, pairing the
    // overridden clock value 10000 with the NPC's id 1001.
    ASSERT_EQ(s.Env.AppearWarns.size(), 1u);
    EXPECT_EQ(s.Env.AppearWarns[0], std::make_pair(10000u, 1001));
}

// A summon with a player owner is sent with a different record head from an ordinary NPC, followed
// by a second record that the kit renders as "DETAIL:" and the id.
TEST_F(RecordsFixture, SummonOfAPlayerAppearsWithItsNameAndDetails) {
    KitPlayer* owner = s.Player(2, 200, 40, 40);
    KitNPC* summon = s.NPC(6, 2001, 21, 20, gnotSummon);
    summon->Owner = owner;
    summon->Country = 2;
    summon->NPCTypeID = 3001;
    summon->HP = 100;
    summon->MaxHP = 200;
    summon->Speed = 300;
    summon->Level = 5;
    summon->TypeName = "Wol";
    viewer->RefreshView();
    EXPECT_EQ(SentHex(), (std::vector<std::string>{
                             "04 08 C8 00 00 00 02 D1 07 00 00 B9 0B 00 00 15 00 14 00 64 00 00 00 "
                             "00 00 00 00 C8 00 00 00 00 00 00 00 2C 01 05 00 03 57 6F 6C",
                             Hex("DETAIL:2001")}));

    // Dead, it shows no details; without a player owner it is an ordinary NPC.
    Scene other;
    // A separate scene, so the first scene's records and objects play no part in these checks.
    KitPlayer* v2 = other.Player(1, 100, 20, 20);
    KitNPC* dead = other.NPC(6, 2001, 21, 20, gnotSummon);
    dead->Alive = false;
    dead->Owner = other.Player(2, 200, 40, 40);
    GameObj::NotifyObjAppear(v2, dead);
    ASSERT_EQ(v2->Sent.size(), 1u);
    // Only the head is compared: the dead summon still uses the summon head, but no detail record
    // follows.
    EXPECT_EQ(v2->Sent[0].substr(0, 2), std::string("\x04\x08", 2));
    KitNPC* wild = other.NPC(7, 2002, 21, 21, gnotSummon);
    v2->Sent.clear();
    GameObj::NotifyObjAppear(v2, wild);
    ASSERT_EQ(v2->Sent.size(), 1u);
    // An ownerless summon uses the same head as the ordinary NPC appearance in kGoblinAppear.
    EXPECT_EQ(v2->Sent[0].substr(0, 2), std::string("\x04\x06", 2));
}

TEST_F(RecordsFixture, TruckAppears) {
    KitTruck* truck = s.Truck(8, 0x0A0B0C0D, 21, 22);
    truck->NPCTypeID = 7;
    truck->RefreshValue = 0x1234;
    truck->HP = 9;
    truck->Country = 3;
    truck->Name = "Cart";
    truck->Speed = 500;
    truck->OwnerID = 100;
    viewer->RefreshView();
    EXPECT_EQ(SentHex(),
              std::vector<std::string>{"04 16 0D 0C 0B 0A 07 00 00 00 34 12 09 00 00 00 00 00 00 00 00 00 01 "
                                       "15 00 16 00 03 04 00 43 61 72 74 F4 01 64 00 00 00"});
}

TEST_F(RecordsFixture, GroundItemAppearsWithItsUserData) {
    // The ground item sits one tile west and one south of the viewer, so the first refresh admits
    // it.
    KitMapItem* item = s.Item(9, 0x00012345, 19, 21);
    item->Info.Dropping = 1;
    item->Info.ItemID = 0x2345;
    item->Info.ItemTypeID = 0x01020304;
    item->Info.PosX = 19;
    item->Info.PosY = 21;
    item->Info.OwnerType = 1;
    item->Info.OwnerID = 100;
    item->Info.RemainTick = 60000;
    item->Info.DropObjID = 1001;
    item->Info.DropTick = 0x11223344;
    // Two bytes of user data, the first of them zero; building the string with an explicit length
    // keeps that zero byte in it.
    item->Info.UserData = std::string("\x00\x7F", 2);
    viewer->RefreshView();
    EXPECT_EQ(SentHex(),
              std::vector<std::string>{"07 01 01 45 23 04 03 02 01 13 00 15 00 01 64 00 00 00 60 EA 00 00 E9 "
                                       "03 00 00 44 33 22 11 02 00 00 7F"});

    // Gone from sight: its id in 16 bits.
    item->ChangePos(60, 60);
    // Moving the item to (60, 60) takes it out of sight, so the next refresh sends a disappearance
    // record for it.
    viewer->Sent.clear();
    viewer->RefreshView();
    EXPECT_EQ(SentHex(), std::vector<std::string>{"07 02 01 00 45 23"});
}

TEST_F(RecordsFixture, PlayerAndPetAppearWithTheirOwnRecords) {
    KitPlayer* other = s.Player(2, 200, 21, 21);
    // A player's appearance is sent as its AreaInfo bytes, unchanged.
    other->AreaInfo = std::string("\x04\x02\xC8", 3);
    KitNPC* pet = s.NPC(10, 3003, 19, 19, gnotPet);
    KitPet petRecord;
    petRecord.Record = "PET";
    // Pet appearances come from the World's Pets map, keyed by the pet's id; the record here is
    // the kit's "PET" string.
    s.World->Pets[3003] = &petRecord;
    SetClockOverride(500);
    pet->Speed = 100;
    pet->SetCurMoveType(1);
    ASSERT_TRUE(pet->Move(10, 19)); // moving, but a pet's appearance is all that is sent
    viewer->RefreshView();
    // The other player was created before the pet, so its lower UID puts its record first.
    EXPECT_EQ(SentHex(), (std::vector<std::string>{"04 02 C8", "50 45 54"})); // in UID order
    // petRecord is a local, so its address must leave the map before the test returns.
    s.World->Pets.clear();
}

// One object of each kind goes out of sight at once; the expected records hold both players in a
// single batch, then the NPC, then the item.
TEST_F(RecordsFixture, DisappearanceIsBatchedPlayersFirst) {
    KitNPC* npc = s.NPC(5, 0x0301, 21, 21);
    KitMapItem* item = s.Item(9, 0x0402, 21, 22);
    KitPlayer* a = s.Player(2, 0x0501, 22, 22);
    KitPlayer* b = s.Player(3, 0x0502, 19, 19);
    viewer->RefreshView();
    for (GameObj* obj : std::vector<GameObj*>{npc, item, a, b})
        obj->ChangePos(60, 60);
    viewer->Sent.clear();
    viewer->RefreshView();
    EXPECT_EQ(SentHex(), (std::vector<std::string>{"04 05 02 01 05 00 00 02 05 00 00",
                                                   "04 07 01 00 01 03 00 00", "07 02 01 00 02 04"}));
}

// 300 players share a 10 by 10 block of tiles, three to a tile; for example i = 123 gives x = 21 +
// 3 = 24 and y = 21 + 12 % 10 = 23.
TEST_F(RecordsFixture, MoreThan255PlayersLeaveInSeveralRecords) {
    std::vector<KitPlayer*> crowd;
    for (int i = 0; i < 300; ++i)
        crowd.push_back(s.Player(10 + i, 1000 + i, 21 + i % 10, 21 + i / 10 % 10));
    viewer->RefreshView();
    ASSERT_EQ(viewer->GetInSightObjCount(), 300);
    // (63, 63) is far outside the viewer's sight, so every player leaves in the same refresh.
    for (KitPlayer* p : crowd)
        p->ChangePos(63, 63);
    viewer->Sent.clear();
    viewer->RefreshView();
    ASSERT_EQ(viewer->Sent.size(), 2u);
    const std::string& first = viewer->Sent[0];
    const std::string& second = viewer->Sent[1];
    // The player batch has a 3-byte head whose last byte is the count, then 4 bytes per id; a
    // one-byte count holds at most 255 ids, so 300 split as 255 plus 45.
    ASSERT_EQ(first.size(), 3u + 4 * 255);
    EXPECT_EQ(static_cast<uint8_t>(first[2]), 255);
    ASSERT_EQ(second.size(), 3u + 4 * 45);
    EXPECT_EQ(static_cast<uint8_t>(second[2]), 45);
    // Every id exactly once.
    std::vector<uint32_t> ids;
    for (const std::string* rec : {&first, &second}) {
        // Ids start after the 3-byte head; the loop relies on ReadDWordAt moving the cursor
        // forward, as it has no other step.
        int cursor = 3;
        while (cursor < static_cast<int>(rec->size()))
            ids.push_back(ReadDWordAt(rec->data(), cursor));
    }
    // Sorting makes the check independent of which batch, and which place in it, each id landed
    // in.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(ids[static_cast<size_t>(i)], static_cast<uint32_t>(1000 + i));
}

// Each lookup failure is logged with the viewer's index in hex and its id, tab-separated, ahead of
// the message.
TEST_F(RecordsFixture, MissingObjectsAreLoggedAndNothingIsSent) {
    LogCapture log;
    KitNPC* npc = Goblin();
    // The NPC object still exists, but its manager no longer lists it under index 5.
    s.World->NPCs.erase(5);
    GameObj::NotifyObjAppear(viewer, npc);
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x1\t100\tGameObj::NotifyObjAppear, can't find NPC index = 5"));

    KitNPC* summon = s.NPC(6, 2001, 21, 20, gnotSummon);
    s.World->Summons.erase(2001);
    GameObj::NotifyObjAppear(viewer, summon);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "0x1\t100\tGameObj::NotifyObjAppear, can't find SummonNPC index = 6"));

    KitMapItem* item = s.Item(9, 900, 19, 21);
    // With ItemPresent false the map item is still listed; the log wording differs from the case
    // below, where the item is gone from the Items map.
    item->ItemPresent = false;
    GameObj::NotifyObjAppear(viewer, item);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "0x1\t100\tGameObj::NotifyObjAppear, can't find MapItem item index = 9"));
    s.World->Items.erase(9);
    GameObj::NotifyObjAppear(viewer, item);
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x1\t100\tGameObj::NotifyObjAppear, can't find MapItem index = 9"));

    KitPlayer* other = s.Player(2, 200, 21, 21);
    // Removing the target player from the player pool makes the appearance fail; the pool entry is
    // put back right after.
    s.Env.Players.erase(2);
    GameObj::NotifyObjAppear(viewer, other);
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x1\t100\tGameObj::SendSeeOther发送对象找不到 index = 2"));
    s.Env.Players[2] = other;
    EXPECT_TRUE(viewer->Sent.empty());

    // Now the viewer itself is missing from the pool, so sending fails on the viewer's side; the
    // NPC case shows the same failure is not tied to player targets.
    s.Env.Players.erase(1);
    GameObj::NotifyObjAppear(viewer, other);
    EXPECT_TRUE(
        log.Has(LogLevel::Error, "0x1\t100\tthisPlayer PlayerSendDataToClient发送对象找不到 index = 1"));
    s.World->NPCs[5] = npc;
    GameObj::NotifyObjAppear(viewer, npc);
    EXPECT_TRUE(log.Has(LogLevel::Error, "PlayerSendDataToClient发送对象找不到 index = 1"));
    // Puts the viewer back so the scene ends with the pool as it began.
    s.Env.Players[1] = viewer;
}

namespace {
// A record as "what id": appearances, moves and disappearance batches with their ids.
std::string Summary(const std::string& r) {
    // Little-endian readers: u16 joins two bytes and u32 two u16 values, each starting at a byte
    // offset into the record.
    auto u8 = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(r[at])); };
    auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    auto hex = [](uint32_t v) {
        char text[16];
        std::snprintf(text, sizeof(text), "%X", v);
        return std::string(text);
    };
    // Player appearances are recognised by the "AREA" text that the tests put in AreaInfo.
    if (r.rfind("AREA", 0) == 0)
        return "player+ " + r.substr(4);
    const std::string head = Hex(r.substr(0, 2));
    if (head == "04 06")
        return "npc+ " + hex(u32(2));
    if (head == "07 01")
        return "item+ " + hex(u16(3));
    if (head == "05 01")
        return "move " + hex(u32(2));
    // Batch heads differ in layout: "04 05" has a one-byte count at offset 2 and ids from offset
    // 3, while "04 07" and "07 02" have a two-byte count and ids from offset 4; only "07 02" ids
    // are two bytes wide.
    std::string ids;
    if (head == "04 05")
        for (size_t i = 0, at = 3; i < u8(2); ++i, at += 4)
            ids += " " + hex(u32(at));
    else if (head == "04 07")
        for (size_t i = 0, at = 4; i < u16(2); ++i, at += 4)
            ids += " " + hex(u32(at));
    else if (head == "07 02")
        for (size_t i = 0, at = 4; i < u16(2); ++i, at += 2)
            ids += " " + hex(u16(at));
    else
        return "? " + Hex(r);
    const char* what = head == "04 05" ? "players-" : head == "04 07" ? "npcs-" : "items-";
    return what + ids;
}
} // namespace

// Within one refresh the records leave in a fixed order, whatever the scan met first: the org
// method sends the appearances (in UID order), then the moves of what stayed (in UID order), then
// the disappearances; the set method sends the moves first, then the appearances, then the
// disappearances. Disappearances go players, NPCs, items, each in UID order.
TEST(SightRecordOrder, OneRefreshSendsItsRecordsInAFixedOrder) {
    // Set and Spread are passed to SetViewSettings as the method's two flags; Second lists the
    // expected summaries of the second refresh.
    const struct {
        const char* Name;
        bool Set, Spread;
        std::vector<std::string> Second;
    } methods[] = {
        {"org zone", false, false,
         {"npc+ 606", "player+ 771", "item+ A0A", "move 808", "move B0B", "players- 202", "npcs- 505",
          "items- 909"}},
        {"org spread", false, true,
         {"npc+ 606", "player+ 771", "item+ A0A", "move 808", "move B0B", "players- 202", "npcs- 505",
          "items- 909"}},
        {"set zone", true, false,
         {"move 808", "move B0B", "npc+ 606", "player+ 771", "item+ A0A", "players- 202", "npcs- 505",
          "items- 909"}},
        {"set spread", true, true,
         {"move 808", "move B0B", "npc+ 606", "player+ 771", "item+ A0A", "players- 202", "npcs- 505",
          "items- 909"}},
    };
    for (const auto& method : methods) {
        SCOPED_TRACE(method.Name);
        Scene s;
        // Vision fix off and a player limit of 100, well above the four players in this scene.
        s.Env.SetViewSettings(method.Set, method.Spread, false, 100);
        KitPlayer* viewer = s.Player(1, 100, 20, 20);
        // Made in this order, so UIDs ascend down the list; ids and indexes do not follow them.
        KitNPC* npcLeaves = s.NPC(5, 0x505, 22, 20);
        KitNPC* npcComes = s.NPC(6, 0x606, 60, 60);
        KitMapItem* itemStays = s.Item(7, 0x707, 21, 21);
        KitPlayer* playerLeaves = s.Player(2, 0x202, 19, 19);
        KitNPC* npcMoves = s.NPC(8, 0x808, 18, 20);
        KitPlayer* playerComes = s.Player(3, 0x303, 60, 61);
        KitMapItem* itemLeaves = s.Item(9, 0x909, 20, 22);
        KitMapItem* itemComes = s.Item(10, 0xA0A, 61, 60);
        KitPlayer* playerStays = s.Player(4, 0x404, 21, 19);
        KitNPC* npcMovesToo = s.NPC(11, 0xB0B, 22, 22);
        // Item summaries print the 16-bit ItemID, so giving each item its id lets the summary name
        // it.
        for (KitMapItem* item : {itemStays, itemLeaves, itemComes})
            item->Info.ItemID = static_cast<uint16_t>(item->GetID());
        for (KitPlayer* p : {playerLeaves, playerComes, playerStays})
            p->AreaInfo = "AREA" + std::to_string(p->GetID());

        viewer->RefreshView();
        std::vector<std::string> first;
        for (const auto& r : viewer->Sent)
            first.push_back(Summary(r));
        // Player appearances carry the kit's record, "AREA" and the id in decimal.
        EXPECT_EQ(first, (std::vector<std::string>{"npc+ 505", "item+ 707", "player+ 514", "npc+ 808",
                                                   "item+ 909", "player+ 1028", "npc+ B0B"}));

        // Each leaver goes far away and each newcomer lands within a few tiles of the viewer, so
        // one refresh sees every kind of change.
        npcLeaves->ChangePos(60, 62);
        playerLeaves->ChangePos(62, 60);
        itemLeaves->ChangePos(62, 62);
        npcComes->ChangePos(23, 21);
        playerComes->ChangePos(17, 21);
        itemComes->ChangePos(19, 22);
        SetClockOverride(10000);
        for (KitNPC* npc : {npcMoves, npcMovesToo}) {
            npc->Speed = 400;
            npc->SetCurMoveType(1);
        }
        // Both movers start a move at 10000 and are updated at 10400, which is one tile at speed
        // 400; both stay in sight, so they report moves instead of appearing.
        ASSERT_TRUE(npcMoves->Move(18, 24));
        ASSERT_TRUE(npcMovesToo->Move(25, 22));
        npcMoves->UpdatePos(10400);
        npcMovesToo->UpdatePos(10400);
        viewer->Sent.clear();
        viewer->RefreshView();
        std::vector<std::string> second;
        for (const auto& r : viewer->Sent)
            second.push_back(Summary(r));
        EXPECT_EQ(second, method.Second);
        // This test has no fixture, so each pass clears the clock override itself.
        ClearClockOverride();
    }
}
