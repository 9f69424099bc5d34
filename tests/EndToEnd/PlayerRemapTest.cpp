// A script moves a player to another line of the map: the request goes to the balance side, its
// answer lets the script hand the player over, and the remap record carries the player's save.
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

std::vector<TestEnvelope> BalanceStartingWith(ServerHarness& server, uint8_t type, uint8_t sendFlag) {
    std::vector<TestEnvelope> found;
    for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindBalance))
        if (!e.Payload.empty() && static_cast<uint8_t>(e.Payload[0]) == type && e.SendFlag == sendFlag)
            found.push_back(e);
    return found;
}
} // namespace

TEST(PlayerRemapScripts, TheScriptAsksThenHandsThePlayerOverWithItsUnchangedSave) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "remap"));
    const std::string body = SavedBody(711, "Hana");
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();

    // The login's "PlayerLogin" asks for line 2 of map 1001, which the map list serves itself.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("remap asked " + std::to_string(pool))) << server.OutputAndLog();
    std::vector<TestEnvelope> requests;
    ASSERT_TRUE(server.WaitUntil([&] {
        requests = BalanceStartingWith(server, 12, 0);
        return !requests.empty();
    })) << server.OutputAndLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].SessionID, 0x44u);
    EXPECT_EQ(requests[0].PlayerIndex, 4);
    EXPECT_EQ(requests[0].Payload, Bytes({12, 0xE9, 0x03, 0, 0,            // map 1001
                                          0xE9, 0x03, 0, 0,                // served by map 1001
                                          30, 0, 0, 0, 40, 0, 0, 0,        // x, y
                                          7, 2,                            // change type, line
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // team, level, family, country
                                          3, 0, 'h', 'o', 'p'}));

    // The balance server lets the player go to (50, 60) of copy 2 of map 1001.
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    ASSERT_TRUE(server.WaitForText("remap gone " + std::to_string(pool) + " RuntimeError (0,)"))
        << server.OutputAndLog();
    std::vector<TestEnvelope> remaps;
    ASSERT_TRUE(server.WaitUntil([&] {
        remaps = BalanceStartingWith(server, 4, 1);
        return !remaps.empty();
    })) << server.OutputAndLog();
    ASSERT_EQ(remaps.size(), 1u);
    EXPECT_EQ(remaps[0].SessionID, 0x44u);
    EXPECT_EQ(remaps[0].PlayerIndex, 4);

    // The record reads as the arriving server reads it, and carries the body exactly as it came.
    tagMGPlayerRemap remap;
    ASSERT_NE(remap.ReadData(remaps[0].Payload.data(), static_cast<int>(remaps[0].Payload.size())), 0);
    EXPECT_EQ(remap.PlayerID, 711u);
    EXPECT_EQ(remap.SessionID, 0x44u);
    EXPECT_EQ(remap.Index, 4u);
    EXPECT_EQ(remap.DestMapID, 1001);
    EXPECT_EQ(remap.DestPosX, 50);
    EXPECT_EQ(remap.DestPosY, 60);
    EXPECT_EQ(remap.DestCopyMapID, 2);
    // Not an instance map: the place the player leaves from.
    EXPECT_EQ(remap.FromMapID, 1001);
    EXPECT_EQ(remap.FromMapValue, 1001u);
    EXPECT_EQ(remap.FromCopyMapID, 0);
    EXPECT_EQ(remap.FromPosX, 10);
    EXPECT_EQ(remap.FromPosY, 12);
    EXPECT_EQ(remap.FromLineID, 1); // the map list's line of copy 0
    const std::string carried(remap.Data.begin(), remap.Data.end());
    EXPECT_EQ(carried.size(), body.size());
    EXPECT_TRUE(carried == body) << "the carried body differs from the login's";
    EXPECT_EQ(remap.CRC, Crc32Update(0, remap.Data.data(), static_cast<uint32_t>(remap.Data.size())));
    EXPECT_EQ(std::string(remap.Acc.begin(), remap.Acc.end()), Account(711));
    EXPECT_EQ(remap.TruckCount, 0);
    EXPECT_EQ(remap.SummonCount, 0);
    EXPECT_EQ(remap.NPCCount, 0);
    EXPECT_EQ(remap.PetCount, 0);
    EXPECT_EQ(remap.TransferDataLen, 0u);

    // The client was told where it goes before the player left.
    ASSERT_TRUE(server.WaitUntil([&] {
        return ReceivedOfKind(server.GameServer(), kKindClient).size() > clientBefore;
    })) << server.OutputAndLog();
    EXPECT_EQ(ReceivedOfKind(server.GameServer(), kKindClient)[clientBefore].Payload,
              Bytes({4, 1, 0xE9, 0x03, 0, 0, 50, 0, 60, 0}));

    // The pool entry is free again and takes the next login.
    EXPECT_EQ(LogIn(server, 5, 0x55, SavedBody(712, "Ivo")), pool) << server.Log();
}

// A player with a summon changes line: the remap carries the summon, and the player's summon leaves
// this server with it.
TEST(PlayerRemapScripts, TheRemapCarriesThePlayersSummon) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "summon remap"));
    const int pool = LogIn(server, 4, 0x44, SavedBody(711, "Hana"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("summon made 711 4 711 12 None")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("remap asked " + std::to_string(pool))) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !BalanceStartingWith(server, 12, 0).empty(); }))
        << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    std::vector<TestEnvelope> remaps;
    ASSERT_TRUE(server.WaitUntil([&] {
        remaps = BalanceStartingWith(server, 4, 1);
        return !remaps.empty();
    })) << server.OutputAndLog();
    tagMGPlayerRemap remap;
    ASSERT_NE(remap.ReadData(remaps[0].Payload.data(), static_cast<int>(remaps[0].Payload.size())), 0);
    ASSERT_EQ(remap.SummonCount, 1);
    ASSERT_EQ(remap.Summons.size(), 1u);
    EXPECT_EQ(remap.Summons[0].ObjID, 4u);
    EXPECT_EQ(remap.Summons[0].NPCID, 5001u);
    EXPECT_EQ(remap.Summons[0].LV, 12u);
    EXPECT_EQ(remap.Summons[0].HP, 1200u);
    EXPECT_EQ(remap.Summons[0].BuffCount, 0);
    // Born at the login's tick with a minute to live: what remains is part of that minute.
    EXPECT_GT(remap.Summons[0].RemainTime, 0u);
    EXPECT_LE(remap.Summons[0].RemainTime, 60000u);
    EXPECT_EQ(remap.TruckCount, 0);

    // The summon left with the player: the next player's summon takes its object, under its id.
    EXPECT_EQ(LogIn(server, 5, 0x55, SavedBody(712, "Ivo")), pool) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x55, kKindBalance, Bytes({5})));
    EXPECT_TRUE(server.WaitForText("summon made 712 4 712 12 None")) << server.OutputAndLog();
}

// A player whose truck is its own changes line taking the truck along: the remap carries the truck's
// 29 bytes and the truck leaves this server (its watchers are told it disappeared).
TEST(PlayerRemapScripts, TheRemapCarriesThePlayersTruckWhenTheAnswerSaysSo) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "summon truck remap"));
    const int pool = LogIn(server, 4, 0x44, SavedBody(711, "Hana"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("truck reported 7110")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("remap asked " + std::to_string(pool))) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !BalanceStartingWith(server, 12, 0).empty(); }))
        << server.OutputAndLog();
    // The answer's take-truck byte is set.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 1, 0, 2, 0})));
    std::vector<TestEnvelope> remaps;
    ASSERT_TRUE(server.WaitUntil([&] {
        remaps = BalanceStartingWith(server, 4, 1);
        return !remaps.empty();
    })) << server.OutputAndLog();
    tagMGPlayerRemap remap;
    ASSERT_NE(remap.ReadData(remaps[0].Payload.data(), static_cast<int>(remaps[0].Payload.size())), 0);
    ASSERT_EQ(remap.TruckCount, 1);
    ASSERT_EQ(remap.Trucks.size(), 1u);
    const std::string truck(remap.Trucks[0].GetBuffer(), static_cast<size_t>(remap.Trucks[0].GetLength()));
    // Id 7110, money 500 of type 2, NPC type 5001, owner 711, full HP 1200, mode 3.
    EXPECT_EQ(truck, Bytes({0xC6, 0x1B, 0, 0, 0xF4, 1, 0, 0, 2, 0, 0, 0, 0x89, 0x13, 0, 0, 0xC7, 2, 0, 0,
                            0xB0, 4, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(remap.SummonCount, 1);
    // The truck went with it: its owner, who watched it, was told it disappeared.
    EXPECT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient)) {
            const std::string& r = e.Payload;
            if (e.PlayerIndex != 4 || r.size() < 4 || r.compare(0, 2, Bytes({4, 7})) != 0)
                continue;
            const size_t count = static_cast<uint8_t>(r[2]) | static_cast<uint8_t>(r[3]) << 8;
            for (size_t i = 0; i < count && 8 + 4 * i <= r.size(); ++i)
                if (U32(r, 4 + 4 * i) == 7110u)
                    return true;
        }
        return false;
    })) << server.OutputAndLog();
}

// A player arrives by remap with its truck: the truck is made again beside it as its truck, under its
// id and name with the carried money, HP and mode, and a player who comes by is shown it (4/22).
TEST(PlayerRemapScripts, AnArrivingTruckIsMadeAgainAndSeen) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "npcsee truck"));
    const std::string body = SavedBody(713, "Tess");
    tagMGPlayerRemap remap = RemapRecord(0x66, 6, body, 1001);
    remap.FromPosX = 10;
    remap.FromPosY = 12;
    // Two trucks: only the first is made again.
    for (uint32_t money : {700u, 9u}) {
        tagMGTruckChangeMap carried;
        carried.TruckID = 1230;
        carried.Money = money;
        carried.MoneyType = 2;
        carried.NPCID = 5001;
        carried.OwnerID = 123;
        carried.HP = 900;
        carried.Mode = 3;
        remap.Trucks.push_back(carried);
    }
    remap.TruckCount = 2;
    ASSERT_TRUE(server.GameServer().SendServerRecord(
        std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    ASSERT_TRUE(server.WaitForText("truck arrived 7130 713 700 2 3 Tess 900 5001")) << server.OutputAndLog();
    const int watcher = LogIn(server, 4, 0x44, SavedBody(712, "Ivo", std::string(), 14));
    ASSERT_GE(watcher, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, watcher, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
            if (e.PlayerIndex == 4 && e.Payload.size() >= 36 &&
                e.Payload.compare(0, 2, Bytes({4, 22})) == 0 && U32(e.Payload, 2) == 7130u && U32(e.Payload, 6) == 5001u &&
                U32(e.Payload, e.Payload.size() - 4) == 713u)
                return true;
        return false;
    })) << server.OutputAndLog();
}

// A player with a pet out whose remap the link does not take (the GameServer gave it no index) stays
// here, and so does its pet: out on the map beside it, still its fighting pet.
TEST(PlayerRemapScripts, ARemapThatDidNotGoLeavesThePetsOut) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "petviews remap"));
    std::string lists;
    for (int i = 0; i < 9; ++i) // items to GM addresses
        lists += Le(0, 4);
    std::string pet(107, '\0');
    pet.replace(0, 12, Le(7311, 4) + Le(731, 4) + Le(5001, 4));
    pet.replace(12, 4, std::string("Rex\0", 4));
    lists += Le(1, 4) + pet + Le(0, 4);
    for (int i = 0; i < 3; ++i) // dictionary, titles, formations
        lists += Le(0, 4);
    const std::string body = SavedBody(731, "Kai", lists);
    TestEnvelope login;
    login.SessionID = 0x47;
    login.Kind = kKindLogin;
    login.Payload = LoginPayload(0xFFFFFFFFu, 0x47, body, Account(731));
    ASSERT_TRUE(server.GameServer().Send(login));
    const std::string loggedIn = "玩家登录 index = ";
    ASSERT_TRUE(server.WaitForText(loggedIn)) << server.Log();
    const std::string log = server.Log();
    const int pool = std::stoi(log.substr(log.find(loggedIn) + loggedIn.size()));
    ASSERT_TRUE(SendToPlayer(server, pool, 0x47, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("pet out ")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("remap asked " + std::to_string(pool))) << server.OutputAndLog();

    ASSERT_TRUE(SendToPlayer(server, pool, 0x47, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    ASSERT_TRUE(server.WaitForText("remap kept answered " + std::to_string(pool))) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("the remap was not sent")) << server.Log();
    EXPECT_NE(server.Output().find("remap kept answered " + std::to_string(pool) + " pets out 1 fight True"),
              std::string::npos)
        << server.Output();
    EXPECT_TRUE(BalanceStartingWith(server, 4, 1).empty());
}

// A ready player with two pets changes line: its pets travel in the carried save, written from the
// live pets exactly as they came, none of them out on the map; its pets leave this server with it,
// so the same player logging in here again gets its pets under the same ids.
TEST(PlayerRemapScripts, TheCarriedSaveHoldsThePlayersPets) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "pets remap"));
    auto withPets = [](uint32_t id, const std::string& name) {
        // Every byte of the record filler, then the typed fields over it: ids, NPC type, name, index.
        auto pet = [&](uint8_t index, uint32_t npcID, char seed) {
            std::string record(107, '\0');
            for (size_t i = 36; i < record.size(); ++i)
                record[i] = static_cast<char>(seed + i);
            record.replace(0, 12, Le(id * 10 + index + 1, 4) + Le(id, 4) + Le(npcID, 4));
            std::string field = name.substr(0, 23);
            field.resize(24, '\0');
            record.replace(12, 24, field);
            record[102] = static_cast<char>(index);
            return record;
        };
        auto skill = [&](uint8_t index, uint16_t skillID, uint32_t remain) {
            return Le(id * 10 + index + 1, 4) + Le(id, 4) + Le(skillID, 2) + Le(remain, 4) + Le(0, 4);
        };
        std::string lists;
        for (int i = 0; i < 9; ++i) // items to GM addresses
            lists += Le(0, 4);
        lists += Le(2, 4) + pet(1, 5001, 'j') + pet(4, 5003, 'p');
        lists += Le(2, 4) + skill(1, 101, 700) + skill(4, 201, 0);
        for (int i = 0; i < 3; ++i) // dictionary, titles, formations
            lists += Le(0, 4);
        return SavedBody(id, name, lists);
    };
    const std::string body = withPets(711, "Hana");
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("pets ready " + std::to_string(pool))) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !BalanceStartingWith(server, 12, 0).empty(); }))
        << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    std::vector<TestEnvelope> remaps;
    ASSERT_TRUE(server.WaitUntil([&] {
        remaps = BalanceStartingWith(server, 4, 1);
        return !remaps.empty();
    })) << server.OutputAndLog();
    tagMGPlayerRemap remap;
    ASSERT_NE(remap.ReadData(remaps[0].Payload.data(), static_cast<int>(remaps[0].Payload.size())), 0);
    const std::string carried(remap.Data.begin(), remap.Data.end());
    EXPECT_TRUE(carried == body) << "the carried body differs from the login's";
    EXPECT_EQ(remap.PetCount, 0);
    EXPECT_TRUE(remap.Pets.empty());
    // The player's clear follows its remap: once its line is in the log, so is the remap's save.
    ASSERT_TRUE(server.WaitUntil([&] { return server.Count("711 清空人物") >= 1; })) << server.Log();
    EXPECT_EQ(server.Log().find("GetOriginSaveData!PlayerID:711"), std::string::npos) << server.Log();

    ASSERT_EQ(LogIn(server, 5, 0x55, carried), pool) << server.Log();
    // The login's line follows the making of its pets.
    const std::string loggedIn = "玩家登录 index = " + std::to_string(pool) + ", id = 711";
    ASSERT_TRUE(server.WaitUntil([&] { return server.Count(loggedIn) >= 2; })) << server.Log();
    EXPECT_EQ(server.Log().find("duplicate PetID"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Log().find("RolePetMgr::PetList_Append"), std::string::npos) << server.Log();
}
