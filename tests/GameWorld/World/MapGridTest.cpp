#include "tests/GameWorld/World/Kit/WorldKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
struct GridFixture : ::testing::Test {
    KitEnv env;
    KitMapData data{100, 60};
    std::unique_ptr<KitWorld> world;
    void SetUp() override {
        env.Map = &data;
        world = std::make_unique<KitWorld>();
    }
    CGameMap& Map() { return *world->GetGameMap(); }
    bool InCell(int x, int y, GameObj& obj) {
        CGameMapObj* cell = Map().GetPosObj(x, y);
        return cell && cell->GetObjList()->Find(obj.GetUID()) == &obj;
    }
    bool InZone(int zx, int zy, GameObj& obj) {
        CGameMapObj* zone = Map().GetZoneObj(zx, zy);
        return zone && zone->GetObjList()->Find(obj.GetUID()) == &obj;
    }
};
} // namespace

TEST_F(GridFixture, SizesBothGridsFromTheMapData) {
    EXPECT_EQ(Map().GetCellColumnCount(), 100);
    EXPECT_EQ(Map().GetCellRowCount(), 60);
    EXPECT_EQ(Map().GetZoneColumnCount(), 26);
    EXPECT_EQ(Map().GetZoneRowCount(), 16);
    EXPECT_EQ(Map().GetMemSize(), 20 + 16 * (100 * 60 + 26 * 16));
    EXPECT_EQ(Map().GetPosObj(100, 0), nullptr);
    EXPECT_EQ(Map().GetPosObj(-1, 5), nullptr);
    EXPECT_NE(Map().GetPosObj(99, 59), nullptr);
    // The zone lookup names the zone cell with its coordinates; a zone whose first tile is off
    // the map gives nothing.
    ASSERT_NE(Map().GetZoneObj(24, 14), nullptr);
    EXPECT_EQ(Map().GetZoneObj(24, 14)->GetX(), 24);
    EXPECT_EQ(Map().GetZoneObj(24, 14)->GetY(), 14);
    EXPECT_EQ(Map().GetZoneObj(25, 0), nullptr);
    EXPECT_EQ(Map().GetZoneObj(-1, -1), nullptr);
}

TEST(CGameMap, ZoneCoordinates) {
    const struct {
        int Tile, Zone;
    } cases[] = {{-1, -1}, {0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {-3, 0}, {-4, -1}, {99, 24}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGameMap::GetZonePosX(c.Tile), c.Zone) << c.Tile;
        EXPECT_EQ(CGameMap::GetZonePosY(c.Tile), c.Zone) << c.Tile;
    }
}

TEST_F(GridFixture, MovesBetweenCellsAndZones) {
    KitObj obj(gotNPC);
    obj.PlaceAt(world.get(), 5, 5);
    EXPECT_TRUE(InCell(5, 5, obj));
    EXPECT_TRUE(InZone(1, 1, obj));
    CGameMapObj* zone = Map().GetZoneObj(1, 1);
    EXPECT_EQ(obj.GetZone(), zone);

    obj.ChangePos(6, 5); // same zone
    EXPECT_FALSE(InCell(5, 5, obj));
    EXPECT_TRUE(InCell(6, 5, obj));
    EXPECT_TRUE(InZone(1, 1, obj));
    EXPECT_EQ(zone->GetObjCount(), 1);

    obj.ChangePos(8, 5); // next zone
    EXPECT_FALSE(InCell(6, 5, obj));
    EXPECT_TRUE(InCell(8, 5, obj));
    EXPECT_FALSE(InZone(1, 1, obj));
    EXPECT_TRUE(InZone(2, 1, obj));
    EXPECT_EQ(obj.GetZone(), Map().GetZoneObj(2, 1));

    // A position the map data rejects leaves it where it was listed.
    obj.ChangePos(100, 5);
    EXPECT_TRUE(InCell(8, 5, obj));
    EXPECT_TRUE(InZone(2, 1, obj));

    // Back on its cell nothing is added twice; leaving the map empties both.
    obj.ChangePos(8, 5);
    EXPECT_EQ(Map().GetPosObj(8, 5)->GetObjCount(), 1);
    EXPECT_EQ(obj.GetZone(), Map().GetZoneObj(2, 1));
    obj.LeaveMap();
    EXPECT_FALSE(InCell(8, 5, obj));
    EXPECT_EQ(obj.GetZone(), nullptr);
    EXPECT_EQ(Map().GetZoneObj(2, 1)->GetObjCount(), 0);
    // Off the map and back is a plain add.
    obj.ChangePos(-1, -1);
    EXPECT_EQ(Map().GetZoneObj(0, 0)->GetObjCount(), 0); // -1 is not zone 0
    obj.ChangePos(2, 2);
    EXPECT_TRUE(InCell(2, 2, obj));
    EXPECT_TRUE(InZone(0, 0, obj));
}

TEST_F(GridFixture, RefusesSecondAddsAndLogsFailedZoneRemovals) {
    LogCapture log;
    KitObj obj(gotNPC);
    obj.SetID(77);
    obj.PlaceAt(world.get(), 5, 5);
    CGameMapObj* cell = Map().GetPosObj(5, 5);
    EXPECT_FALSE(cell->AddObj(&obj, 3, false));
    EXPECT_EQ(cell->GetObjCount(), 1);

    // A second zone is refused; the line is written only on a developer machine.
    CGameMapObj* other = Map().GetZoneObj(2, 2);
    EXPECT_FALSE(other->AddObj(&obj, 3, true));
    EXPECT_EQ(log.Count("CGameMapObj::AddObj"), 0);
    env.DebugMarker = true;
    EXPECT_FALSE(other->AddObj(&obj, 3, true));
    std::string line =
        "GameWorldIndex:3 CGameMapObj::AddObj GetGameObjType:2 UID:" + std::to_string(obj.GetUID()) +
        " Id:77 destZoneObj(2,2) && Exist MapZoneObj(1,1)";
    EXPECT_TRUE(log.Has(LogLevel::Warning, line));
    EXPECT_EQ(other->GetObjCount(), 0);

    EXPECT_FALSE(other->DeleteObj(&obj, 3, true));
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "GameWorldIndex:3 CGameMapObj::DeleteObj delete failed:GetGameObjType:2 UID " +
                            std::to_string(obj.GetUID()) + " MapZone(2,2)!"));
    EXPECT_EQ(obj.GetZone(), Map().GetZoneObj(1, 1)); // unchanged
    int lines = static_cast<int>(log.Lines().size());
    EXPECT_FALSE(Map().GetPosObj(9, 9)->DeleteObj(&obj, 3, false)); // a tile removal fails silently
    EXPECT_EQ(static_cast<int>(log.Lines().size()), lines);
}

// Stop lowers the start-up flag before it clears the objects: they leave all the same, and a grid
// that goes with its copy leaves no object naming one of its zones.
TEST_F(GridFixture, ObjectsLeaveWhateverTheStartUpFlagAndOutliveTheirGrid) {
    for (bool initOK : {false, true}) {
        env.InitOK = initOK;
        KitObj obj(gotNPC);
        obj.PlaceAt(world.get(), 5, 5);
        obj.Clear();
        EXPECT_FALSE(InCell(5, 5, obj)) << initOK;
        EXPECT_FALSE(InZone(1, 1, obj)) << initOK;
        EXPECT_EQ(obj.GetZone(), nullptr) << initOK;
    }
    KitObj a(gotNPC), b(gotItem);
    a.PlaceAt(world.get(), 5, 5);
    b.PlaceAt(world.get(), 40, 30);
    world.reset();
    EXPECT_EQ(a.GetZone(), nullptr);
    EXPECT_EQ(b.GetZone(), nullptr);
}

// On a map of 10 x 7 tiles, zone 2 and zone row 1 start on the map but reach past its edges: a
// position there has a zone but no tile. Whatever the move, the object is listed in the cell of one
// tile and the zone of that same tile, or in none.
TEST(CGameMap, CellAndZoneAgreePastEdgesThatCutAZone) {
    KitEnv env;
    KitMapData data(10, 7);
    env.Map = &data;
    KitWorld world;
    CGameMap& map = *world.GetGameMap();
    const struct {
        int FromX, FromY, ToX, ToY;
        int ListedX, ListedY; // -1: on no cell
    } cases[] = {
        {9, 5, 10, 5, 9, 5},   // past the right edge inside the last zone
        {7, 5, 10, 5, 7, 5},   // past the right edge into the next zone
        {5, 6, 5, 7, 5, 6},    // past the bottom edge
        {2, 2, -3, 2, 2, 2},   // left of the map, where truncation gives zone 0
        {-1, -1, 11, 6, -1, -1}, // a first placement off the map
        {-1, -1, 9, 6, 9, 6},  // a first placement in the cut zone
    };
    // Listed on exactly the cell of (x, y) and its zone; x -1 for nowhere.
    auto expectListed = [&](KitObj& obj, int x, int y, const std::string& at) {
        int cells = 0, zones = 0;
        for (int cx = 0; cx < map.GetCellColumnCount(); ++cx)
            for (int cy = 0; cy < map.GetCellRowCount(); ++cy)
                if (map.GetPosObj(cx, cy)->GetObjList()->Find(obj.GetUID())) {
                    ++cells;
                    EXPECT_EQ(cx, x) << at;
                    EXPECT_EQ(cy, y) << at;
                }
        for (int zx = 0; zx < map.GetZoneColumnCount(); ++zx)
            for (int zy = 0; zy < map.GetZoneRowCount(); ++zy) {
                CGameMapObj* zone = map.GetZoneObj(zx, zy);
                if (zone && zone->GetObjList()->Find(obj.GetUID())) {
                    ++zones;
                    EXPECT_EQ(zone, obj.GetZone()) << at;
                }
            }
        EXPECT_EQ(cells, x < 0 ? 0 : 1) << at;
        EXPECT_EQ(zones, cells) << at;
        EXPECT_EQ(obj.GetZone(), x < 0 ? nullptr : map.GetZoneObjOfPos(x, y)) << at;
    };
    for (const auto& c : cases) {
        KitObj obj(gotNPC);
        obj.SetID(1);
        obj.PlaceAt(&world, c.FromX, c.FromY);
        obj.ChangePos(c.ToX, c.ToY);
        std::string at = std::to_string(c.ToX) + "," + std::to_string(c.ToY);
        expectListed(obj, c.ListedX, c.ListedY, at);
        // Its position says the refused tile: the next move and the leave still find where it is.
        obj.ChangePos(c.ToX, c.ToY);
        expectListed(obj, c.ListedX, c.ListedY, at + " again");
        obj.LeaveMap();
        expectListed(obj, -1, -1, at + " left");
        obj.PlaceAt(&world, c.FromX, c.FromY);
        obj.ChangePos(c.ToX, c.ToY);
        obj.ChangePos(1, 1);
        expectListed(obj, 1, 1, at + " then 1,1");
        obj.LeaveMap();
        expectListed(obj, -1, -1, at + " then left");
    }
}

TEST_F(GridFixture, GroundEffectsCoverWalkableTilesOfTheirSquare) {
    data.AddWall(11, 10);
    data.AddEffect(10, 10, 1, 7); // next to a wall
    data.AddEffect(0, 0, 1, 8);   // in the corner: tiles off the map are skipped
    data.AddEffect(11, 11, 0, 7); // same id again: the first stays
    data.AddEffect(11, 11, 0, 3); // another id on the same tile
    Map().InitEffectRefresh();
    int covered = 0;
    for (int x = 8; x <= 12; ++x)
        for (int y = 8; y <= 12; ++y) {
            bool inSquare = x >= 9 && x <= 11 && y >= 9 && y <= 11;
            bool expected = inSquare && !(x == 11 && y == 10);
            EXPECT_EQ(Map().GetPosObj(x, y)->HaveEffect(7), expected) << x << "," << y;
            covered += expected;
        }
    EXPECT_EQ(covered, 8);
    EXPECT_TRUE(Map().GetPosObj(0, 0)->HaveEffect(8));
    EXPECT_TRUE(Map().GetPosObj(1, 1)->HaveEffect(8));
    CGameMapObj* cell = Map().GetPosObj(11, 11);
    ASSERT_EQ(cell->GetEffectCount(), 2);
    EXPECT_EQ(cell->GetEffectID(0), 3);
    EXPECT_EQ(cell->GetEffectID(1), 7);
    EXPECT_EQ(cell->GetEffectList()->GetAt(1)->Effect, data.GetEffectRefreshAt(0)); // the first record kept

    LogCapture log;
    EXPECT_EQ(cell->GetEffectID(-1), 0);
    EXPECT_EQ(cell->GetEffectID(2), 0);
    EXPECT_TRUE(log.Has(LogLevel::Error, "CGameMapObj::GetEffectID index = -1 out of bound!"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CGameMapObj::GetEffectID index = 2 out of bound!"));
}

TEST(CGameMap, WithoutMapDataEverythingIsOffTheMap) {
    KitEnv env;
    KitWorld world;
    EXPECT_EQ(world.GetGameMap()->GetCellColumnCount(), 0);
    EXPECT_EQ(world.GetGameMap()->GetZoneColumnCount(), 1);
    EXPECT_EQ(world.GetGameMap()->GetPosObj(0, 0), nullptr);
    EXPECT_EQ(world.GetGameMap()->GetZoneObj(0, 0), nullptr);
}

TEST_F(GridFixture, MapInfoOfThisMapIsLookedUpOnceFound) {
    env.RealMapID = 101;
    env.DataMapID = 7;
    EXPECT_EQ(Map().GetCountry(), 0); // no record yet: 0, and asked again next time
    KitMapInfo& info = data.MapInfos[101];
    for (int i = 0; i < 22; ++i)
        info.Values[static_cast<size_t>(i)] = 1000 + i;
    using Getter = int (CGameMap::*)();
    const Getter getters[] = {
        &CGameMap::GetCountry,      &CGameMap::GetExistTime,     &CGameMap::GetMapFBType,
        &CGameMap::GetAutoSize,     &CGameMap::GetPeriod,        &CGameMap::GetPeriodValue1,
        &CGameMap::GetPeriodHour1,  &CGameMap::GetPeriodMinute1, &CGameMap::GetPeriodValue2,
        &CGameMap::GetPeriodHour2,  &CGameMap::GetPeriodMinute2, &CGameMap::GetLocalReborn,
        &CGameMap::GetSkillReborn,  &CGameMap::GetRebornMapID,   &CGameMap::GetRebornMapX,
        &CGameMap::GetRebornMapY,   &CGameMap::GetMapLV,         &CGameMap::GetMapCanRide,
        &CGameMap::GetMapCanOutPet, &CGameMap::GetMapTreasureID, &CGameMap::GetInitAttackModel,
        &CGameMap::GetAttackModels};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ((Map().*getters[i])(), 1000 + i) << i;

    data.MapInfos[55].Values[0] = 3;
    data.MapInfos[55].Values[2] = 9;
    EXPECT_EQ(Map().GetCountryByMapID(55), 3);
    EXPECT_EQ(Map().GetMapFBTypeByMapID(55), 9);
    EXPECT_EQ(Map().GetCountryByMapID(56), 0);

    EXPECT_EQ(Map().GetMaxFbCount(), 0);
    tagVornMapFile file{};
    file.MaxCopyCount = 12;
    data.MapFiles[7] = file;
    EXPECT_EQ(Map().GetMaxFbCount(), 12);
    EXPECT_EQ(Map().GetWidth(), 100);
    EXPECT_EQ(Map().GetHeight(), 60);
    data.AddWall(3, 4);
    EXPECT_FALSE(Map().CanMove(3, 4));
    EXPECT_TRUE(Map().CanMove(4, 4));
}
