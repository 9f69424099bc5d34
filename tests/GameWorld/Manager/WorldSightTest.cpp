// Players on the copies of a real world manager: placed where they were saved when they enter
// their copy, seen by and seeing the players around them, moved on the copy's grid, and taken off
// it when they leave, when the copies go and across Stop and Start; the ground items among them.
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/GameWorld/Player/ItemKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "Platform/Clock.h"
#include "tests/support/LogCapture.h"

#include <cstring>
#include <functional>

namespace {
uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}
uint16_t U16(const std::string& bytes, size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof(value));
    return value;
}

class WorldSight : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        m_Env.Map = &m_Data;
        // The player manager's part of a removal, as the program's environment does it.
        m_Env.OnDeletePlayer = [this](int index) {
            m_Env.Players.erase(index);
            Players()->DeletePlayerByIndex(index);
        };
        FakeWorldBindings::Get().MapInfos[0] = WorldMapInfo{0, 0};
        m_Manager->CreateGameWorlds(2);
    }

    PlayerManager* Players() { return m_Manager->GetPlayerManager(); }
    CGameMap* Grid(int copy = 0) { return m_Manager->GetGameWorldByIndex(copy)->GetGameMap(); }

    // A player logged in with its saved position, made visible as its login scripts do.
    Player* LogIn(int id, int x, int y, int copy = 0) {
        Player* player = Players()->AddPlayer(1000u + static_cast<uint32_t>(id));
        player->SetID(id);
        player->SetPlayerName("P" + std::to_string(id));
        player->SetAccID("acc" + std::to_string(id));
        player->SetCopyMapID(copy);
        player->GetDBPlayer()->PosX = static_cast<uint16_t>(x);
        player->GetDBPlayer()->PosY = static_cast<uint16_t>(y);
        player->GetDBPlayer()->HP = 100;
        player->SetIndexInGameServer(100 + id);
        m_Env.Players[player->GetIndex()] = player;
        Players()->RegistPlayer(player);
        Players()->RegistFBPlayer(player);
        player->SetVisible(1);
        return player;
    }
    void LogOut(Player* player) { m_Env.DeletePlayerByIndex(player->GetIndex()); }

    std::vector<SentEnvelope> SentTo(Player* player) {
        return m_Net.SentTo(static_cast<uint16_t>(player->GetIndexInGameServer()));
    }
    // The records of that command the player's client received since the last Mark.
    std::vector<std::string> Got(Player* player, uint8_t cmd, uint8_t subCmd) {
        std::vector<std::string> out;
        std::vector<SentEnvelope> sent = SentTo(player);
        for (size_t i = m_Seen[player->GetIndexInGameServer()]; i < sent.size(); ++i) {
            const std::string& p = sent[i].Payload;
            EXPECT_GE(p.size(), 2u) << "an empty record went out";
            if (sent[i].Kind == 1 && p.size() >= 2 && static_cast<uint8_t>(p[0]) == cmd &&
                static_cast<uint8_t>(p[1]) == subCmd)
                out.push_back(p);
        }
        return out;
    }
    void Mark(Player* player) { m_Seen[player->GetIndexInGameServer()] = SentTo(player).size(); }
    // Listed on the tile (x, y) of the copy's grid and in that tile's zone.
    bool Standing(Player* player, int x, int y, int copy = 0) {
        CGameMapObj* cell = Grid(copy)->GetPosObj(x, y);
        CGameMapObj* zone = Grid(copy)->GetZoneObjOfPos(x, y);
        return cell && cell->GetObjList()->Find(player->GetUID()) == player && player->GetZone() == zone &&
               zone->GetObjList()->Find(player->GetUID()) == player;
    }
    // The player ids one disappearance record names.
    static std::vector<uint32_t> Gone(const std::string& record) {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < static_cast<uint8_t>(record.at(2)); ++i)
            ids.push_back(U32(record, 3 + 4 * i));
        return ids;
    }

    // The players' packs and an item pool, as the server's players have them: an appearance is
    // only shown of a player with an equipment pack.
    KitItemEnv m_Items;
    KitEnv m_Env;
    KitMapData m_Data{60, 40};
    FakeNet m_Net;
    std::map<int, size_t> m_Seen;
};
} // namespace

TEST_F(WorldSight, PlayersStandWhereSavedSeeEachOtherAndLeaveTheGrid) {
    Player* a = LogIn(1, 10, 10);
    Player* b = LogIn(2, 12, 10);
    EXPECT_TRUE(Standing(a, 10, 10));
    EXPECT_TRUE(Standing(b, 12, 10));
    EXPECT_EQ(a->GameObj::GetCurrentGameWorld(), m_Manager->GetGameWorldByIndex(0));

    // Each client is shown the other, with the other's identity and place.
    a->RefreshView();
    b->RefreshView();
    std::vector<std::string> shown = Got(a, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 2u);
    EXPECT_STREQ(shown[0].c_str() + 6, "P2");
    EXPECT_EQ(static_cast<uint8_t>(shown[0][39]), 1); // alive
    EXPECT_EQ(U16(shown[0], 40), 12);
    EXPECT_EQ(U16(shown[0], 42), 10);
    EXPECT_EQ(shown[0].size(), 162u);
    shown = Got(b, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 1u);

    // A player walking in from afar is shown with its move, from where it stands to where it goes.
    Player* c = LogIn(3, 50, 10);
    c->SetSpeed(100);
    ASSERT_TRUE(c->Move(12, 12));
    c->UpdatePos(c->GetMoveStartTick() + 2000); // 20 of 38 tiles: (30, 11), beyond a's zones
    EXPECT_TRUE(Standing(c, 30, 11));
    Mark(a);
    a->RefreshView();
    EXPECT_TRUE(Got(a, 4, 52).empty());
    c->UpdatePos(c->GetMoveStartTick() + 2500); // (25, 11)
    EXPECT_TRUE(Standing(c, 25, 11));
    EXPECT_FALSE(Standing(c, 30, 11));
    a->RefreshView();
    ASSERT_EQ(Got(a, 4, 52).size(), 1u);
    std::vector<std::string> moves = Got(a, 5, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(U32(moves[0], 2), 3u);
    EXPECT_EQ(static_cast<uint8_t>(moves[0][6]), 1); // a player
    EXPECT_EQ(U16(moves[0], 10), 25);                // from where it stands
    EXPECT_EQ(U16(moves[0], 12), 11);
    EXPECT_EQ(U16(moves[0], 14), 12); // to where it goes
    EXPECT_EQ(U16(moves[0], 16), 12);

    // Walking out of sight, it disappears; so does a player that logs out.
    ASSERT_TRUE(c->Move(55, 35));
    c->UpdatePos(c->GetMoveStartTick() + 100000);
    EXPECT_TRUE(Standing(c, 55, 35));
    EXPECT_FALSE(c->IsMoving());
    Mark(a);
    a->RefreshView();
    std::vector<std::string> gone = Got(a, 4, 5);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(Gone(gone[0]), std::vector<uint32_t>{3});

    LogOut(b);
    EXPECT_EQ(b->GetZone(), nullptr);
    EXPECT_EQ(Grid()->GetPosObj(12, 10)->GetObjCount(), 0);
    Mark(a);
    a->RefreshView();
    gone = Got(a, 4, 5);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(Gone(gone[0]), std::vector<uint32_t>{2});
    Mark(a);
    a->RefreshView();
    EXPECT_TRUE(Got(a, 4, 5).empty()) << "told once";
}

TEST_F(WorldSight, StopAndStartLeaveNoObjectOnAFreedGrid) {
    Player* a = LogIn(1, 10, 10);
    Player* b = LogIn(2, 30, 20, 1);
    // Start again without Stop: the old copies go with players still on them.
    m_Manager->CreateGameWorlds(2);
    for (Player* p : {a, b}) {
        EXPECT_EQ(p->GetZone(), nullptr);
        EXPECT_EQ(p->GameObj::GetCurrentGameWorld(), nullptr);
        EXPECT_EQ(p->GetGameWorld(), nullptr);
    }
    LogOut(a);
    LogOut(b);

    // Stop lowers the start-up flag before it clears the players; they leave the grid all the same.
    Player* c = LogIn(3, 10, 10);
    m_Env.InitOK = false;
    m_Manager->Clear();
    EXPECT_EQ(c->GetZone(), nullptr);
    m_Manager->CreateGameWorlds(2);
    m_Env.InitOK = true;

    // The pooled players placed again stand on the new grid, alone on their tiles.
    Player* d = LogIn(4, 10, 10);
    Player* e = LogIn(5, 11, 10);
    EXPECT_TRUE(Standing(d, 10, 10));
    EXPECT_TRUE(Standing(e, 11, 10));
    EXPECT_EQ(Grid()->GetZoneObj(2, 2)->GetObjCount(), 2);
    d->RefreshView();
    std::vector<std::string> shown = Got(d, 4, 52);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(U32(shown[0], 2), 5u);
}

namespace {
// Ground items of copy 0 among players of the sight fixture, made from the fixture's item pool.
class GroundItems : public WorldSight {
protected:
    MapItemManager* Ground() { return m_Manager->GetGameWorldByIndex(0)->GetMapItemManager(); }
    MapItem* Drop(int x, int y, const std::string& data = std::string()) {
        return Ground()->AddDropItem(x, y, m_Items.Factory.CreateItem(5001), static_cast<int>(data.size()),
                                     data.data());
    }
    void TearDown() override {
        ClearClockOverride();
        WorldSight::TearDown();
    }
};
} // namespace

TEST_F(GroundItems, ProtectionRunsOutWithTheClockAndNeverGoesBelowZero) {
    struct Case {
        const char* name;
        int protect;
        uint32_t dropAt;
        uint32_t askAt;
        int remain;
    };
    const Case cases[] = {
        {"at the drop", 10000, 5000, 5000, 10000},
        {"part way", 10000, 5000, 12000, 3000},
        {"just run out", 10000, 5000, 15000, 0},
        {"long after", 10000, 5000, 900000, 0},
        {"across the clock's wrap", 10000, 0xFFFFF000u, 0x00000100u, 10000 - 0x1100},
        {"no protection", 0, 5000, 5000, 0},
    };
    for (const Case& c : cases) {
        Ground()->SetProtectTime(c.protect);
        SetClockOverride(c.dropAt);
        MapItem* item = Drop(10, 10);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->GetDropTick(), c.dropAt) << c.name;
        EXPECT_EQ(item->GetRemainTick(c.askAt), c.remain) << c.name;
        Ground()->DeleteDropItem(item->GetID());
    }
    EXPECT_EQ(Ground()->GetMapItemCount(), 0);
    EXPECT_EQ(Ground()->GetItemPoolCount(), MapItemManager::GrowStep) << "one ground item reused every time";
}

TEST_F(GroundItems, ADropIsShownToThePlayersAroundAndItsRemovalTakesItAway) {
    Player* a = LogIn(1, 10, 10);
    Player* far = LogIn(2, 55, 35);
    SetClockOverride(1000);
    MapItem* first = Drop(11, 10, std::string("ab\0c", 4));
    ASSERT_NE(first, nullptr);
    first->SetOwnerType(1);
    first->SetOwnerID(1);
    first->SetByObj(2, 77);
    MapItem* second = Drop(12, 10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(second->GetID(), 2);
    EXPECT_EQ(Ground()->GetItemByID(2), second);
    EXPECT_EQ(Ground()->GetMapItemByIndex(0), first);
    EXPECT_EQ(Ground()->GetMapItemByIndex(2), nullptr);
    EXPECT_EQ(first->GetGameObjType(), 3);
    EXPECT_EQ(first->GetName(), "Item5001");

    SetClockOverride(4000);
    a->RefreshView();
    far->RefreshView();
    std::vector<std::string> shown = Got(a, 7, 1);
    ASSERT_EQ(shown.size(), 2u);
    const std::string& drop = shown[0].size() > 32 ? shown[0] : shown[1];
    ASSERT_EQ(drop.size(), 36u);
    EXPECT_EQ(static_cast<uint8_t>(drop[2]), 0);
    EXPECT_EQ(U16(drop, 3), 1);
    EXPECT_EQ(U32(drop, 5), 5001u);
    EXPECT_EQ(U16(drop, 9), 11);
    EXPECT_EQ(U16(drop, 11), 10);
    EXPECT_EQ(static_cast<uint8_t>(drop[13]), 1);
    EXPECT_EQ(U32(drop, 14), 1u);
    EXPECT_EQ(U32(drop, 18), 7000u); // 10 s from 1000, seen at 4000
    EXPECT_EQ(U32(drop, 22), 77u);
    EXPECT_EQ(U32(drop, 26), 1000u);
    EXPECT_EQ(drop.substr(30), std::string("\x04\x00" "ab\0c", 6));
    EXPECT_TRUE(Got(far, 7, 1).empty()) << "out of sight";

    // Removed: the viewer is told at once, the id is free, and the next drop gets it again.
    Mark(a);
    Ground()->DeleteDropItem(1);
    EXPECT_EQ(Got(a, 7, 2), std::vector<std::string>{std::string("\x07\x02\x01\x00\x01\x00", 6)});
    EXPECT_EQ(Ground()->GetItemByID(1), nullptr);
    EXPECT_EQ(Ground()->GetMapItemCount(), 1);
    EXPECT_EQ(Grid()->GetPosObj(11, 10)->GetObjCount(), 0);
    EXPECT_EQ(first->GetPosX(), -1);
    EXPECT_TRUE(first->GetUserData().empty());
    EXPECT_EQ(first->GetOwnerID(), 0);
    EXPECT_EQ(m_Items.Factory.GetUsedCount(), 1) << "the item went back to the pool";
    MapItem* again = Drop(13, 10);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetID(), 1);
    LogCapture log;
    Ground()->DeleteDropItem(9);
    EXPECT_TRUE(log.Has(LogLevel::Error, "MapItemManager::DeleteDropItem mapitem id = 9 not found!"));
}

TEST_F(GroundItems, RefusedDropsReportNothingAndLoseNoGroundItem) {
    struct Case {
        const char* name;
        bool item;
        bool emptyItem;
        int len;
        const char* log;
    };
    const Case cases[] = {
        {"no item", false, false, 0, nullptr},
        {"data too long", true, false, 257, "MapItem::SetUserData Len 257"},
        {"negative length", true, false, -1, "MapItem::SetUserData Len -1"},
        {"an empty item", true, true, 0, "MapItem::DropItem m_SingleItem->IsEmpty()"},
    };
    const std::string data(300, 'x');
    for (const Case& c : cases) {
        LogCapture log;
        SingleItem* item = c.item ? m_Items.Factory.CreateItem(5001) : nullptr;
        if (c.emptyItem)
            item = m_Items.Factory.FindEmptyItem();
        EXPECT_EQ(Ground()->AddDropItem(10, 10, item, c.len, data.data()), nullptr) << c.name;
        if (c.log) {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.log)) << c.name;
        }
        EXPECT_EQ(Ground()->GetMapItemCount(), 0) << c.name;
        if (item != nullptr && !c.emptyItem) {
            EXPECT_FALSE(item->IsEmpty()) << c.name << ": the script keeps its item";
        }
        if (item != nullptr)
            item->Clear();
    }
    // Every refused ground item went back: the next drop is the pool's first, id 1.
    MapItem* dropped = Drop(10, 10);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetID(), 1);
    EXPECT_EQ(Ground()->GetItemPoolCount(), MapItemManager::GrowStep);
}

TEST_F(GroundItems, APickupIsShownOnlyOnceTheItemIsTakenAndThenTheGroundItemGoes) {
    Player* owner = LogIn(1, 10, 10);
    Player* other = LogIn(2, 12, 10);
    MapItem* item = Drop(11, 10);
    ASSERT_NE(item, nullptr);
    owner->RefreshView();
    other->RefreshView();
    ASSERT_EQ(Got(owner, 7, 1).size(), 1u);
    ASSERT_EQ(Got(other, 7, 1).size(), 1u);
    Mark(owner);
    Mark(other);

    // Still holding its item: refused, nothing sent, the item stays.
    {
        LogCapture log;
        owner->PickupItem(item);
        item->DoPickup();
        owner->PickupItem(nullptr);
        EXPECT_TRUE(
            log.Has(LogLevel::Error, "Player::PickupItem player id = 1 curMapItem->IsEmpty() == false!"));
        EXPECT_TRUE(log.Has(LogLevel::Error, "MapItem::DoPickup m_SingleItem != NULL"));
        EXPECT_EQ(Ground()->GetItemByID(1), item);
        EXPECT_TRUE(Got(owner, 7, 3).empty());
        EXPECT_TRUE(Got(other, 7, 3).empty());
    }

    // The script took the item: both see the pickup, then the ground item's disappearance.
    SingleItem* taken = item->GetItem();
    item->SetDropItem(nullptr);
    owner->PickupItem(item);
    const std::string pickup("\x07\x03\x01\x00\x00\x00\x01\x00\x00\x00", 10);
    for (Player* p : {owner, other}) {
        EXPECT_EQ(Got(p, 7, 3), std::vector<std::string>{pickup}) << p->GetID();
        EXPECT_EQ(Got(p, 7, 2), std::vector<std::string>{std::string("\x07\x02\x01\x00\x01\x00", 6)})
            << p->GetID();
    }
    EXPECT_EQ(Ground()->GetMapItemCount(), 0);
    EXPECT_FALSE(taken->IsEmpty()) << "the taken item is the script's, not cleared with the ground item";
    owner->Notify_PickupItemResult(1, 2);
    EXPECT_EQ(Got(owner, 7, 19), std::vector<std::string>{std::string("\x07\x13\x01\x00\x00\x00\x02", 7)});
    taken->Clear();
}

namespace {
// A player's item-pack slot holding a fresh item, the player's client marked past its refresh.
class HeldItems : public GroundItems {
protected:
    RoleItem* Slot(Player* player, int index) { return player->GetItemManager()->GetPack(2)->GetAt(index); }
    SingleItem* Fill(Player* player, int index) {
        SingleItem* item = m_Items.Factory.CreateItem(5001);
        Slot(player, index)->AssignItem(item, false);
        Mark(player);
        return item;
    }
};
} // namespace

// Dropping an item takes it out of the pack slot that held it (its owner's client told, as for a
// move), and only once the drop is made: a refused drop leaves it in the slot.
TEST_F(HeldItems, ADroppedItemLeavesItsSlotOnlyWhenTheDropIsMade) {
    Player* owner = LogIn(1, 10, 10);
    SingleItem* herbs = Fill(owner, 0);
    const std::string data(257, 'x');
    EXPECT_EQ(Ground()->AddDropItem(11, 10, herbs, 257, data.data()), nullptr);
    EXPECT_EQ(Slot(owner, 0)->GetItem(), herbs) << "a refused drop keeps the item in its slot";
    EXPECT_TRUE(Got(owner, 7, 9).empty());

    MapItem* ground = Ground()->AddDropItem(11, 10, herbs, 0, "");
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(Slot(owner, 0)->IsEmpty());
    EXPECT_EQ(herbs->GetHolder(), nullptr);
    EXPECT_EQ(herbs->GetGroundHolder(), ground);
    EXPECT_EQ(Got(owner, 7, 9), std::vector<std::string>{std::string("\x07\x09\x02\x00\x01", 5)});
    EXPECT_EQ(owner->GetItemManager()->GetSaveData(), std::string(4, '\0')) << "the save no longer has it";

    // Its expiry clears the item: it lay on the ground only.
    Ground()->DeleteDropItem(ground->GetID());
    EXPECT_EQ(m_Items.Factory.GetUsedCount(), 0);
}

// An item lies in one ground item at most: a second drop and a ground item given it otherwise are
// refused with a line and take nothing from the pool; the first ground item keeps it.
TEST_F(HeldItems, AnItemLyingOnTheGroundCannotLieASecondTime) {
    SingleItem* herbs = m_Items.Factory.CreateItem(5001);
    MapItem* first = Ground()->AddDropItem(10, 10, herbs, 0, "");
    MapItem* other = Ground()->AddDropItem(12, 10, m_Items.Factory.CreateItem(5002), 0, "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    SingleItem* otherItem = other->GetItem();
    const struct {
        const char* Name;
        std::function<bool()> Try;
        const char* Line;
    } rows[] = {
        {"a second drop", [&] { return Ground()->AddDropItem(11, 10, herbs, 0, "") != nullptr; },
         "MapItemManager::AddDropItem the item lies as ground item 1 already"},
        {"given to another ground item", [&] { return other->SetDropItem(herbs); },
         "MapItem::SetDropItem the item lies as ground item 1 already"},
        {"dropped into another ground item", [&] { return other->DropItem(12, 10, herbs); },
         "MapItem::DropItem the item lies as ground item 1 already"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        LogCapture log;
        EXPECT_FALSE(row.Try());
        EXPECT_TRUE(log.Has(LogLevel::Error, row.Line));
        EXPECT_EQ(first->GetItem(), herbs);
        EXPECT_EQ(herbs->GetGroundHolder(), first);
        EXPECT_EQ(other->GetItem(), otherItem);
        EXPECT_EQ(Ground()->GetMapItemCount(), 2);
        EXPECT_EQ(Ground()->GetItemByID(3), nullptr) << "no ground item was taken";
    }
    // Given back to the ground item that holds it, nothing changes.
    EXPECT_TRUE(first->SetDropItem(herbs));
    EXPECT_EQ(herbs->GetGroundHolder(), first);
}

// A pool entry lying on no tile takes no item: the item would be held where no pickup, save or
// expiry reaches it.
TEST_F(HeldItems, AGroundItemLyingNowhereTakesNoItem) {
    Player* owner = LogIn(1, 10, 10);
    SingleItem* herbs = Fill(owner, 0);
    MapItem* lying = Ground()->AddDropItem(11, 10, m_Items.Factory.CreateItem(5002), 0, "");
    ASSERT_NE(lying, nullptr);
    MapItem* free = nullptr;
    for (int i = 0; free == nullptr && Ground()->GetPoolItemByIndex(i) != nullptr; ++i)
        if (Ground()->GetPoolItemByIndex(i) != lying)
            free = Ground()->GetPoolItemByIndex(i);
    ASSERT_NE(free, nullptr);
    LogCapture log;
    EXPECT_FALSE(free->SetDropItem(herbs));
    EXPECT_TRUE(log.Has(LogLevel::Error, "MapItem::SetDropItem the ground item " +
                                             std::to_string(free->GetID()) + " lies nowhere"));
    EXPECT_EQ(Slot(owner, 0)->GetItem(), herbs);
    EXPECT_EQ(herbs->GetGroundHolder(), nullptr);
    EXPECT_EQ(free->GetItem(), nullptr);
    EXPECT_TRUE(Got(owner, 7, 9).empty());
}

// An item taken off the ground into a slot, or given back to the pool, leaves its ground item: the
// ground item's removal then clears nothing a pack holds, and never an item the pool made anew.
TEST_F(HeldItems, AnItemThatLeavesTheGroundIsNoLongerTheGroundItems) {
    Player* picker = LogIn(1, 10, 10);
    SingleItem* herbs = m_Items.Factory.CreateItem(5001);
    MapItem* ground = Ground()->AddDropItem(11, 10, herbs, 0, "");
    ASSERT_NE(ground, nullptr);
    Slot(picker, 3)->AssignItem(herbs, true);
    EXPECT_EQ(ground->GetItem(), nullptr) << "taken, as a pickup takes it";
    EXPECT_EQ(herbs->GetGroundHolder(), nullptr);
    EXPECT_TRUE(ground->IsEmpty());
    Ground()->DeleteDropItem(ground->GetID());
    EXPECT_EQ(Slot(picker, 3)->GetItem(), herbs);
    EXPECT_FALSE(herbs->IsEmpty()) << "the ground item's expiry left the picked item alone";

    // A pack item given to a lying ground item leaves its slot; the ground item's former item is let
    // go, not cleared.
    SingleItem* staff = m_Items.Factory.CreateItem(5002);
    MapItem* other = Ground()->AddDropItem(12, 10, staff, 0, "");
    ASSERT_NE(other, nullptr);
    Mark(picker);
    EXPECT_TRUE(other->SetDropItem(herbs));
    EXPECT_TRUE(Slot(picker, 3)->IsEmpty());
    EXPECT_EQ(Got(picker, 7, 9), std::vector<std::string>{std::string("\x07\x09\x02\x03\x01", 5)});
    EXPECT_EQ(herbs->GetGroundHolder(), other);
    EXPECT_EQ(staff->GetGroundHolder(), nullptr);
    EXPECT_FALSE(staff->IsEmpty());
    staff->Clear();

    // Given back to the pool while it lies: the ground item lets go, so the pool's next item is not
    // on the ground and the removal clears nothing.
    herbs->Clear();
    EXPECT_EQ(other->GetItem(), nullptr);
    SingleItem* next = m_Items.Factory.CreateItem(5003);
    EXPECT_EQ(next->GetGroundHolder(), nullptr);
    Ground()->DeleteDropItem(other->GetID());
    EXPECT_FALSE(next->IsEmpty());
    next->Clear();
}
