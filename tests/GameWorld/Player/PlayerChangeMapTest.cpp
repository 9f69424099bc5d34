// The change-of-map request a player sends the balance server: the target and line it picks from the
// map list, and the requests it refuses to send.
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {
uint32_t DWordAt(const std::string& s, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + offset, 4);
    return v;
}

tagVornMapFile MapFile(uint32_t mapID, uint32_t dataMapID, uint32_t copies) {
    tagVornMapFile m{};
    m.MapID = mapID;
    m.DataMapID = dataMapID;
    m.CopyCount = copies;
    return m;
}

// Map 700 (data map 70, 3 copies) is served for its lines by map record 701 with 2 copies; map 800
// names data map 80, which the list does not hold; map 900's data map 90 has no copies. The player
// stands in copy 1 of real map 10, whose copy 1 is client line 1.
struct ChangeMapScene {
    ChangeMapScene() {
        scene.Env.MapFilesByID[700] = MapFile(700, 70, 3);
        scene.Env.MapFilesByID[800] = MapFile(800, 80, 1);
        scene.Env.MapFilesByID[900] = MapFile(900, 90, 0);
        scene.Data.MapFiles[90] = MapFile(900, 90, 0);
        scene.Data.MapFiles[70] = MapFile(701, 70, 2);
        scene.Env.MapCopyEntries[70] = {{701, 0}, {701, 1}};
        scene.Env.RealMapID = 10;
        scene.Env.Tick = 4242;
        scene.Env.MapLineNos[{10, 1}] = 1;
        player = scene.Login(0x01020304, 10, 10);
        player->GetDBPlayer()->MapID = 10;
        player->GetDBPlayer()->TeamID = 0x0A0B0C0D;
        player->SetCopyMapID(1);
        player->SetFamilyID(0x11223344);
        player->SetCountry(5);
        scene.Net.Sent.clear();
    }
    PlayerScene scene;
    Player* player;
};
} // namespace

TEST(PlayerChangeMap, TheRequestCarriesThePlayerAndTheChosenTargetAndLine) {
    ChangeMapScene s;
    s.scene.Env.RandomSource = [](int bound) { return bound - 1; };
    s.player->ResetWorldPosReq(700, 0x1234, 0x5678, 0x1FF, 1, "go", false);
    ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
    const SentEnvelope& sent = s.scene.Net.Sent[0];
    EXPECT_EQ(sent.Kind, 2);
    EXPECT_EQ(sent.SendFlag, 0);
    EXPECT_EQ(sent.PlayerIndex, 500);
    const std::string expected("\x0C"                 // type
                               "\xBC\x02\x00\x00"     // requested map 700
                               "\xBD\x02\x00\x00"     // target: the line's map record, 701
                               "\x34\x12\x00\x00"     // x
                               "\x78\x56\x00\x00"     // y
                               "\xFF"                 // change-map type, low byte
                               "\x01"                 // line index
                               "\x0D\x0C\x0B\x0A"     // team id
                               "\x00"                 // team level
                               "\x44\x33\x22\x11"     // family id
                               "\x05"                 // country
                               "\x02\x00"             // message length
                               "go",
                               33);
    EXPECT_EQ(sent.Payload, expected);
    EXPECT_EQ(s.player->GetResetWorldPosAskTick(), 4242u);
    EXPECT_TRUE(s.scene.Env.RandomBounds.empty());
}

TEST(PlayerChangeMap, TargetAndLineFollowTheLineIdAndKeepCopyMap) {
    const struct {
        const char* Name;
        int LineID;
        bool KeepCopyMap;
        int CopyMapID;
        uint32_t Target;
        uint8_t Line;
        std::vector<int> RandomBounds;
        const char* Warning; // a log line the request writes, or null
    } rows[] = {
        {"line in the list", 0, false, 1, 701, 0, {}, nullptr},
        // The line past the data map's two lines: a random one of them instead.
        {"line outside the list", 5, false, 1, 701, 1, {2}, "Player::ResetWorldPosReq fbID = 5 not found!"},
        // -1 is the player's own client line, line 1.
        {"client line", -1, false, 1, 701, 1, {}, nullptr},
        // -2: any copy of the requested map, served by that map itself.
        {"random copy", -2, false, 1, 700, 2, {3}, nullptr},
        // Keeping the copy names no target map; the line id is not looked at.
        {"keep copy", -7, true, 2, 0xFFFFFFFF, 2, {}, nullptr},
        // A copy the target does not have: a random one below its 3 copies.
        {"keep copy beyond the copies", 0, true, 3, 0xFFFFFFFF, 2, {3}, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        s.player->SetCopyMapID(row.CopyMapID);
        s.scene.Env.MapLineNos[{10, row.CopyMapID}] = 1;
        s.scene.Env.RandomSource = [](int bound) { return bound - 1; };
        LogCapture log;
        s.player->ResetWorldPosReq(700, 1, 2, 3, row.LineID, "", row.KeepCopyMap);
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        const std::string& payload = s.scene.Net.Sent[0].Payload;
        ASSERT_EQ(payload.size(), 31u);
        EXPECT_EQ(DWordAt(payload, 1), 700u);
        EXPECT_EQ(DWordAt(payload, 5), row.Target);
        EXPECT_EQ(static_cast<uint8_t>(payload[18]), row.Line);
        EXPECT_EQ(s.scene.Env.RandomBounds, row.RandomBounds);
        if (row.Warning != nullptr) {
            EXPECT_EQ(log.Count(row.Warning), 1);
        }
    }
}

// A data map served by two map servers: its lines run over the copies of both, and a line is sent
// to the map server that makes its copy.
TEST(PlayerChangeMap, ALineOfASecondMapServerOfTheDataMapGoesToThatServer) {
    const struct {
        const char* Name;
        int LineID;
        uint32_t Target;
        uint8_t Copy;
        std::vector<int> RandomBounds;
    } rows[] = {
        {"the first server's last copy", 1, 701, 1, {}},
        {"the second server's first copy", 2, 702, 0, {}},
        {"the second server's last copy", 4, 702, 2, {}},
        // Past the five lines: a random one of all five, here the last.
        {"past every line", 5, 702, 2, {5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        s.scene.Env.MapCopyEntries[70] = {{701, 0}, {701, 1}, {702, 0}, {702, 1}, {702, 2}};
        s.scene.Env.RandomSource = [](int bound) { return bound - 1; };
        s.player->ResetWorldPosReq(700, 1, 2, 3, row.LineID, "", false);
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        const std::string& payload = s.scene.Net.Sent[0].Payload;
        ASSERT_EQ(payload.size(), 31u);
        EXPECT_EQ(DWordAt(payload, 5), row.Target);
        EXPECT_EQ(static_cast<uint8_t>(payload[18]), row.Copy);
        EXPECT_EQ(s.scene.Env.RandomBounds, row.RandomBounds);
    }
}

TEST(PlayerChangeMap, RequestsThatCannotNameATargetSendNothing) {
    const struct {
        const char* Name;
        int MapID;
        int LineID;
        bool CanMoveAfter;
        const char* Line;
    } rows[] = {
        {"map not listed", 999, 0, true, "mapID 999 not found in MapID.txt"},
        {"data map missing", 800, 0, false, "Player::ResetWorldPosReq DataMapID = 80 not found!"},
        {"negative line id", 700, -3, false, "16909060 : Player::ResetWorldPos(700, 1, 2, -3) toFbID:-1"},
        // A data map that the list names but no map server makes a copy of: no line to pick.
        {"data map without copies", 900, 0, false, "Player::ResetWorldPosReq fbID = 0 not found!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        s.player->SetCanMove(false);
        LogCapture log;
        s.player->ResetWorldPosReq(row.MapID, 1, 2, 0, row.LineID, "msg", false);
        EXPECT_TRUE(s.scene.Net.Sent.empty());
        EXPECT_EQ(s.player->GetCanMove(), row.CanMoveAfter);
        EXPECT_EQ(log.Count(row.Line), 1);
        // The ask is stamped even when nothing goes out.
        EXPECT_EQ(s.player->GetResetWorldPosAskTick(), 4242u);
    }
}

namespace {
// A notify code (2/18) as the client reads it: the key, then each parameter as an integer.
std::string Notice(const std::string& key, const std::vector<int>& values = {}) {
    std::string out = {2, 18, static_cast<char>(key.size())};
    out += key;
    out += static_cast<char>(values.size());
    for (int v : values) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        out += '\0';
    }
    return out;
}

// A map-info row with an entry period and its two time points (value, hour, minute each).
KitMapInfo PeriodInfo(int period, std::array<int, 6> times, int fbType = 0) {
    KitMapInfo info;
    info.Values[2] = fbType;
    info.Values[4] = period;
    for (size_t i = 0; i < times.size(); ++i)
        info.Values[5 + i] = times[i];
    return info;
}
} // namespace

// The balance side refuses a change of map: the player is told why by a notice of the reason (for an
// entry period, of the target's period and times) and, on an ordinary map, leaves its event and may
// move again.
TEST(PlayerChangeMap, ARefusalTellsThePlayerWhyAndReleasesItOnAnOrdinaryMap) {
    const struct {
        const char* Name;
        int Reason;
        int MapID;
        const char* Text;
        std::string Notice; // empty: nothing is sent
        bool Released;
        const char* Line; // a log line the refusal writes, or null
    } rows[] = {
        {"no reason of its own", 1, 2001, "", Notice("ObjectMapNonentity"), true, nullptr},
        {"full", 2, 2001, "", Notice("CJ_DT_LoadMost"), true, nullptr},
        {"no space", 6, 2001, "", Notice("Join_Space_Lost"), true, nullptr},
        {"campaign", 7, 2001, "", Notice("Campaign_morwenn_0"), true, nullptr},
        {"closed", 8, 2001, "", Notice("FB_Close"), true, nullptr},
        {"the answer's text", 9, 2001, "Gate_Shut", Notice("Gate_Shut"), true, nullptr},
        {"a reason past the list", 10, 2001, "x", Notice("ObjectMapNonentity"), true, nullptr},
        {"daily period", 5, 2001, "", Notice("EnterMap_Lost_Day", {8, 30}), true, nullptr},
        {"daily period with a second time", 5, 2002, "",
         Notice("EnterMap_Lost_Day|EnterMap_Lost_Day01", {8, 30, 14, 45}), true, nullptr},
        {"weekly period with a second time", 5, 2003, "",
         Notice("EnterMap_Lost_Week|EnterMap_Lost_Week01", {3, 20, 0, 5, 21, 15}), true, nullptr},
        {"monthly period", 5, 2004, "", Notice("EnterMap_Lost_Month", {1, 2, 3}), true, nullptr},
        {"no period", 5, 2005, "", "", false,
         "Player::Notify_TargetMapServerCanotEnter mapid = 2005 Period == 0!"},
        {"a period of no kind", 5, 2006, "", Notice("ObjectMapNonentity"), true, nullptr},
        {"target without map information", 5, 2007, "", Notice("CJ_DT_LoadMost"), true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        KitMapData& data = s.scene.Data;
        data.MapInfos[10] = PeriodInfo(0, {});
        data.MapInfos[2001] = PeriodInfo(1, {1, 8, 30, 0, 0, 7});
        data.MapInfos[2002] = PeriodInfo(1, {1, 8, 30, 2, 14, 45});
        data.MapInfos[2003] = PeriodInfo(2, {3, 20, 0, 5, 21, 15});
        data.MapInfos[2004] = PeriodInfo(3, {1, 2, 3, 4, 0, 6});
        data.MapInfos[2005] = PeriodInfo(0, {1, 2, 3, 4, 5, 6});
        data.MapInfos[2006] = PeriodInfo(4, {1, 2, 3, 4, 5, 6});
        s.player->ChangeAction(GameDefine::paSit);
        s.player->SetCanMove(false);
        LogCapture log;
        s.player->Notify_TargetMapServerCanotEnter(row.MapID, row.Reason, row.Text);
        std::vector<std::string> sent;
        for (const SentEnvelope& e : s.scene.Net.Sent) {
            EXPECT_EQ(e.Kind, 1);
            sent.push_back(e.Payload);
        }
        EXPECT_EQ(sent, row.Notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.Notice});
        EXPECT_EQ(s.player->GetCanMove(), row.Released);
        EXPECT_EQ(s.player->GetPlayerAction(), row.Released ? GameDefine::paNull : GameDefine::paSit);
        if (row.Line != nullptr) {
            EXPECT_EQ(log.Count(row.Line), 1);
        }
    }
}

// The map the player stands on decides the release: an instance keeps the player in its event,
// and a map without information only logs.
TEST(PlayerChangeMap, ARefusalOnAnInstanceOrAnUnknownMapTellsButDoesNotRelease) {
    for (const bool instance : {true, false}) {
        SCOPED_TRACE(instance ? "instance" : "no map information");
        ChangeMapScene s;
        if (instance)
            s.scene.Data.MapInfos[10] = PeriodInfo(0, {}, 3);
        s.player->ChangeAction(GameDefine::paSit);
        s.player->SetCanMove(false);
        LogCapture log;
        s.player->Notify_TargetMapServerCanotEnter(2001, 8, "");
        ASSERT_EQ(s.scene.Net.Sent.size(), 1u);
        EXPECT_EQ(s.scene.Net.Sent[0].Payload, Notice("FB_Close"));
        EXPECT_FALSE(s.player->GetCanMove());
        EXPECT_EQ(s.player->GetPlayerAction(), GameDefine::paSit);
        EXPECT_EQ(log.Count("Player::Notify_TargetMapServerCanotEnter mapid = not found! 10"), instance ? 0 : 1);
    }
}

TEST(PlayerChangeMap, StopResetPosAndJumpSetTheMoveAndShowThePlaceToTheSight) {
    PlayerScene scene;
    Player* player = scene.Login(0x01020304, 10, 10);
    Player* watcher = scene.Login(9, 12, 10);
    scene.RefreshSights();
    player->SetSpeed(100);
    ASSERT_TRUE(player->Move(20, 10));
    ASSERT_TRUE(player->IsMoving());
    player->StopMove();
    EXPECT_FALSE(player->IsMoving());
    EXPECT_EQ(player->GetCurMoveType(), 2);

    ASSERT_TRUE(player->Move(20, 10));
    scene.Net.Sent.clear();
    player->ResetPos(15, 11, 0x0A0B0C0D);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_EQ(player->GetPosX(), 15);
    EXPECT_EQ(player->GetPosY(), 11);
    const std::string shown("\x04\x29\x04\x03\x02\x01\x01\x0F\x00\x0B\x00\x0D\x0C\x0B\x0A", 15);
    for (uint16_t index : {static_cast<uint16_t>(500 + player->GetIndex()),
                           static_cast<uint16_t>(500 + watcher->GetIndex())}) {
        const std::vector<SentEnvelope> sent = scene.Net.SentTo(index);
        ASSERT_EQ(sent.size(), 1u) << index;
        EXPECT_EQ(sent[0].Payload, shown);
    }

    // A failed move tells the player alone where it stands and where it was going, and stops it.
    ASSERT_TRUE(player->Move(20, 10));
    scene.Net.Sent.clear();
    player->MoveFail();
    EXPECT_FALSE(player->IsMoving());
    ASSERT_EQ(scene.Net.Sent.size(), 1u);
    EXPECT_EQ(scene.Net.Sent[0].PlayerIndex, 500 + player->GetIndex());
    EXPECT_EQ(scene.Net.Sent[0].Payload, std::string("\x05\x05\x0F\x00\x0B\x00\x14\x00\x0A\x00", 10));

    // A jump shows where it leaves from and lands, then moves the player there.
    scene.Net.Sent.clear();
    player->Jump(20, 12, 0x0102);
    EXPECT_TRUE(player->IsMoving());
    EXPECT_EQ(player->GetCurMoveType(), 4);
    EXPECT_EQ(player->GetDestPosX(), 20);
    EXPECT_EQ(player->GetDestPosY(), 12);
    const std::string jump("\x05\x06\x04\x03\x02\x01\x0F\x00\x0B\x00\x14\x00\x0C\x00\x02\x01", 16);
    for (uint16_t index : {static_cast<uint16_t>(500 + player->GetIndex()),
                           static_cast<uint16_t>(500 + watcher->GetIndex())}) {
        const std::vector<SentEnvelope> sent = scene.Net.SentTo(index);
        ASSERT_EQ(sent.size(), 1u) << index;
        EXPECT_EQ(sent[0].Payload, jump);
    }
}

TEST(PlayerChangeMap, TheRemapCarriesTheSaveAndThePlaceLeftAndThePlayerLeaves) {
    const struct {
        const char* Name;
        int FBType; // of the map left; an instance map sends on where the player entered it from
        uint16_t FromMapID, FromCopyMapID, FromPosX, FromPosY;
        uint32_t FromMapValue;
    } rows[] = {
        {"plain map", 0, 10, 1, 10, 10, 70},
        {"instance map", 1, 33, 4, 44, 55, 66},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        s.scene.Env.DataMapID = 70;
        s.scene.Data.MapInfos[10].Values[2] = row.FBType;
        s.scene.Env.MapFilesByID[900] = MapFile(900, 90, 1);
        s.player->SetFromMapID(33);
        s.player->SetFromCopyMapID(4);
        s.player->SetFromPosX(44);
        s.player->SetFromPosY(55);
        s.player->SetFromMapValue(66);
        s.player->AddChangeMapTakeCreateNPC(77, 3);
        s.player->SetPlayerChangeLine(1);
        s.player->SetPlayerChangeLine2(2);
        const std::string body = s.player->GetPackData();
        const int index = s.player->GetIndex();
        s.scene.Net.Sent.clear();

        s.player->SendChangeMapRemap(900, 2, 5, 6, 1);
        ASSERT_EQ(s.scene.Net.Sent.size(), 2u);
        // The client first learns where it goes: the data map of the target, and the place.
        EXPECT_EQ(s.scene.Net.Sent[0].Kind, 1);
        EXPECT_EQ(s.scene.Net.Sent[0].Payload, std::string("\x04\x01\x5A\x00\x00\x00\x05\x00\x06\x00", 10));
        const SentEnvelope& sent = s.scene.Net.Sent[1];
        EXPECT_EQ(sent.Kind, 2);
        EXPECT_EQ(sent.SendFlag, 1);
        ASSERT_EQ(sent.Payload[0], 4);
        tagMGPlayerRemap remap;
        ASSERT_NE(remap.ReadData(sent.Payload.data(), static_cast<int>(sent.Payload.size())), 0);
        EXPECT_EQ(remap.PlayerID, 0x01020304u);
        EXPECT_EQ(remap.SessionID, 1000u + static_cast<uint32_t>(index));
        EXPECT_EQ(remap.Index, 500u + static_cast<uint32_t>(index));
        EXPECT_EQ(remap.DestMapID, 900);
        EXPECT_EQ(remap.DestPosX, 5);
        EXPECT_EQ(remap.DestPosY, 6);
        EXPECT_EQ(remap.DestCopyMapID, 2);
        EXPECT_EQ(remap.FromMapID, row.FromMapID);
        EXPECT_EQ(remap.FromMapValue, row.FromMapValue);
        EXPECT_EQ(remap.FromCopyMapID, row.FromCopyMapID);
        EXPECT_EQ(remap.FromPosX, row.FromPosX);
        EXPECT_EQ(remap.FromPosY, row.FromPosY);
        EXPECT_EQ(remap.FromLineID, 1);
        EXPECT_TRUE(std::string(remap.Data.begin(), remap.Data.end()) == body);
        EXPECT_EQ(remap.CRC, Crc32Update(0, body.data(), static_cast<uint32_t>(body.size())));
        EXPECT_EQ(remap.Acc.size(), 381u);
        // The player has no truck of its own: none goes, whatever the take-truck flag says.
        EXPECT_EQ(remap.TruckCount, 0);
        ASSERT_EQ(remap.NPCs.size(), 1u);
        EXPECT_EQ(remap.NPCs[0].NPCID, 77u);
        EXPECT_EQ(remap.NPCs[0].Count, 3);
        EXPECT_EQ(remap.PlayerChangeLine, 1);
        EXPECT_EQ(remap.ChangeLineState, 2);
        EXPECT_EQ(s.scene.Env.DeletedPlayers, std::vector<int>{index});
        EXPECT_EQ(s.player->GetIsLoginOff(), 1);
        EXPECT_EQ(s.player->GetPlayerChangeLine(), 0);
        EXPECT_EQ(s.player->GetPlayerChangeLine2(), 0);
    }
}

TEST(PlayerChangeMap, ARemapThatCannotLeaveKeepsThePlayer) {
    const struct {
        const char* Name;
        bool MapInfo;
        bool Linked;
        const char* Line;
    } rows[] = {
        {"no map information", false, true, "curPlayer 16909060 curPlayer->GetMapID() Error = 0"},
        {"no link", true, false, "Player::SendChangeMapRemap PlayerId = 16909060: the remap was not sent"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        s.scene.Env.MapFilesByID[900] = MapFile(900, 90, 1);
        if (row.MapInfo)
            s.scene.Data.MapInfos[10] = KitMapInfo();
        if (!row.Linked)
            s.player->SetIndexInGameServer(-1);
        LogCapture log;
        s.player->SendChangeMapRemap(900, 0, 5, 6, 0);
        for (const SentEnvelope& e : s.scene.Net.Sent)
            EXPECT_NE(e.Kind, 2);
        EXPECT_TRUE(s.scene.Env.DeletedPlayers.empty());
        EXPECT_EQ(s.player->GetIsLoginOff(), 0);
        EXPECT_EQ(log.Count(row.Line), 1);
    }
}

// A player's summon across its owner's life: a logout ends it, a death keeps it, a change of map
// carries it in the remap and ends it here once the player is gone. An ended summon is out of the
// copy's registry and names no owner, and its owner lists it no more.
TEST(PlayerChangeMap, SummonsEndWithTheirOwnersLogoutGoAlongOnAChangeOfMapAndOutliveADeath) {
    enum Event { Logout, Death, ChangeMap };
    const struct {
        const char* Name;
        Event What;
        bool Ends;
        size_t Carried;
    } rows[] = {
        {"logout", Logout, true, 0},
        {"death", Death, false, 0},
        {"change of map", ChangeMap, true, 1},
    };
    UseFixtureGameData();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        NPCManager npcs;
        npcs.SetWorldCopy(s.scene.World.get());
        s.scene.World->NPCRegistry = &npcs;
        s.scene.Env.DataMapID = 70;
        s.scene.Data.MapInfos[10].Values[2] = 0;
        s.scene.Env.MapFilesByID[900] = MapFile(900, 90, 1);
        s.player->SetSightLevel(3);

        SummonNPC* summon = s.player->SummonNewNPC();
        ASSERT_NE(summon, nullptr);
        ASSERT_TRUE(summon->SetNPCTypeID(5001));
        summon->Reborn(11, 10, false);
        summon->SetBornTime(4000);
        summon->SetLastTime(1000);
        const int id = summon->GetID();
        EXPECT_EQ(id, 1);
        EXPECT_EQ(summon->GetOwner(), s.player);
        EXPECT_EQ(summon->GetOwnerID(), 0x01020304);
        EXPECT_EQ(summon->GetSightLevel(), 3);
        EXPECT_EQ(s.player->FindSummonByID(id), summon);
        EXPECT_EQ(npcs.FindSummonNPCByID(id), summon);
        EXPECT_NE(summon->GetZone(), nullptr);

        tagMGPlayerRemap remap;
        switch (row.What) {
        case Logout:
            s.scene.Logout(s.player);
            break;
        case Death:
            s.player->SetDead(1, 2);
            break;
        case ChangeMap: {
            s.scene.Net.Sent.clear();
            s.player->SendChangeMapRemap(900, 2, 5, 6, 0);
            ASSERT_EQ(s.scene.Net.Sent.size(), 2u);
            const std::string& sent = s.scene.Net.Sent[1].Payload;
            ASSERT_NE(remap.ReadData(sent.data(), static_cast<int>(sent.size())), 0);
            // The remap has the world manager take the player off: its clear ends what it owned.
            EXPECT_EQ(s.scene.Online.size(), 0u);
            break;
        }
        }
        ASSERT_EQ(remap.Summons.size(), row.Carried);
        if (row.Carried != 0) {
            const tagMGSummonChangeMap& carried = remap.Summons[0];
            EXPECT_EQ(carried.ObjID, 1u);
            EXPECT_EQ(carried.NPCID, 5001u);
            EXPECT_EQ(carried.LV, 12u);
            EXPECT_EQ(carried.HP, 1200u);
            EXPECT_EQ(carried.RemainTime, 4000u + 1000u - 4242u); // born + life - now
        }
        if (row.Ends) {
            EXPECT_TRUE(summon->IsEmpty());
            EXPECT_EQ(summon->GetOwner(), nullptr);
            EXPECT_EQ(summon->GetZone(), nullptr);
            EXPECT_EQ(npcs.GetSummonNPCCount(), 0);
            EXPECT_EQ(npcs.FindNPCByID(id), nullptr);
            EXPECT_EQ(s.player->GetSummonCount(), 0);
            // The pool hands the same object out again, under the same id.
            EXPECT_EQ(npcs.AddPlayerSummonNPC(), summon);
            EXPECT_EQ(summon->GetID(), id);
        } else {
            EXPECT_EQ(summon->GetOwner(), s.player);
            EXPECT_TRUE(summon->IsAlive());
            EXPECT_EQ(s.player->FindSummonByID(id), summon);
            EXPECT_EQ(npcs.FindSummonNPCByID(id), summon);
        }
        s.scene.World->NPCRegistry = nullptr;
        // Whatever is left ends before the registry goes.
        s.player->EndSummons();
    }
}

// A summon a script handed to another player is that player's: its first owner's change of map leaves
// it here with its holder, and one that ended while handed on (its id back to 0, still listed by the
// first owner) is only dropped from the list when the first owner goes.
TEST(PlayerChangeMap, ASummonHandedToAnotherPlayerStaysWithItsHolder) {
    UseFixtureGameData();
    ChangeMapScene s;
    NPCManager npcs;
    npcs.SetWorldCopy(s.scene.World.get());
    s.scene.World->NPCRegistry = &npcs;
    s.scene.Env.DataMapID = 70;
    s.scene.Data.MapInfos[10].Values[2] = 0;
    s.scene.Env.MapFilesByID[900] = MapFile(900, 90, 1);
    Player* holder = s.scene.Login(77, 12, 10);
    std::vector<SummonNPC*> made;
    for (int i = 0; i < 3; ++i) {
        SummonNPC* summon = s.player->SummonNewNPC();
        ASSERT_NE(summon, nullptr);
        ASSERT_TRUE(summon->SetNPCTypeID(5001));
        summon->Reborn(11 + i, 10, false);
        made.push_back(summon);
    }
    SummonNPC* own = made[0];
    SummonNPC* handed = made[1];
    SummonNPC* ended = made[2];
    handed->SetOwner(holder);
    ended->SetOwner(holder);
    ended->SetDead(0, 0, 0);
    ASSERT_TRUE(ended->IsEmpty());
    ASSERT_EQ(s.player->GetSummonCount(), 3);

    s.scene.Net.Sent.clear();
    s.player->SendChangeMapRemap(900, 2, 5, 6, 0);
    ASSERT_EQ(s.scene.Net.Sent.size(), 2u);
    tagMGPlayerRemap remap;
    const std::string& sent = s.scene.Net.Sent[1].Payload;
    ASSERT_NE(remap.ReadData(sent.data(), static_cast<int>(sent.size())), 0);
    ASSERT_EQ(remap.Summons.size(), 1u);
    EXPECT_EQ(remap.Summons[0].ObjID, 1u);
    EXPECT_EQ(s.scene.Online.size(), 1u); // the player left; its holder stays
    EXPECT_TRUE(own->IsEmpty());
    EXPECT_EQ(s.player->GetSummonCount(), 0);
    EXPECT_EQ(handed->GetOwner(), holder);
    EXPECT_EQ(npcs.FindSummonNPCByID(2), handed);
    EXPECT_TRUE(ended->IsEmpty());
    EXPECT_EQ(npcs.GetSummonNPCCount(), 1);
    s.scene.World->NPCRegistry = nullptr;
    handed->SetOwner(nullptr);
}

TEST(PlayerChangeMap, ACopyWithoutAnNPCRegistryMakesNoSummon) {
    LogCapture log;
    ChangeMapScene s;
    EXPECT_EQ(s.player->SummonNewNPC(), nullptr);
    EXPECT_EQ(s.player->GetSummonCount(), 0);
    EXPECT_EQ(log.Count("Player::SummonNewNPC PlayerId = 16909060: no summon was made"), 1);
}

// After a change-map login the summons the remap brought stand beside the player again: their type,
// level, AI type and HP as they left, the life they had left counted from now, their buffs started
// again; a buff of a kind the summon keeps no manager for is logged and left out.
TEST(PlayerChangeMap, ArrivalMakesTheCarriedSummonsAgainBesideThePlayer) {
    UseFixtureGameData();
    ChangeMapScene s;
    NPCManager npcs;
    npcs.SetWorldCopy(s.scene.World.get());
    s.scene.World->NPCRegistry = &npcs;
    tagMGPlayerRemap remap;
    tagMGSummonChangeMap carried;
    carried.ObjID = 9;
    carried.NPCID = 5001;
    carried.AIType = 3;
    carried.LV = 20;
    carried.HP = 700;
    carried.RemainTime = 5000;
    tagMGSummonBuff kept;
    kept.BuffType = 2;
    kept.SkillID = 101;
    kept.RemainTime = 800;
    kept.Value = 33;
    kept.OwnerID = 0x01020304;
    kept.OwnerType = 1;
    tagMGSummonBuff lost = kept;
    lost.BuffType = 4;
    carried.Buffs = {kept, lost};
    carried.BuffCount = 2;
    remap.Summons = {carried};
    remap.SummonCount = 1;
    s.player->SetChangeMapData(remap);
    s.scene.Net.Sent.clear();
    LogCapture log;

    s.player->InitChangeMapPlayerSummonInfo();
    ASSERT_EQ(s.player->GetSummonCount(), 1);
    auto* summon = dynamic_cast<SummonNPC*>(s.player->GetSummonNPCAt(0));
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->GetOwner(), s.player);
    EXPECT_EQ(summon->GetNPCID(), 5001);
    EXPECT_EQ(summon->GetLV(), 20);
    EXPECT_EQ(summon->GetAIType(), 3);
    EXPECT_EQ(summon->GetCountry(), 5);
    EXPECT_EQ(summon->GetHP(), 700u);
    EXPECT_EQ(summon->GetPosX(), 10);
    EXPECT_EQ(summon->GetPosY(), 10);
    EXPECT_EQ(summon->GetBornTime(), 4242u);
    EXPECT_EQ(summon->GetLastTime(), 5000u);
    EXPECT_EQ(summon->GetNPCAngry()->GetAngryCount(), 6);
    CBuffStateManager* debuffs = summon->GetBuffManager(2);
    ASSERT_EQ(debuffs->GetBuffCount(), 1);
    EXPECT_EQ(debuffs->GetBuff(0)->GetValue(), 33);
    EXPECT_EQ(debuffs->GetBuff(0)->GetRemainTime(), 800);
    EXPECT_EQ(debuffs->GetBuff(0)->GetOwnerID(), 0x01020304);
    EXPECT_EQ(log.Count("Player::InitChangeMapPlayerSummonInfo buf type = 4 not found!"), 1);
    // The client first learns its line (code 77).
    ASSERT_FALSE(s.scene.Net.Sent.empty());
    EXPECT_EQ(s.scene.Net.Sent[0].Payload.substr(0, 2), std::string("\x04\x18", 2));
    EXPECT_EQ(DWordAt(s.scene.Net.Sent[0].Payload, 7) & 0xFFFF, 77u);
    EXPECT_EQ(DWordAt(s.scene.Net.Sent[0].Payload, 9), 1u);
    s.scene.World->NPCRegistry = nullptr;
    s.player->EndSummons();
}

// A player's truck is not one of its summons: its owner's logout and death leave it on the map under
// the owner's id, and the logout takes only the pointer to the player away.
TEST(PlayerChangeMap, ATruckOutlivesItsOwnerUnderItsOwnersId) {
    UseFixtureGameData();
    for (const bool logout : {true, false}) {
        SCOPED_TRACE(logout ? "logout" : "death");
        ChangeMapScene s;
        NPCManager npcs;
        npcs.SetWorldCopy(s.scene.World.get());
        s.scene.World->NPCRegistry = &npcs;
        Truck* truck = s.player->SummonTruck();
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->GetID(), 0x01020304 * 10);
        EXPECT_EQ(s.player->SummonTruck(), truck);
        EXPECT_EQ(truck->GetOwner(), s.player);
        EXPECT_EQ(s.player->GetSummonCount(), 0);
        if (logout)
            s.scene.Logout(s.player);
        else
            s.player->SetDead(1, 2);
        EXPECT_EQ(truck->GetOwner(), logout ? nullptr : s.player);
        EXPECT_EQ(truck->GetOwnerID(), 0x01020304);
        EXPECT_EQ(npcs.FindTruckByID(0x01020304 * 10), truck);
        s.scene.World->NPCRegistry = nullptr;
        truck->ForgetOwner();
    }
}

// The player's own truck goes along only when the answer says so and the remap leaves: then the remap
// carries its 29 bytes and the truck leaves this server. Otherwise it stays where it is.
TEST(PlayerChangeMap, TheRemapTakesThePlayersTruckOnlyWhenAskedAndSent) {
    UseFixtureGameData();
    const struct {
        const char* Name;
        uint8_t TakeTruck;
        bool Owned; // made the player's truck (SetTruck)
        bool Linked;
        int Carried; // -1: no remap left
    } rows[] = {
        {"not asked", 0, true, true, 0},
        {"asked", 1, true, true, 1},
        {"asked, no truck of its own", 1, false, true, 0},
        {"asked, the remap not sent", 1, true, false, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ChangeMapScene s;
        NPCManager npcs;
        npcs.SetWorldCopy(s.scene.World.get());
        s.scene.World->NPCRegistry = &npcs;
        s.scene.Env.MapFilesByID[900] = MapFile(900, 90, 1);
        s.scene.Data.MapInfos[10] = KitMapInfo();
        Truck* truck = s.player->SummonTruck();
        ASSERT_NE(truck, nullptr);
        ASSERT_TRUE(truck->SetNPCTypeID(5001));
        truck->Reborn(12, 10, false);
        truck->SetHP(900, 1, false);
        truck->SetMoney(500);
        truck->SetMoneyType(2);
        truck->SetMode(0x103);
        if (row.Owned)
            s.player->SetTruck(truck);
        if (!row.Linked)
            s.player->SetIndexInGameServer(-1);
        s.scene.Net.Sent.clear();

        s.player->SendChangeMapRemap(900, 0, 5, 6, row.TakeTruck);
        const SentEnvelope* sent = nullptr;
        for (const SentEnvelope& e : s.scene.Net.Sent)
            if (e.Kind == 2)
                sent = &e;
        ASSERT_EQ(sent != nullptr, row.Carried >= 0);
        if (sent != nullptr) {
            tagMGPlayerRemap remap;
            ASSERT_NE(remap.ReadData(sent->Payload.data(), static_cast<int>(sent->Payload.size())), 0);
            ASSERT_EQ(remap.TruckCount, row.Carried);
            ASSERT_EQ(remap.Trucks.size(), static_cast<size_t>(row.Carried));
            if (row.Carried == 1) {
                const tagMGTruckChangeMap& carried = remap.Trucks[0];
                const std::string bytes(carried.GetBuffer(), static_cast<size_t>(carried.GetLength()));
                // Id 0x01020304 * 10, money 500 of type 2, type 5001, owner, HP 900 and 1, mode's low byte.
                EXPECT_EQ(bytes, std::string("\x28\x1E\x14\x0A\xF4\x01\x00\x00\x02\x00\x00\x00"
                                             "\x89\x13\x00\x00\x04\x03\x02\x01\x84\x03\x00\x00"
                                             "\x01\x00\x00\x00\x03",
                                             29));
            }
        }
        const bool left = row.Carried == 1;
        EXPECT_EQ(npcs.FindTruckByID(0x01020304 * 10), left ? nullptr : truck);
        EXPECT_EQ(truck->GetMoney(), left ? 0u : 500u);
        s.scene.World->NPCRegistry = nullptr;
        truck->ForgetOwner();
    }
}

// After a change-map login the first carried truck stands beside the player again as its truck: the
// player's id and name, the carried type, money, HP and mode; a remap without trucks makes none.
TEST(PlayerChangeMap, ArrivalMakesTheFirstCarriedTruckAgainAsThePlayersTruck) {
    UseFixtureGameData();
    for (const int count : {0, 2}) {
        SCOPED_TRACE(count);
        ChangeMapScene s;
        NPCManager npcs;
        npcs.SetWorldCopy(s.scene.World.get());
        s.scene.World->NPCRegistry = &npcs;
        tagMGPlayerRemap remap;
        for (int i = 0; i < count; ++i) {
            tagMGTruckChangeMap carried;
            carried.TruckID = 1230;
            carried.Money = 700 + static_cast<uint32_t>(i);
            carried.MoneyType = 2;
            carried.NPCID = 5001;
            carried.OwnerID = 123;
            carried.HP = 900;
            carried.HPEx = 1;
            carried.Mode = 3;
            remap.Trucks.push_back(carried);
        }
        remap.TruckCount = static_cast<uint8_t>(count);
        s.player->SetChangeMapData(remap);

        s.player->InitChangeMapPlayerSummonInfo();
        Truck* truck = s.player->GetTruck();
        EXPECT_EQ(npcs.GetTruckCount(), count == 0 ? 0 : 1);
        if (count == 0) {
            EXPECT_EQ(truck, nullptr);
            s.scene.World->NPCRegistry = nullptr;
            continue;
        }
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->GetID(), 0x01020304 * 10);
        EXPECT_EQ(truck->GetOwner(), s.player);
        EXPECT_EQ(truck->GetOwnerID(), 0x01020304);
        EXPECT_EQ(truck->GetNPCID(), 5001);
        EXPECT_EQ(truck->GetMoney(), 700u);
        EXPECT_EQ(truck->GetMoneyType(), 2u);
        EXPECT_EQ(truck->GetMode(), 3u);
        EXPECT_EQ(truck->GetName(), s.player->GetPlayerName());
        EXPECT_EQ(truck->GetCountry(), 5);
        EXPECT_EQ(truck->GetHP(), 900u);
        EXPECT_EQ(truck->GetHPEx(), 1u);
        EXPECT_EQ(truck->GetPosX(), 10);
        EXPECT_EQ(truck->GetPosY(), 10);
        EXPECT_EQ(s.player->GetSummonCount(), 0);
        // Once it disappears the player has no truck here.
        truck->LeaveAllSight();
        EXPECT_EQ(s.player->GetTruck(), nullptr);
        s.scene.World->NPCRegistry = nullptr;
    }
}
