// Trade, requests and the warehouse on two players of the kit world: what each operation sends and to
// whom, the warehouse values in the record, and what a pooled player keeps of them (nothing).
#include "GameLogic/GameWorld/Player/TradeList.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SentRecords.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {
using sent_records::Grouped;
using sent_records::Sent;

std::string B(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Each operation's record, to the player alone.
TEST(PlayerTrade, EachSenderSendsItsRecordToThePlayerAlone) {
    PlayerScene scene;
    Player* player = scene.Login(4242, 10, 10);
    const int self = 500 + player->GetIndex();
    const struct {
        const char* What;
        std::function<void()> Do;
        std::string Payload;
    } cases[] = {
        {"start", [&] { player->StartTrade(7); }, B({10, 1, 7, 0, 0, 0})},
        {"trade message", [&] { player->TradeMsg(static_cast<uint8_t>(258)); }, B({10, 6, 2})},
        {"warn", [&] { player->RequestWarn(2, 77, "x"); }, B({10, 7, 2, 77, 0, 0, 0, 1, 'x'})},
        {"warn of 300 bytes", [&] { player->RequestWarn(1, 0, std::string(300, 'y')); },
         B({10, 7, 1, 0, 0, 0, 0, 255}) + std::string(255, 'y')},
        {"end", [&] { player->EndTrade(1); }, B({10, 4, 1})},
        {"warehouse message", [&] { player->Frm_WarehouseMsg(4); }, B({12, 3, 4})},
        {"enter password", [&] { player->Frm_InputWarehousePsw(); }, B({12, 2, 1})},
        {"change password", [&] { player->Frm_ChangeWarehousePsw(); }, B({12, 2, 2})},
        {"set password", [&] { player->Frm_SetWarehousePsw(); }, B({12, 2, 3})},
        {"warehouse gold", [&] { player->SetWarehouseGold(-1); }, B({12, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"warehouse silver", [&] { player->SetWarehouseSilver(258); }, B({12, 5, 2, 1, 0, 0})},
        {"forgotten password", [&] { player->Sync_ForgetWarehousePswTime(70000, 2, 259, 4, 5, 6); },
         B({3, 37, 0x70, 0x11, 2, 0, 3, 4, 0, 5, 0, 6})},
        {"warehouse level", [&] { player->SetWarehouseLV(300); },
         B({4, 24}) + std::string("\x92\x10\0\0\x01\x63\0\x2C\x01\0\0\0\0\0\0", 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        scene.Net.Sent.clear();
        c.Do();
        EXPECT_EQ(Grouped(scene.Net.Sent), (std::vector<Sent>{{1, c.Payload, {self}}}));
    }
    EXPECT_EQ(player->GetWarehouseLV(), 44);
    EXPECT_EQ(player->GetWarehouseGold(), -1);
}

// The lock and the slot-cleared record reach the partner first; without a partner nothing is sent
// and the lock keeps no money.
TEST(PlayerTrade, ThePartnerHearsFirstAndNoPartnerHearsNothing) {
    PlayerScene scene;
    Player* ada = scene.Login(4242, 10, 10);
    Player* bob = scene.Login(4343, 11, 10);
    TradeList* list = ada->GetTradeList();
    list->SetTradeListCount(2);
    ASSERT_TRUE(list->AddItem(6));

    scene.Net.Sent.clear();
    ada->SetTradeLock(1, 100, 0, 0, 0);
    EXPECT_FALSE(list->DeleteByIndex(0));
    EXPECT_TRUE(scene.Net.Sent.empty());
    EXPECT_EQ(list->GetGold(), 0u);
    EXPECT_EQ(list->GetPutInCount(), 0);

    ada->SetActionObj(bob);
    ASSERT_TRUE(list->AddItem(6));
    ada->SetTradeLock(1, 100, 2, 3, 4);
    EXPECT_TRUE(list->DeleteByIndex(0));
    EXPECT_TRUE(list->DeleteByIndex(1)) << "an empty slot is told as well";
    const int a = 500 + ada->GetIndex();
    const int b = 500 + bob->GetIndex();
    const std::string lock =
        B({10, 5, 0x92, 0x10, 0, 0, 1, 100, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
    const std::string first = B({10, 3, 0x92, 0x10, 0, 0, 0});
    const std::string second = B({10, 3, 0x92, 0x10, 0, 0, 1});
    // In send order, one envelope per receiver.
    std::vector<std::pair<int, std::string>> order;
    for (const SentEnvelope& e : scene.Net.Sent)
        order.emplace_back(e.PlayerIndex, e.Payload);
    EXPECT_EQ(order, (std::vector<std::pair<int, std::string>>{
                         {b, lock}, {a, lock}, {b, first}, {a, first}, {b, second}, {a, second}}));
    EXPECT_EQ(list->GetPutInCount(), 0);
    EXPECT_EQ(list->GetSilverPaper(), 4u);
}

// The password fills at most 14 of the field's 15 bytes and nothing of the fields around it; a longer
// one is refused, never cut, and the password before it stays.
TEST(PlayerTrade, TheWarehousePasswordStaysInItsField) {
    PlayerScene scene;
    Player* player = scene.Login(4242, 10, 10);
    player->SetHaveWarehousePsw(0x101);
    player->SetWarehouseLocked(7);
    player->SetWarehousePsw("abcdefghijklmn");
    EXPECT_EQ(player->GetWarehousePsw(), "abcdefghijklmn");
    EXPECT_EQ(player->GetHaveWarehousePsw(), 1);
    EXPECT_EQ(player->GetWarehouseLocked(), 7);
    for (const char* longer : {"abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopqrst"}) {
        LogCapture log;
        player->SetWarehousePsw(longer);
        EXPECT_EQ(player->GetWarehousePsw(), "abcdefghijklmn");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].Text.find("a password of " + std::to_string(std::strlen(longer)) +
                                           " bytes is refused"),
                  std::string::npos);
        EXPECT_EQ(log.Lines()[0].Text.find("abc"), std::string::npos) << "the password was logged";
    }
    player->SetWarehousePsw("ab");
    EXPECT_EQ(player->GetWarehousePsw(), "ab");
    EXPECT_EQ(std::string(player->GetDBPlayer()->WarehousePsw, 15),
              std::string("ab") + std::string(13, '\0'));
}

// Without a warehouse pack nothing is sent and the error is logged.
TEST(PlayerTrade, NoWarehousePackIsLogged) {
    PlayerScene scene;
    Player* player = scene.Login(4242, 10, 10);
    LogCapture log;
    scene.Net.Sent.clear();
    player->Sync_WarehouseItem();
    EXPECT_TRUE(scene.Net.Sent.empty());
    EXPECT_TRUE(log.Has(LogLevel::Error, "Player::Sync_WarehouseItem pack type = 5 not found!"));
}

// A pooled player's next occupant finds no requests, no trade and no trade state of the last one.
TEST(PlayerTrade, TheNextOccupantStartsWithoutTradeOrRequests) {
    PlayerScene scene;
    Player* ada = scene.Login(4242, 10, 10);
    Player* bob = scene.Login(4343, 11, 10);
    ada->SetActionObj(bob);
    ada->StartTrade(4343);
    ada->AddRequest(1, 1, 2, 3);
    ada->GetTradeList()->SetTradeListCount(3);
    ada->GetTradeList()->AddItem(2);
    ada->GetTradeList()->SetGold(9);
    ada->SetOpenWarehouseCount(2);
    ada->SetWarehouseState(2);
    scene.Logout(ada);
    Player* next = scene.Login(4444, 10, 10);
    ASSERT_EQ(next, ada);
    EXPECT_EQ(next->GetRequestCount(), 0);
    EXPECT_EQ(next->GetPlayerTradeState(), 0);
    EXPECT_EQ(next->GetTradeList()->GetTradeItemCount(), 0);
    EXPECT_EQ(next->GetTradeList()->GetPutInCount(), 0);
    EXPECT_EQ(next->GetTradeList()->GetGold(), 0u);
    EXPECT_EQ(next->GetActionPlayer(), nullptr);
    EXPECT_EQ(next->GetOpenWarehouseCount(), 0);
    EXPECT_EQ(next->GetWarehouseState(), 0);
    EXPECT_TRUE(next->GetCanMove());
}
} // namespace
