/*
 * These tests check which objects a viewer admits into its sight list and what follows from that.
 * Admission is checked under four refresh settings, two org scans and two set scans, chosen
 * through UseMethod. The spread scan is checked for its spiral walk and player limit, and the zone
 * scan for its vision fix. Further tests cover frozen refresh, hidden players, watcher lists,
 * alliance sight, reborn NPCs, stale entries and blinding. Each test builds a fresh Scene, places
 * objects, calls RefreshView, then checks CanSeeOther, list counts and the records sent.
 */
#include "tests/GameWorld/World/Kit/Scene.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {
// The set method runs the same admission test over either scan.
enum Method { OrgSpread, OrgZone, Set, SetSpread, MethodCount };
// Indexed by Method, so the names follow the enum's order.
const char* const kMethodNames[] = {"org spread", "org zone", "set", "set spread"};

// Maps a Method to the two SetViewSettings flags, set and spread: SetSpread turns on both, while
// OrgZone turns on neither.
void UseMethod(Scene& s, Method m, int viewListMax = 100, bool visionFix = false) {
    s.Env.SetViewSettings(m == Set || m == SetSpread, m == OrgSpread || m == SetSpread, visionFix,
                          viewListMax);
}

// Both set methods give the same results in these tables, so SetSpread reads the Set column; for
// example, Column(3) returns 2.
int Column(int method) {
    return method == SetSpread ? Set : method;
}

} // namespace

// One row per admission rule: is the target listed by the viewer, for each refresh method.
TEST(Sight, AdmissionRules) {
    using Setup = std::function<std::pair<GameObj*, GameObj*>(Scene&)>;
    // Each row builds a viewer and a target in a fresh scene, and gives one expected answer for
    // each of the three columns.
    const struct {
        const char* Name;
        Setup Make;
        bool Admitted[Set + 1]; // org spread, org zone, set
    } rows[] = {
        {"visible NPC, player viewer",
         [](Scene& s) {
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), s.NPC(5, 500, 21, 21));
         },
         {true, true, true}},
        {"the viewer itself",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             return std::make_pair<GameObj*, GameObj*>(p, p);
         },
         {false, false, false}},
        {"hidden NPC",
         [](Scene& s) {
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->SetVisible(0);
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), npc);
         },
         {false, false, false}},
        {"hidden player is still listed",
         [](Scene& s) {
             auto* other = s.Player(2, 200, 21, 21);
             other->SetVisible(0);
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), other);
         },
         {true, true, true}},
        {"ground item, NPC viewer",
         [](Scene& s) {
             auto* npc = s.NPC(5, 500, 20, 20);
             // View kind 0 on an NPC viewer; with it, an NPC viewer refuses ground items here and
             // NPCs of type kind 0 below.
             npc->SetViewKind(0);
             return std::make_pair<GameObj*, GameObj*>(npc, s.Item(7, 700, 21, 21));
         },
         {false, false, false}},
        {"ground item, player viewer",
         [](Scene& s) {
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), s.Item(7, 700, 21, 21));
         },
         {true, true, true}},
        {"ground item, narrow-view player",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             // View kind 1 is the narrow view: it refuses ground items and ordinary NPCs, but
             // admits summons.
             p->SetViewKind(1);
             return std::make_pair<GameObj*, GameObj*>(p, s.Item(7, 700, 21, 21));
         },
         {false, false, false}},
        {"sight levels 2 and 3",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             // Sight levels are the one rule where the org spread and org zone scans differ: only
             // org zone refuses a target of level 3 for a viewer of level 2.
             p->SetSightLevel(2);
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->SetSightLevel(3);
             return std::make_pair<GameObj*, GameObj*>(p, npc);
         },
         {true, false, true}},
        {"sight levels 2 and 1",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             p->SetSightLevel(2);
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->SetSightLevel(1);
             return std::make_pair<GameObj*, GameObj*>(p, npc);
         },
         {true, true, true}},
        {"narrow view, ordinary NPC",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             p->SetViewKind(1);
             return std::make_pair<GameObj*, GameObj*>(p, s.NPC(5, 500, 21, 21));
         },
         {false, false, false}},
        {"narrow view, summon",
         [](Scene& s) {
             auto* p = s.Player(1, 100, 20, 20);
             p->SetViewKind(1);
             return std::make_pair<GameObj*, GameObj*>(p, s.NPC(5, 500, 21, 21, gnotSummon));
         },
         {true, true, true}},
        {"NPC viewer, NPC of type kind 0",
         [](Scene& s) {
             auto* viewer = s.NPC(4, 400, 20, 20);
             viewer->SetViewKind(0);
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->TypeKind = 0;
             return std::make_pair<GameObj*, GameObj*>(viewer, npc);
         },
         {false, false, false}},
        {"player viewer, NPC of type kind 0",
         [](Scene& s) {
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->TypeKind = 0;
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), npc);
         },
         {true, true, true}},
        {"NPC viewer, pet",
         [](Scene& s) {
             auto* viewer = s.NPC(4, 400, 20, 20);
             return std::make_pair<GameObj*, GameObj*>(viewer, s.NPC(5, 500, 21, 21, gnotPet));
         },
         {true, false, true}},
        {"empty object",
         [](Scene& s) {
             auto* other = s.Player(2, 200, 21, 21);
             // An object with id 0 counts as empty and is never admitted.
             other->SetID(0);
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), other);
         },
         {false, false, false}},
        {"dead NPC",
         [](Scene& s) {
             auto* npc = s.NPC(5, 500, 21, 21);
             npc->Alive = false;
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), npc);
         },
         {false, false, false}},
        {"NPC missing from its manager",
         [](Scene& s) {
             auto* npc = s.NPC(5, 500, 21, 21);
             s.World->NPCs.erase(5);
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), npc);
         },
         {false, false, false}},
        {"owner-only summon of another player",
         [](Scene& s) {
             auto* owner = s.Player(2, 200, 19, 19);
             auto* summon = s.NPC(5, 500, 21, 21, gnotSummon);
             // View kind 4 on a summon shows it only to its owner; the next row makes the viewer
             // the owner.
             summon->SetViewKind(4);
             summon->Owner = owner;
             return std::make_pair<GameObj*, GameObj*>(s.Player(1, 100, 20, 20), summon);
         },
         {false, false, false}},
        {"owner-only summon of the viewer",
         [](Scene& s) {
             auto* viewer = s.Player(1, 100, 20, 20);
             auto* summon = s.NPC(5, 500, 21, 21, gnotSummon);
             summon->SetViewKind(4);
             summon->Owner = viewer;
             return std::make_pair<GameObj*, GameObj*>(viewer, summon);
         },
         {true, true, true}},
    };
    // Every row runs under all four methods, each in its own scene, so nothing carries over from
    // one check to the next.
    for (const auto& row : rows)
        for (int m = 0; m < MethodCount; ++m) {
            Scene s;
            UseMethod(s, static_cast<Method>(m));
            auto [viewer, target] = row.Make(s);
            viewer->RefreshView();
            EXPECT_EQ(viewer->CanSeeOther(target), row.Admitted[Column(m)])
                << row.Name << ", " << kMethodNames[m];
        }
}

// The first refresh runs without DebugMarker and the second with it; a count of 1 shows that only
// the marked refresh logs, while both set methods log nothing.
TEST(Sight, DeadNPCRefusalIsLoggedOnlyOnADeveloperMachine) {
    for (int m = 0; m < MethodCount; ++m) {
        Scene s;
        UseMethod(s, static_cast<Method>(m));
        auto* viewer = s.Player(1, 100, 20, 20);
        auto* npc = s.NPC(5, 500, 21, 21);
        npc->Alive = false;
        LogCapture log;
        viewer->RefreshView();
        s.Env.DebugMarker = true;
        viewer->RefreshView();
        int expected = Column(m) == Set ? 0 : 1;
        EXPECT_EQ(log.Count("target->GetVisible()==1"), expected) << kMethodNames[m];
        // The warning names the scan that refused the NPC, so each org method is checked for its
        // own text.
        if (m == OrgSpread) {
            EXPECT_TRUE(
                log.Has(LogLevel::Warning, "GameObj::Spread_CheckAddObjToSight target->GetVisible()==1"));
        } else if (m == OrgZone) {
            EXPECT_TRUE(log.Has(LogLevel::Warning, "GameObj::CheckAddObjToSight target->GetVisible()==1"));
        }
    }
}

// The player limit keeps the players met first, so raising it one by one shows the walk's order.
TEST(Sight, SpreadScanWalksASquareSpiral) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    // Sight 1 covers the 3 by 3 square of tiles around (10, 10), and each of the nine tiles holds
    // one player.
    viewer->SetSight(1);
    // The order the walk must take: the centre, east, then on around through south, west and
    // north, ending north-east.
    const std::pair<int, int> spiral[] = {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {9, 11},
                                          {9, 10},  {9, 9},   {10, 9},  {11, 9}};
    std::vector<KitPlayer*> met;
    for (const auto& [x, y] : spiral)
        met.push_back(s.Player(static_cast<int>(met.size()) + 2, 200 + static_cast<int>(met.size()), x, y));
    // (12, 10) is two tiles east, beyond sight 1, so no limit admits this player.
    auto* outside = s.Player(20, 900, 12, 10);
    // The same scene is refreshed under each limit, from 0 to 10; limit 10 exceeds the nine tiles
    // and admits every player.
    for (int limit = 0; limit <= 10; ++limit) {
        UseMethod(s, OrgSpread, limit);
        viewer->RefreshView();
        for (size_t i = 0; i < met.size(); ++i)
            EXPECT_EQ(viewer->CanSeeOther(met[i]), static_cast<int>(i) < limit)
                << "limit " << limit << ", tile " << i;
        EXPECT_FALSE(viewer->CanSeeOther(outside));
    }

    // In the corner the tiles off the map give nothing, and the walk still ends.
    Scene corner;
    // The limit is 2, so only the first two players the walk meets are admitted.
    UseMethod(corner, OrgSpread, 2);
    auto* edge = corner.Player(1, 100, 0, 0);
    edge->SetSight(1);
    // Created out of walk order, so the admissions below follow the walk and not creation order:
    // (1, 0) comes first, then (1, 1), with (0, 1) third.
    auto* second = corner.Player(3, 300, 1, 1);
    auto* first = corner.Player(2, 200, 1, 0);
    auto* third = corner.Player(4, 400, 0, 1);
    // (2, 2) lies outside sight 1 from (0, 0); it is an NPC, so the count of 2 is made up of the
    // two admitted players.
    auto* beyond = corner.NPC(5, 500, 2, 2);
    edge->RefreshView();
    EXPECT_TRUE(edge->CanSeeOther(first));
    EXPECT_TRUE(edge->CanSeeOther(second));
    EXPECT_FALSE(edge->CanSeeOther(third));
    EXPECT_FALSE(edge->CanSeeOther(beyond));
    EXPECT_EQ(edge->GetInSightObjCount(), 2);
}

TEST(Sight, SpreadScanKeepsTheNearestPlayersUpToTheLimit) {
    Scene s;
    UseMethod(s, OrgSpread, 2);
    auto* viewer = s.Player(1, 100, 10, 10);
    // The spiral meets (11, 10), then (11, 11), then (10, 11), so the limit of 2 admits the first
    // two and refuses the third.
    auto* first = s.Player(2, 200, 11, 10);
    auto* second = s.Player(3, 300, 11, 11);
    auto* third = s.Player(4, 400, 10, 11);
    auto* npc = s.NPC(5, 500, 10, 12);
    viewer->RefreshView();
    EXPECT_TRUE(viewer->CanSeeOther(first));
    EXPECT_TRUE(viewer->CanSeeOther(second));
    EXPECT_FALSE(viewer->CanSeeOther(third));
    EXPECT_TRUE(viewer->CanSeeOther(npc)); // NPCs do not count
    EXPECT_EQ(viewer->GetPlayersAdmitted(), 2);

    // The zone scan has no limit.
    UseMethod(s, OrgZone, 2);
    viewer->RefreshView();
    EXPECT_TRUE(viewer->CanSeeOther(third));
}

TEST(Sight, ZoneScanCoversWholeZonesUnlessTheVisionFixIsOn) {
    for (bool fix : {false, true}) {
        Scene s;
        // Limit 0 has no effect here: the viewer is an NPC, and the zone scan has no limit.
        UseMethod(s, OrgZone, 0, fix);
        auto* viewer = s.NPC(1, 100, 5, 5);
        viewer->SetViewKind(0);
        viewer->SetSight(2);
        // The corner is sqrt(8), about 2.83 tiles away, beyond sight 2; only the whole-zone scan
        // without the fix admits it.
        auto* corner = s.NPC(2, 200, 7, 7, gnotSummon); // zone (1, 1), 2.83 tiles away
        auto* beyond = s.NPC(3, 300, 8, 5, gnotSummon); // zone (2, 1)
        auto* near = s.NPC(4, 400, 4, 4, gnotSummon);
        viewer->RefreshView();
        EXPECT_EQ(viewer->CanSeeOther(corner), !fix);
        EXPECT_FALSE(viewer->CanSeeOther(beyond));
        EXPECT_TRUE(viewer->CanSeeOther(near));
    }
}

TEST(Sight, RefreshDoesNothingWhileDisabled) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    auto* npc = s.NPC(5, 500, 11, 11);
    viewer->RefreshView();
    ASSERT_TRUE(viewer->CanSeeOther(npc));
    // While refresh is disabled, the list stays as it was even though the NPC moved far out of
    // range.
    viewer->SetViewRefreshEnabled(0);
    npc->ChangePos(60, 60);
    viewer->RefreshView();
    EXPECT_TRUE(viewer->CanSeeOther(npc));
    EXPECT_EQ(viewer->GetInSightObjCount(), 1);
}

TEST(Sight, HiddenPlayerAppearsAndLeavesWithItsVisibility) {
    for (Method m : {OrgZone, OrgSpread, Set, SetSpread}) {
        Scene s;
        UseMethod(s, m);
        auto* viewer = s.Player(1, 100, 10, 10);
        auto* other = s.Player(2, 0x0201, 11, 11);
        other->AreaInfo = "AREA";
        other->SetVisible(0);
        viewer->RefreshView();
        ASSERT_TRUE(viewer->CanSeeOther(other)) << kMethodNames[m];
        // Listed but not shown: Shown is 0 and no appearance record goes out.
        EXPECT_EQ(viewer->GetInSightEntryAt(0)->Shown, 0);
        EXPECT_TRUE(viewer->Sent.empty()) << kMethodNames[m];

        other->SetVisible(1);
        viewer->RefreshView();
        ASSERT_EQ(viewer->Sent.size(), 1u) << kMethodNames[m];
        EXPECT_EQ(viewer->Sent[0], "AREA");
        // A second refresh with nothing changed sends nothing more.
        viewer->RefreshView();
        EXPECT_EQ(viewer->Sent.size(), 1u) << kMethodNames[m];

        other->SetVisible(0);
        viewer->RefreshView();
        ASSERT_EQ(viewer->Sent.size(), 2u) << kMethodNames[m];
        // Hiding the player again sends a player disappearance batch: a count of 1, then id 0x0201
        // in four bytes.
        EXPECT_EQ(viewer->Sent[1], std::string("\x04\x05\x01\x01\x02\x00\x00", 7));
    }
}

TEST(Sight, DefaultVisibleViewerShowsHiddenPlayers) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    // With IsDefVisible set, the viewer is shown hidden players at once and is sent their
    // appearance.
    viewer->SetIsDefVisible(1);
    auto* other = s.Player(2, 200, 11, 11);
    other->AreaInfo = "AREA";
    other->SetVisible(0);
    viewer->RefreshView();
    EXPECT_EQ(viewer->GetInSightEntryAt(0)->Shown, 1);
    ASSERT_EQ(viewer->Sent.size(), 1u);
    EXPECT_EQ(viewer->Sent[0], "AREA");
}

TEST(Sight, WatchersFollowThePlayersSight) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    auto* npc = s.NPC(5, 500, 60, 60);
    auto* item = s.Item(7, 700, 12, 12);
    auto* other = s.Player(2, 200, 12, 11);
    viewer->RefreshView();
    EXPECT_EQ(npc->GetWatcherCount(), 0);
    ASSERT_EQ(item->GetWatcherCount(), 1);
    // The item records the viewer as a watcher, through its IPlayerObj interface.
    EXPECT_EQ(item->GetWatcherAt(0), static_cast<IPlayerObj*>(viewer));
    EXPECT_EQ(other->GetWatcherCount(), 0); // players are not watched

    npc->ChangePos(11, 11);
    viewer->RefreshView();
    EXPECT_EQ(npc->GetWatcherCount(), 1);
    EXPECT_EQ(item->GetWatcherCount(), 1); // listed once

    // Out of sight it keeps the player as a watcher until the refresh after, which drops what
    // was seen two refreshes before.
    npc->ChangePos(60, 60);
    viewer->RefreshView();
    EXPECT_FALSE(viewer->CanSeeOther(npc));
    EXPECT_EQ(npc->GetWatcherCount(), 1);
    viewer->RefreshView();
    EXPECT_EQ(npc->GetWatcherCount(), 0);
    EXPECT_EQ(item->GetWatcherCount(), 1);

    // A viewer that is not in the player pool registers nowhere.
    LogCapture log;
    auto* ghost = s.Player(3, 300, 12, 13);
    // Out of the pool, the ghost still admits the item into its own list, but the item gains no
    // watcher.
    s.Env.Players.erase(3);
    ghost->RefreshView();
    EXPECT_TRUE(ghost->CanSeeOther(item));
    EXPECT_EQ(item->GetWatcherCount(), 1);
    s.Env.Players[3] = ghost;

    // Clear empties the viewer's list and removes it from the watcher list of everything it saw.
    viewer->Clear();
    EXPECT_EQ(item->GetWatcherCount(), 0);
    EXPECT_EQ(viewer->GetInSightObjCount(), 0);
}

TEST(Sight, SetMethodSeesThroughAllianceSight) {
    // A 128 by 128 map so that the ally at (100, 100) lies inside it, far from the viewer's own
    // sight.
    Scene s(128, 128);
    UseMethod(s, Set);
    auto* viewer = s.Player(1, 100, 10, 10);
    auto* ally = s.NPC(4, 400, 100, 100, gnotSummon);
    ally->SetSight(3);
    // One tile from the ally, within the ally's sight of 3, so only the alliance scan can admit
    // it.
    auto* nearAlly = s.NPC(5, 500, 101, 100);
    auto* shared = s.NPC(6, 600, 12, 12);
    viewer->AddAllianceSight(ally);
    auto* friendOfBoth = s.NPC(7, 700, 11, 11);
    viewer->AddAllianceSight(friendOfBoth); // its scan meets the viewer's objects again
    viewer->RefreshView();
    EXPECT_TRUE(viewer->CanSeeOther(ally));
    EXPECT_TRUE(viewer->CanSeeOther(nearAlly));
    EXPECT_TRUE(viewer->CanSeeOther(shared));
    // The viewer itself is not counted, and shared is met by both the viewer's scan and
    // friendOfBoth's, yet it is listed once.
    EXPECT_EQ(viewer->GetInSightObjCount(), 4); // ally, nearAlly, shared, friendOfBoth, each once

    // The org method ignores the alliance.
    UseMethod(s, OrgZone);
    viewer->RefreshView();
    EXPECT_FALSE(viewer->CanSeeOther(nearAlly));
}

TEST(Sight, RebornNPCIsAddedToTheSightOfNearbyPlayers) {
    Scene s;
    auto* npc = s.NPC(5, 500, 10, 10);
    npc->SetSight(4);
    auto* near = s.Player(1, 100, 12, 12);
    auto* empty = s.Player(2, 200, 11, 12);
    empty->SetID(0);
    auto* far = s.Player(3, 300, 40, 40);
    // Called twice, to check that the reborn NPC enters each list only once and gains only one
    // watcher.
    npc->RefreshView_NPCReborn();
    npc->RefreshView_NPCReborn();
    EXPECT_EQ(npc->GetWatcherCount(), 1);
    ASSERT_EQ(near->GetInSightObjCount(), 1);
    // The entry stores the tile where the NPC was found, its own position (10, 10).
    tagInSightObj* entry = near->GetInSightEntryAt(0);
    EXPECT_EQ(entry->Obj, npc);
    EXPECT_EQ(entry->ScanX, 10);
    EXPECT_EQ(entry->ScanY, 10);
    // The player with id 0 is skipped as empty, and (40, 40) is far beyond sight 4.
    EXPECT_EQ(empty->GetInSightObjCount(), 0);
    EXPECT_EQ(far->GetInSightObjCount(), 0);
    EXPECT_TRUE(near->Sent.empty());

    // The player's next refresh finds it in both lists and sends nothing for it.
    near->RefreshView();
    EXPECT_TRUE(near->CanSeeOther(npc));
    EXPECT_TRUE(near->Sent.empty());
}

TEST(Sight, StaleEntriesAreNotHandedOut) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    auto* npc = s.NPC(5, 500, 11, 11);
    viewer->RefreshView();
    ASSERT_EQ(viewer->GetInSightObjByIndex(0), npc);
    // Bumping the stored UID makes the entry no longer match its object, so lookup by index
    // returns null.
    viewer->GetInSightEntryAt(0)->UID += 1000; // as if the pooled object had been reused
    EXPECT_EQ(viewer->GetInSightObjByIndex(0), nullptr);
    // Index 1 is past the single entry and -1 is below 0; both return null.
    EXPECT_EQ(viewer->GetInSightObjByIndex(1), nullptr);
    EXPECT_EQ(viewer->GetInSightObjByIndex(-1), nullptr);
}

TEST(Sight, BlindingAPlayerTakesEverythingShownAway) {
    Scene s;
    auto* viewer = s.Player(1, 100, 10, 10);
    auto* npc = s.NPC(5, 0x0203, 11, 11);
    auto* hidden = s.Player(2, 200, 12, 11);
    hidden->SetVisible(0);
    viewer->RefreshView();
    viewer->Sent.clear();
    // Sight 0 blinds the viewer: its list and the NPC's watcher list are emptied in the same call,
    // and disappearances are sent without a refresh.
    viewer->SetSight(0);
    EXPECT_TRUE(viewer->GetIsBlind());
    EXPECT_EQ(viewer->GetInSightObjCount(), 0);
    EXPECT_EQ(npc->GetWatcherCount(), 0);
    ASSERT_EQ(viewer->Sent.size(), 1u);
    // Only an NPC batch goes out, with count 1 and id 0x0203; the hidden player was never shown,
    // so no player batch is sent.
    EXPECT_EQ(viewer->Sent[0], std::string("\x04\x07\x01\x00\x03\x02\x00\x00", 8));
    viewer->RefreshView(); // blind: nothing
    EXPECT_EQ(viewer->GetInSightObjCount(), 0);
}
