// The player's truck link: what the save blob keeps of it, what a login reads back, and what the
// player's client and the GameServer are told about the truck id.
#include "GameLogic/GameWorld/Player/PlayerBelongingRecords.h"
#include "GameLogic/GameWorld/Player/RoleTruck.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"

#include <gtest/gtest.h>

namespace {
using saveblob::HorseTable;
std::string Le32(uint32_t value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                       static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
}

// The list is empty unless the truck id, remain time or state is set; then the one record keeps the
// low 8 bits of horse LV, state and money type.
TEST(PlayerTruck, TheSaveListHoldsTheLinkOnlyWhileThePlayerHasATruck) {
    PlayerScene scene;
    Player* player = scene.Login(4242, 10, 10);
    RoleTruck* link = player->GetRoleTruck();
    const struct {
        const char* What;
        int TruckID, RemainTime, State;
        std::string Saved;
    } cases[] = {
        {"horse only", 0, 0, 0, Le32(0)},
        {"truck id", 7, 0, 0, Le32(1) + HorseTable(4242, 7, 9, 3, 0, 0, 500, 0x34)},
        {"remain time", 0, 6000, 0, Le32(1) + HorseTable(4242, 0, 9, 3, 6000, 0, 500, 0x34)},
        {"state 300", 0, 0, 300, Le32(1) + HorseTable(4242, 0, 9, 3, 0, 44, 500, 0x34)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        link->Clear();
        link->SetHorseLV(3);
        link->SetTruckMoney(500);
        link->SetTruckMoneyType(0x1234);
        link->SetTruckEventID(9);
        link->SetTruckCalcStartTime(77);
        link->SetTruckID(c.TruckID);
        link->SetTruckRemainTime(c.RemainTime);
        link->SetTruckState(c.State);
        EXPECT_EQ(link->GetSaveData(), c.Saved);
    }
}

// A login takes every saved field, widened without sign; the calc start time is not saved and stays;
// the player's clear empties the link.
TEST(PlayerTruck, ALoginReadsTheLinkBackAndTheClearEmptiesIt) {
    PlayerScene scene;
    Player* player = scene.Login(4242, 10, 10);
    RoleTruck* link = player->GetRoleTruck();
    link->SetTruckCalcStartTime(77);
    const std::string saved = HorseTable(4242, 42420, 9, 250, 6000, 200, 0xFFFFFFFF, 255);
    tagPlayerHorseTable record;
    ASSERT_NE(record.ReadData(saved.data(), static_cast<int>(saved.size())), 0);
    link->LoadSaveData(record);
    EXPECT_EQ(link->GetTruckID(), 42420);
    EXPECT_EQ(link->GetTruckEventID(), 9);
    EXPECT_EQ(link->GetHorseLV(), 250);
    EXPECT_EQ(link->GetTruckRemainTime(), 6000);
    EXPECT_EQ(link->GetTruckState(), 200);
    EXPECT_EQ(link->GetTruckMoney(), -1);
    EXPECT_EQ(link->GetTruckMoneyType(), 255);
    EXPECT_EQ(link->GetTruckCalcStartTime(), 77);
    EXPECT_EQ(link->GetSaveData(), Le32(1) + saved);

    scene.Logout(player);
    EXPECT_EQ(link->GetTruckID(), 0);
    EXPECT_EQ(link->GetHorseLV(), 0);
    EXPECT_EQ(link->GetTruckCalcStartTime(), 0);
    EXPECT_EQ(link->GetSaveData(), Le32(0));
}

// SetTruckID tells the player's own client (11/1); the GameServer hears of a deleted truck (3/6)
// only when there is a truck id.
TEST(PlayerTruck, TheClientAndTheGameServerHearOfTheTruckID) {
    PlayerScene scene;
    Player* player = scene.Login(0x01020304, 10, 10);
    const struct {
        int TruckID;
        std::string Client;
        std::vector<std::string> GameServer;
    } cases[] = {
        {0, "\x0B\x01" + Le32(0x01020304) + Le32(0) + std::string(1, '\0'), {}},
        {7, "\x0B\x01" + Le32(0x01020304) + Le32(7) + std::string(1, '\x01'), {"\x03\x06" + Le32(7)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TruckID);
        scene.Net.Sent.clear();
        player->SetTruckID(c.TruckID);
        EXPECT_EQ(player->GetRoleTruck()->GetTruckID(), c.TruckID);
        ASSERT_EQ(scene.Net.Sent.size(), 1u);
        EXPECT_EQ(scene.Net.Sent[0].Kind, 1);
        EXPECT_EQ(scene.Net.Sent[0].Payload, c.Client);
        scene.Net.Sent.clear();
        player->GameServer_DelTruck();
        std::vector<std::string> toGameServer;
        for (const SentEnvelope& e : scene.Net.Sent) {
            EXPECT_EQ(e.Kind, 6);
            toGameServer.push_back(e.Payload);
        }
        EXPECT_EQ(toGameServer, c.GameServer);
    }
}
} // namespace
