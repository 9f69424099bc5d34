// The stall on players of the kit world: what each stall record carries and who gets it, and the
// watcher lists through logouts, pool reuse and the end of the world, where no list may keep a player
// who has gone.
#include "GameLogic/GameWorld/Player/PlayerShop.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SentRecords.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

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

std::string Le32(uint32_t v) {
    return B({int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

std::vector<int> WatcherIDs(const PlayerShop& shop) {
    std::vector<int> ids;
    for (int i = 0; i < shop.GetWatchPlayersCount(); ++i)
        ids.push_back(shop.GetWatchPlayersAt(i)->GetID());
    return ids;
}

// Ada (4242) keeps a stall that Bob (4343) watches; Cid (4444) stands far away.
class PlayerStall : public ::testing::Test {
protected:
    void SetUp() override {
        ada = scene.Login(4242, 10, 10);
        bob = scene.Login(4343, 11, 10);
        cid = scene.Login(4444, 90, 90);
        scene.RefreshSights();
    }
    int At(Player* player) const { return 500 + player->GetIndex(); }

    PlayerScene scene;
    Player* ada = nullptr;
    Player* bob = nullptr;
    Player* cid = nullptr;
};

TEST_F(PlayerStall, EachRecordReachesItsReceiversInOrder) {
    PlayerShop& shop = ada->GetPlayerShop();
    shop.SetShopName("stall");
    shop.SetShopLV(259);
    shop.AddSellItem(260, 10, 20, 30, 0xFFFFFFFF); // the pack index travels in one byte
    shop.AddSellItem(1, 1, 2, 3, 4);
    shop.AddWatchPlayer(bob);
    const std::string items = B({20, 5, 2, 4}) + Le32(10) + Le32(20) + Le32(30) + Le32(0xFFFFFFFF) + B({1}) +
                              Le32(1) + Le32(2) + Le32(3) + Le32(4);
    const std::string sold = Le32(0x01020304) + B({2, 0x70, 0x11}); // 258 and 70000 in their widths
    const std::vector<int> sight = {At(ada), At(bob)};
    const struct {
        const char* What;
        std::function<void()> Do;
        std::vector<Sent> Expected;
    } cases[] = {
        {"open",
         [&] { ada->View_StartShop(); },
         {{1, B({20, 1}) + Le32(4242) + B({5}) + "stall" + B({3}), sight}}},
        {"own items", [&] { ada->Sync_ShopItem(); }, {{1, items, {At(ada)}}}},
        {"watched items", [&] { bob->Sync_WatchShop(ada); }, {{1, items, {At(bob)}}}},
        {"no stall to watch", [&] { bob->Sync_WatchShop(nullptr); }, {}},
        {"sale",
         [&] { ada->View_BuyShopItemToAllShopBuyer(0x01020304, 258, 70000); },
         {{1, B({20, 4}) + sold, {At(bob)}}, {1, B({20, 7}) + sold, {At(ada)}}}},
        {"close",
         [&] { ada->View_CloseShop(); },
         {{1, B({20, 6, 0}), {At(bob)}}, {1, B({20, 2}) + Le32(4242), sight}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        scene.Net.Sent.clear();
        c.Do();
        EXPECT_EQ(Grouped(scene.Net.Sent), c.Expected);
    }
    // Closing leaves the stall as it was: the scripts clear it.
    EXPECT_EQ(shop.GetSellCount(), 2);
    EXPECT_EQ(WatcherIDs(shop), std::vector<int>{4343});

    // An empty stall without watchers: the count byte alone, the sale to the owner only, the close to
    // the sight only.
    shop.Clear();
    const struct {
        const char* What;
        std::function<void()> Do;
        std::vector<Sent> Expected;
    } empty[] = {
        {"no items", [&] { ada->Sync_ShopItem(); }, {{1, B({20, 5, 0}), {At(ada)}}}},
        {"sale without watchers",
         [&] { ada->View_BuyShopItemToAllShopBuyer(1, 2, 3); },
         {{1, B({20, 7, 1, 0, 0, 0, 2, 3, 0}), {At(ada)}}}},
        {"close without watchers", [&] { ada->View_CloseShop(); }, {{1, B({20, 2}) + Le32(4242), sight}}},
    };
    for (const auto& c : empty) {
        SCOPED_TRACE(c.What);
        scene.Net.Sent.clear();
        c.Do();
        EXPECT_EQ(Grouped(scene.Net.Sent), c.Expected);
    }
}

TEST_F(PlayerStall, TheStallsDataAndWatchers) {
    LogCapture log;
    PlayerShop& shop = ada->GetPlayerShop();
    shop.AddSellItem(7, 100, 200, 300, 400);
    shop.AddSellItem(8, 1, 1, 1, 1);
    const PlayerShopItem* item = shop.GetSellItemAt(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ((std::vector<long>{item->GetItemIndex(), item->GetGold(), item->GetGoldPaper(),
                                 item->GetSilver(), item->GetSilverPaper()}),
              (std::vector<long>{7, 100, 200, 300, 400}));
    shop.DeleteShopItem(2);
    shop.DeleteShopItem(-1);
    EXPECT_EQ(shop.GetSellCount(), 2);
    shop.DeleteShopItem(0);
    EXPECT_EQ(shop.GetSellItemAt(0)->GetItemIndex(), 8);
    EXPECT_EQ(shop.GetSellItemAt(1), nullptr);

    // Watchers in ascending id, each once; refusals are warned of and change nothing.
    Player* empty = scene.Pool.GetEmpty();
    empty->Clear();
    shop.AddWatchPlayer(cid);
    shop.AddWatchPlayer(bob);
    shop.AddWatchPlayer(bob);
    shop.AddWatchPlayer(nullptr);
    shop.AddWatchPlayer(empty);
    scene.Pool.Free(empty);
    shop.DeleteWatchPlayer(9999);
    EXPECT_EQ(WatcherIDs(shop), (std::vector<int>{4343, 4444}));
    EXPECT_EQ(shop.GetWatchPlayersAt(2), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerShop::AddWatchPlayer player == NULL!"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PlayerShop::AddWatchPlayer player->GetID() == 0!"));

    // Clear empties the stall and its watchers, the watchers keep their own state.
    bob->GetPlayerShop().SetIsWatchingShop(1);
    shop.SetShopName("x");
    shop.SetShopLV(2);
    shop.SetIsStartShop(1);
    shop.SetIsWatchingShop(1);
    shop.Clear();
    EXPECT_EQ(shop.GetShopName(), "");
    EXPECT_EQ((std::vector<int>{shop.GetShopLV(), shop.GetSellCount(), shop.GetIsStartShop(),
                                shop.GetIsWatchingShop(), shop.GetWatchPlayersCount()}),
              (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(bob->GetPlayerShop().GetIsWatchingShop(), 1);
    EXPECT_EQ(bob->GetID(), 4343);
}

// A watcher who leaves is in no stall's list, and its pool entry's next player in none either; an owner
// who leaves with its stall open tells its watchers and those around, and its next occupant finds no
// stall.
TEST_F(PlayerStall, LeavingPlayersLeaveNoTraceInAnyStall) {
    Player* dan = scene.Login(4545, 12, 10);
    scene.RefreshSights();
    PlayerShop& stall = ada->GetPlayerShop();
    stall.SetIsStartShop(1);
    stall.AddSellItem(3, 50, 0, 0, 0);
    for (Player* watcher : {bob, dan})
        stall.AddWatchPlayer(watcher);
    // Bob watches Dan's stall too, and Ada watches Bob's.
    dan->GetPlayerShop().AddWatchPlayer(bob);
    bob->GetPlayerShop().AddWatchPlayer(ada);

    scene.Logout(bob);
    EXPECT_EQ(WatcherIDs(stall), std::vector<int>{4545});
    EXPECT_TRUE(WatcherIDs(dan->GetPlayerShop()).empty());
    Player* eve = scene.Login(4646, 11, 10);
    ASSERT_EQ(eve, bob) << "the freed pool entry comes back first";
    scene.RefreshSights();
    EXPECT_EQ(WatcherIDs(stall), std::vector<int>{4545});
    EXPECT_EQ(eve->GetPlayerShop().GetWatchPlayersCount(), 0) << "Ada watched the last occupant's stall";

    scene.Net.Sent.clear();
    ada->View_BuyShopItemToAllShopBuyer(1, 3, 1);
    EXPECT_EQ(Grouped(scene.Net.Sent), (std::vector<Sent>{{1, B({20, 4, 1, 0, 0, 0, 3, 1, 0}), {At(dan)}},
                                                          {1, B({20, 7, 1, 0, 0, 0, 3, 1, 0}), {At(ada)}}}));

    // Ada leaves with the stall open: Dan hears it closed, everyone around sees it go.
    scene.Net.Sent.clear();
    scene.Logout(ada);
    std::vector<Sent> stallRecords;
    for (const Sent& s : Grouped(scene.Net.Sent))
        if (s.Payload[0] == 20)
            stallRecords.push_back(s);
    EXPECT_EQ(stallRecords, (std::vector<Sent>{{1, B({20, 6, 0}), {At(dan)}},
                                               {1, B({20, 2}) + Le32(4242), {At(eve), At(dan)}}}));
    Player* fay = scene.Login(4747, 10, 10);
    ASSERT_EQ(fay, ada);
    EXPECT_EQ(fay->GetPlayerShop().GetSellCount(), 0);
    EXPECT_EQ(fay->GetPlayerShop().GetIsStartShop(), 0);
    EXPECT_EQ(fay->GetPlayerShop().GetWatchPlayersCount(), 0);
    // Dan still watches nothing that could reach Fay.
    scene.Net.Sent.clear();
    dan->View_CloseShop();
    for (const Sent& s : Grouped(scene.Net.Sent))
        EXPECT_NE(s.Payload, B({20, 6, 0}));

    // A stall that is not open says nothing when its owner leaves, and lets go of its watchers.
    fay->GetPlayerShop().AddWatchPlayer(dan);
    scene.Net.Sent.clear();
    scene.Logout(fay);
    for (const Sent& s : Grouped(scene.Net.Sent))
        EXPECT_NE(s.Payload[0], 20) << "a closed stall sends nothing on leaving";
    EXPECT_EQ(scene.Login(4848, 10, 10)->GetPlayerShop().GetWatchPlayersCount(), 0);

    // Links left in place when the world ends: every list lets go of the other side.
    dan->GetPlayerShop().AddWatchPlayer(eve);
    eve->GetPlayerShop().AddWatchPlayer(dan);
    eve->GetPlayerShop().AddWatchPlayer(eve);
}
} // namespace
