/*
 * Drives the zone shared-tables library through its proxy. It covers loading the map folder's
 * tables and reading maps, map info, ground effects and copy entries from them, and querying the
 * collision grid. It checks that bad table and collision files are refused while the last good
 * ones stay, that tables reload by version, that init states and a lock are shared with other
 * processes, and how binding fails. Every test first binds with LoadZoneSharedTables, and child
 * runs of sharedtables_probe share the machine-wide state under the MAPSERVER_ROOT folder. Two
 * tests load the fixture map list again at their end so later tests see it.
 */
#include "Platform/FileSystem.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <utility>
#include <vector>

namespace {
// The machine-wide state of this test process and its children lives in a folder of its own.
TempDir g_Root;
// Runs during static initialisation, before any test binds the library. This process and every
// probe it starts inherit the variable, so all of them keep their machine-wide state under g_Root;
// g_Root is defined above, so it exists first.
const bool g_RootSet = setenv("MAPSERVER_ROOT", g_Root.Path().c_str(), 1) == 0;

// For example, WorldMap("mapa.col") gives <TestDataDir>/world/Map/mapa.col.
std::string WorldMap(const std::string& file) {
    return PathAppend(TestDataDir(), "world/Map/" + file);
}

IMapFileLoader* Loader() {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; after a failed bind the returned loader may be null.
    EXPECT_TRUE(LoadZoneSharedTables());
    return GameData_GetMapFileLoader();
}

// Runs the probe found in the given folder under the executable's own, so each folder can hold a
// different library copy. The path is single-quoted for the shell, and stderr is folded into the
// captured output so the binding's error lines can be compared.
ChildResult RunProbe(const std::string& folder, const std::string& args) {
    return RunChild("'" + PathAppend(PathAppend(GetExecutableFolder(), folder), "sharedtables_probe") + "' " +
                    args + " 2>&1");
}
} // namespace

TEST(SharedTables, MapListFromTheFixture) {
    IMapFileLoader* loader = Loader();
    ASSERT_TRUE(loader->LoadMapList(WorldMap("MapID.txt").c_str(), 7));

    const tagVornMapFile* a = loader->GetMapFileByName("MapA_1");
    ASSERT_NE(a, nullptr);
    // Lookups by name and by map id hand back the same record.
    EXPECT_EQ(a, loader->GetMapFileByID(1001));
    EXPECT_STREQ(a->DisplayName, "Green Vale");
    EXPECT_STREQ(a->FileName, "mapa");
    EXPECT_EQ(a->DataMapID, 1001u);
    EXPECT_EQ(a->CopyCount, 1u);
    ASSERT_EQ(a->AreaCount, 2);
    EXPECT_EQ(a->Area[1], 1002);
    // Callers read the map number at offset 12 and the maximum copy count at offset 40.
    const tagVornMapFile* fb = loader->GetMapFileByDataMapID(2000);
    ASSERT_NE(fb, nullptr);
    uint32_t mapNo, maxCopies;
    // memcpy reads each raw four-byte field without a typed or aligned access into the record.
    std::memcpy(&mapNo, reinterpret_cast<const char*>(fb) + 12, 4);
    std::memcpy(&maxCopies, reinterpret_cast<const char*>(fb) + 40, 4);
    EXPECT_EQ(mapNo, 21u);
    EXPECT_EQ(maxCopies, 10u);

    EXPECT_EQ(loader->GetLineNo(2001, 2), 22);
    // An unknown map id gives -1 instead of a line number.
    EXPECT_EQ(loader->GetLineNo(4242, 0), -1);
    EXPECT_EQ(loader->GetMapValue(1002), 8);
    EXPECT_EQ(loader->GetMapFlag(2000, 2001), 2);
    EXPECT_EQ(loader->GetMapFlag(1001, 2001), 0);
    EXPECT_EQ(loader->GetMapFileByName("Nope_1"), nullptr);

    ASSERT_EQ(loader->GetDefaultMapCount(), 2);
    const tagVornDefaultMap* d = loader->GetDefaultMapAt(1);
    EXPECT_EQ(d->MapID, 1002u);
    EXPECT_EQ(d->Value1, 9u);
    EXPECT_EQ(d->SubMapID, 2001u);
    EXPECT_EQ(d->Value2, 10u);
    EXPECT_EQ(d->Value3, 11u);
    // Index 2 equals the count of 2, so it is past the end and gives null.
    EXPECT_EQ(loader->GetDefaultMapAt(2), nullptr);
}

TEST(SharedTables, MapInfoAndGroundEffects) {
    ASSERT_TRUE(Loader()->LoadMapList(WorldMap("MapID.txt").c_str(), 0));
    IGameData* data = GameData_GetGameDataPtr();
    ASSERT_NE(data, nullptr);
    IPY_VornMapInfo* info = data->GetMapInfo(1001);
    ASSERT_NE(info, nullptr);
    // The fixture numbers the getters 1 to 22 in their order.
    int (IPY_VornMapInfo::*getters[])() = {
        &IPY_VornMapInfo::GetCountry,         &IPY_VornMapInfo::GetExistTime,
        &IPY_VornMapInfo::GetMapFBType,       &IPY_VornMapInfo::GetAutoSize,
        &IPY_VornMapInfo::GetPeriod,          &IPY_VornMapInfo::GetPeriodValue1,
        &IPY_VornMapInfo::GetPeriodHour1,     &IPY_VornMapInfo::GetPeriodMinute1,
        &IPY_VornMapInfo::GetPeriodValue2,    &IPY_VornMapInfo::GetPeriodHour2,
        &IPY_VornMapInfo::GetPeriodMinute2,   &IPY_VornMapInfo::GetLocalReborn,
        &IPY_VornMapInfo::GetSkillReborn,     &IPY_VornMapInfo::GetRebornMapID,
        &IPY_VornMapInfo::GetRebornMapX,      &IPY_VornMapInfo::GetRebornMapY,
        &IPY_VornMapInfo::GetMapLV,           &IPY_VornMapInfo::GetMapCanRide,
        &IPY_VornMapInfo::GetMapCanOutPet,    &IPY_VornMapInfo::GetMapTreasureID,
        &IPY_VornMapInfo::GetInitAttackModel, &IPY_VornMapInfo::GetAttackModels};
    // Getter i must return i + 1, so a getter bound to the wrong column shows up by its index.
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ((info->*getters[i])(), i + 1) << "getter " << i;
    EXPECT_EQ(data->GetMapInfo(2001)->GetMapFBType(), 2);
    EXPECT_EQ(data->GetMapInfo(4242), nullptr);

    // The effect list follows the map chosen by SetMapID: two entries for 1001 and one for 2000.
    // SetMapID must therefore come before the counts and lookups.
    data->SetMapID(1001);
    ASSERT_EQ(data->GetEffectRefreshCount(), 2);
    IPY_VornEffectRefreshData* e = data->GetEffectRefreshAt(1);
    EXPECT_EQ(e->GetCenterX(), 8);
    EXPECT_EQ(e->GetCenterY(), 4);
    EXPECT_EQ(e->GetRadius(), 2);
    EXPECT_EQ(e->GetEffectID(), 502);
    EXPECT_EQ(data->GetEffectRefreshAt(2), nullptr);
    data->SetMapID(2000);
    EXPECT_EQ(data->GetEffectRefreshCount(), 1);
    // Lets go of the pointer taken with GameData_GetGameDataPtr above.
    GameData_ReleaseGameDataPtr();
}

TEST(SharedTables, CollisionQueries) {
    ASSERT_TRUE(LoadZoneSharedTables());
    IPY_VornCurMapData* map = GameData_GetGameDataPtr()->GetCurMapData();
    // The grid must be loaded before any query below.
    ASSERT_TRUE(map->LoadCollisionFile(WorldMap("mapa.col").c_str()));
    EXPECT_EQ(map->GetWidth(), 12);
    EXPECT_EQ(map->GetHeight(), 8);
    // Grid rows: 2 has a wall over x 4..7, column 4 has low obstacles at y 4..5, row 7 is all wall.
    struct BoolCase {
        const char* Name;
        bool Got;
        bool Expected;
    };
    // Jump level lifts only low obstacles: level 1 clears the code-2 tile at (4, 4), but level 9
    // still fails on the wall at (5, 2). The last CanJumpTo argument is the reach: 2 to 6 is four
    // tiles and passes with 4, while 2 to 7 is five and fails.
    const BoolCase cases[] = {
        {"valid corner", map->IsValidPos(11, 7), true},
        {"x past the edge", map->IsValidPos(12, 0), false},
        {"negative y", map->IsValidPos(0, -1), false},
        {"open tile", map->CanMove(0, 0), true},
        {"wall", map->CanMove(5, 2), false},
        {"low obstacle", map->CanMove(4, 4), false},
        {"outside", map->CanMove(-1, 0), false},
        {"line in the open", map->CanLineTo(0, 0, 11, 1), true},
        {"line through the wall", map->CanLineTo(5, 0, 5, 4), false},
        {"jump onto open ground", map->CanJump(1, 1, 0), true},
        {"jump a low obstacle with level", map->CanJump(4, 4, 1), true},
        {"jump a low obstacle without level", map->CanJump(4, 4, 0), false},
        {"jump a wall", map->CanJump(5, 2, 9), false},
        {"jump over a low obstacle", map->CanJumpTo(2, 4, 6, 4, 4), true},
        {"jump too far", map->CanJumpTo(2, 4, 7, 4, 4), false},
        {"jump over a wall", map->CanJumpTo(5, 0, 5, 4, 5), false},
        {"jump onto a wall", map->CanJumpTo(5, 0, 5, 2, 5), false},
    };
    for (const BoolCase& c : cases)
        EXPECT_EQ(c.Got, c.Expected) << c.Name;
    // The low obstacle at (4, 5) gives 2, the wall row 7 gives 1, and a point outside the grid
    // gives -1.
    EXPECT_EQ(map->GetCollisionCode(4, 5), 2);
    EXPECT_EQ(map->GetCollisionCode(0, 7), 1);
    EXPECT_EQ(map->GetCollisionCode(99, 0), -1);

    struct PointCase {
        const char* Name;
        tagVornPoint Got;
        int X, Y;
    };
    // GetExtendPos walks from the first point through the second by the given length. With the
    // last argument 1 it stops on the last open tile before the wall at row 2; with 0 it runs
    // through to (5, 5). Past the grid it clamps, so 9 plus 10 becomes x 11. Start and target
    // being the same gives the start back. LineNearToPos stops the given distance short of the
    // target (10 - 2 = 8) or before a wall, and stays put when already that close.
    const PointCase points[] = {
        {"extend stops before the wall", map->GetExtendPos(5, 0, 5, 1, 5, 1), 5, 1},
        {"extend without stop", map->GetExtendPos(5, 0, 5, 1, 5, 0), 5, 5},
        {"extend clamped to the grid", map->GetExtendPos(9, 3, 10, 3, 10, 0), 11, 3},
        {"extend along a diagonal", map->GetExtendPos(0, 0, 2, 2, 3, 1), 3, 3},
        {"extend without direction", map->GetExtendPos(3, 3, 3, 3, 4, 1), 3, 3},
        {"near to the target", map->LineNearToPos(0, 0, 10, 0, 2), 8, 0},
        {"near blocked by the wall", map->LineNearToPos(5, 0, 5, 6, 1), 5, 1},
        {"already near", map->LineNearToPos(9, 0, 10, 0, 3), 9, 0},
    };
    for (const PointCase& p : points) {
        EXPECT_EQ(p.Got.X, p.X) << p.Name;
        EXPECT_EQ(p.Got.Y, p.Y) << p.Name;
    }
    GameData_ReleaseGameDataPtr();
}

// Two map servers serve data map 2000, the second listed with the lower lines: the data map's
// copies run over both in line order, each server's copies in order.
TEST(SharedTables, CopyEntriesRunOverEveryMapServerOfADataMap) {
    IMapFileLoader* loader = Loader();
    std::string mapList, mapInfo;
    ASSERT_TRUE(ReadWholeFile(WorldMap("MapID.txt"), mapList));
    ASSERT_TRUE(ReadWholeFile(WorldMap("MapInfo.txt"), mapInfo));
    TempDir dir;
    // Appends a second map server row for data map 2000 to a copy of the fixture list. The copy
    // goes into a TempDir with MapInfo.txt beside it, because a load without that file is refused.
    const std::string path =
        dir.Write("Map/MapID.txt",
                  mapList + "FbA_2\t2002\t2000\tDark Cave\tfba\t2\t10\t21\t9\t2\t5\t\t0\t0\t0\t0\t0\n");
    dir.Write("Map/MapInfo.txt", mapInfo);
    ASSERT_TRUE(loader->LoadMapList(path.c_str(), 0));

    // Map 2002's two copies come first, then map 2001's three.
    const std::vector<std::pair<uint32_t, uint32_t>> fb = {
        {2002, 0}, {2002, 1}, {2001, 0}, {2001, 1}, {2001, 2}};
    // 5 entries, that is 2 plus 3.
    ASSERT_EQ(loader->GetCopyEntryCount(2000), static_cast<int>(fb.size()));
    for (size_t i = 0; i < fb.size(); ++i) {
        const tagVornMapCopyEntry* entry = loader->GetCopyEntryAt(2000, static_cast<int>(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(std::make_pair(entry->MapID, entry->CopyIndex), fb[i]) << i;
    }
    // Map 1002 serves data map 1002 with its two copies alone.
    ASSERT_EQ(loader->GetCopyEntryCount(1002), 2);
    EXPECT_EQ(loader->GetCopyEntryAt(1002, 1)->MapID, 1002u);
    EXPECT_EQ(loader->GetCopyEntryAt(1002, 1)->CopyIndex, 1u);
    // Index 5 equals the count and -1 is negative; both give null, as does an unknown data map.
    EXPECT_EQ(loader->GetCopyEntryAt(2000, 5), nullptr);
    EXPECT_EQ(loader->GetCopyEntryAt(2000, -1), nullptr);
    EXPECT_EQ(loader->GetCopyEntryCount(4242), 0);
    EXPECT_EQ(loader->GetCopyEntryAt(4242, 0), nullptr);
    // Loading the fixture again replaces the copy index: data map 2000 is back to map 2001's three
    // copies, and later tests see the fixture tables.
    ASSERT_TRUE(loader->LoadMapList(WorldMap("MapID.txt").c_str(), 0));
    EXPECT_EQ(loader->GetCopyEntryCount(2000), 3);
}

TEST(SharedTables, BadTableFilesAreRefused) {
    IMapFileLoader* loader = Loader();
    // A good load comes first, so each refusal below can be checked against tables already
    // present.
    ASSERT_TRUE(loader->LoadMapList(WorldMap("MapID.txt").c_str(), 0));
    std::string mapList, mapInfo;
    ASSERT_TRUE(ReadWholeFile(WorldMap("MapID.txt"), mapList));
    ASSERT_TRUE(ReadWholeFile(WorldMap("MapInfo.txt"), mapInfo));
    // The first line with its newline; it names the 17 columns.
    std::string header = mapList.substr(0, mapList.find('\n') + 1);
    std::string infoHeader = mapInfo.substr(0, mapInfo.find('\n') + 1);
    // A valid 17-cell row for map 3001, reused twice for the duplicate case.
    std::string goodRow = "X_1\t3001\t3001\tX\tx\t1\t1\t1\t1\t1\t1\t\t0\t0\t0\t0\t0\n";
    struct Case {
        const char* Name;
        std::string MapID;
        std::string MapInfo; // empty: no MapInfo.txt at all
        std::string Fragment;
    };
    const Case cases[] = {
        {"short row", header + "X_1\t3001\t3001\n", mapInfo, "line 2: 3 cells, the header has 17"},
        {"not a number", header + "X_1\tabc\t3001\tX\tx\t1\t1\t1\t1\t1\t1\t\t0\t0\t0\t0\t0\n", mapInfo,
         "line 2: MapID \"abc\" is not a number"},
        {"value too large", header + "X_1\t3001\t3001\tX\tx\t1\t1\t1\t70000\t1\t1\t\t0\t0\t0\t0\t0\n",
         mapInfo, "line 2: MapValue 70000 is out of range"},
        {"duplicate map", header + goodRow + goodRow, mapInfo, "line 3: MapID 3001 appears twice"},
        {"path as file name", header + "X_1\t3001\t3001\tX\t../x\t1\t1\t1\t1\t1\t1\t\t0\t0\t0\t0\t0\n",
         mapInfo, "line 2: FileName \"../x\" is not a plain file name"},
        {"bad area", header + "X_1\t3001\t3001\tX\tx\t1\t1\t1\t1\t1\t1\t1,a\t0\t0\t0\t0\t0\n", mapInfo,
         "line 2: Area \"1,a\" is not a list of map ids"},
        {"missing column", "Name\tMapID\n" + std::string("X_1\t3001\n"), mapInfo,
         "column DataMapID is missing"},
        {"map info missing", header + goodRow, "", "MapInfo.txt refused: missing"},
        {"map info short header", header + goodRow, infoHeader.substr(0, infoHeader.rfind('\t')) + "\n",
         "column AttackModels is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        std::string path = dir.Write("Map/MapID.txt", c.MapID);
        // An empty MapInfo means the file is not written at all, which is the "missing" case.
        if (!c.MapInfo.empty())
            dir.Write("Map/MapInfo.txt", c.MapInfo);
        LogCapture log;
        EXPECT_FALSE(loader->LoadMapList(path.c_str(), 0));
        // Each refusal logs its reason exactly once.
        EXPECT_EQ(log.Count(c.Fragment), 1);
        // The tables of the last good load stay.
        EXPECT_NE(loader->GetMapFileByID(1001), nullptr);
        EXPECT_EQ(loader->GetMapFileByID(3001), nullptr);
    }
}

// A reload reads the map folder's files again; records handed out before stay as they were. A
// version this process holds reads nothing, another one reads the files. Tables that do not read
// leave the tables and the versions alone and hand the refusal back without a log line.
TEST(SharedTables, AReloadReadsTheFilesAgainForAVersionThisProcessDoesNotHold) {
    IMapFileLoader* loader = Loader();
    TempDir dir;
    // Works on a copy of the gamedata folder, because rename writes into Item.txt.
    std::filesystem::copy(PathAppend(TestDataDir(), "gamedata"), dir.Path(), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(loader->LoadMapList(PathAppend(dir.Path(), "Map/MapID.txt").c_str(), 0));
    IGameData* data = GameData_GetGameDataPtr();
    IZoneSharedTables* shared = GameData_GetZoneSharedTables();
    IMapServerData* block = shared->GetMapServerData();
    // Gives "-" when item 3001 is absent, so a missing record fails the comparisons visibly.
    const auto name = [data] {
        IPY_VornItem* item = data->GetItemByTypeID(3001);
        return item ? std::string(item->GetName()) : std::string("-");
    };
    std::string items;
    ASSERT_TRUE(ReadWholeFile(PathAppend(dir.Path(), "GameData/Item.txt"), items));
    const auto rename = [&](const std::string& to) {
        std::string text = items;
        // 12 is the length of "Healing Herb"; the rest of the file stays as it was read.
        text.replace(text.find("Healing Herb"), 12, to);
        dir.Write("GameData/Item.txt", text);
    };
    // Kept to show that a reload does not alter records handed out earlier.
    IPY_VornItem* before = data->GetItemByTypeID(3001);
    ASSERT_NE(before, nullptr);
    const int reloads = block->GetReloadCount();

    rename("Herb Two");
    // Pre-filled to show that a successful load leaves the reason buffer alone.
    char reason[256] = "untouched";
    // Version 5 is not held yet, so the files are read again. The new name shows, the old record
    // keeps its name, the block's version and this process's local version become 5, and the
    // block's reload count rises by one.
    ASSERT_TRUE(block->LoadTables(5, reason, sizeof(reason)));
    EXPECT_STREQ(reason, "untouched");
    EXPECT_EQ(name(), "Herb Two");
    EXPECT_STREQ(before->GetName(), "Healing Herb");
    EXPECT_EQ(block->GetVersion(), 5u);
    EXPECT_EQ(shared->GetLocalVersion(), 5u);
    EXPECT_EQ(block->GetReloadCount(), reloads + 1);

    rename("Herb Three");
    // 5 is the version already held, so nothing is read and the renamed file goes unseen; 6 is
    // new, so it reads the file.
    EXPECT_TRUE(shared->RefreshToVersion(5, reason, sizeof(reason)));
    EXPECT_EQ(name(), "Herb Two");
    EXPECT_TRUE(shared->RefreshToVersion(6, reason, sizeof(reason)));
    EXPECT_EQ(name(), "Herb Three");
    EXPECT_EQ(shared->GetLocalVersion(), 6u);

    // The tab inside the name splits the row into more cells, so Item.txt no longer reads.
    rename("Herb\tFour");
    {
        LogCapture log;
        EXPECT_FALSE(block->LoadTables(7, reason, sizeof(reason)));
        // The reason names the file and the line.
        EXPECT_NE(std::string(reason).find("GameData/Item.txt refused: line 2: "), std::string::npos) << reason;
        // An 8-byte buffer gets the first 7 characters of the reason and its terminator.
        char tiny[8];
        EXPECT_FALSE(shared->RefreshToVersion(8, tiny, sizeof(tiny)));
        EXPECT_EQ(std::strlen(tiny), sizeof(tiny) - 1);
        // Refusals through these calls come back in the reason buffer only, with no log line.
        EXPECT_EQ(log.Count("refused"), 0);
    }
    // After the refusals nothing has moved. The block still holds version 5 because
    // RefreshToVersion changed only the local version, and the reload count rose only for the
    // first LoadTables call.
    EXPECT_EQ(name(), "Herb Three");
    EXPECT_EQ(block->GetVersion(), 5u);
    EXPECT_EQ(shared->GetLocalVersion(), 6u);
    EXPECT_EQ(block->GetReloadCount(), reloads + 1);
    // Restores the fixture map list for the tests after this one.
    ASSERT_TRUE(loader->LoadMapList(WorldMap("MapID.txt").c_str(), 0));
    GameData_ReleaseGameDataPtr();
}

TEST(SharedTables, BadCollisionFilesAreRefused) {
    ASSERT_TRUE(LoadZoneSharedTables());
    IPY_VornCurMapData* map = GameData_GetGameDataPtr()->GetCurMapData();
    // mapb.col is a good grid, 3 wide, whose tile (1, 1) is blocked; every refusal must leave it
    // in place.
    ASSERT_TRUE(map->LoadCollisionFile(WorldMap("mapb.col").c_str()));
    struct Case {
        const char* Name;
        std::string Text;
        std::string Fragment;
    };
    const Case cases[] = {
        {"empty", "", "line 1: no size line"},
        {"size not numbers", "wide\thigh\n", "line 1: \"wide\thigh\" is not \"width<TAB>height\""},
        {"size too large", "5000\t2\n", "is not \"width<TAB>height\" within 1 to 4096"},
        {"short row", "3\t2\n000\n00\n", "line 3: 2 tiles, expected 3"},
        {"missing row", "3\t2\n000\n", "1 rows, expected 2"},
        {"bad tile", "3\t2\n000\n0x0\n", "line 3: tile code 'x' is not 0, 1 or 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        std::string path = dir.Write("bad.col", c.Text);
        LogCapture log;
        EXPECT_FALSE(map->LoadCollisionFile(path.c_str()));
        EXPECT_EQ(log.Count(c.Fragment), 1);
        // The last good grid stays: still 3 wide, with (1, 1) still blocked.
        EXPECT_EQ(map->GetWidth(), 3);
        EXPECT_FALSE(map->CanMove(1, 1));
    }
    GameData_ReleaseGameDataPtr();
}

TEST(SharedTables, StatesAreSharedByTheMachinesProcesses) {
    ASSERT_TRUE(LoadZoneSharedTables());
    // This process is the only user: letting go and attaching again starts from nothing.
    GameData_ReleaseGameDataPtr();
    GameData_FreeZoneSharedTables();
    IZoneSharedTables* shared = GameData_GetZoneSharedTables();
    EXPECT_EQ(shared->GetSysTableInitState(), sdlNone);
    shared->SetSysTableInitState(sdlLoading);
    shared->SetPyShareDataInitState(sdlLoading);
    {
        LogCapture log;
        // 5 is not an accepted state, so it is logged and refused.
        shared->SetSysTableInitState(5);
        EXPECT_EQ(log.Count("table state 5 refused"), 1);
    }
    // A second process sees this one's states and changes them for both.
    ChildResult child = RunProbe(".", "states 2");
    EXPECT_EQ(child.Output, "table=1 py=1\n");
    EXPECT_EQ(shared->GetSysTableInitState(), sdlLoaded);

    IMapServerData* block = shared->GetMapServerData();
    // The version lives in the shared block. RefreshToVersion accepts a null reason buffer of size
    // 0 and adopts 77 as this process's local version.
    block->SetVersion(77);
    EXPECT_EQ(block->GetVersion(), 77u);
    EXPECT_TRUE(shared->RefreshToVersion(77, nullptr, 0));
    EXPECT_EQ(shared->GetLocalVersion(), 77u);

    // With the last user gone the states start again from nothing.
    GameData_ReleaseGameDataPtr();
    GameData_FreeZoneSharedTables();
    EXPECT_EQ(RunProbe(".", "states").Output, "table=0 py=0\n");
}

TEST(SharedTables, SystemDataMarksTheTablesLoaded) {
    ASSERT_TRUE(Loader()->LoadMapList(WorldMap("MapID.txt").c_str(), 0));
    IZoneSharedTables* shared = GameData_GetZoneSharedTables();
    shared->SetSysTableInitState(sdlLoading);
    // Handing in system data moves the table state from sdlLoading to sdlLoaded.
    GameData_GetGameDataPtr()->SetSysData("\x01\x02", 2);
    EXPECT_EQ(shared->GetSysTableInitState(), sdlLoaded);
    GameData_ReleaseGameDataPtr();
}

TEST(SharedTables, ShareLockHoldsOffOtherProcesses) {
    ASSERT_TRUE(LoadZoneSharedTables());
    GameData_ShareLock();
    GameData_ShareLock(); // reentrant within the process
    // Run through popen rather than RunProbe, so the child can be watched while it waits.
    std::string cmd = "'" + PathAppend(GetExecutableFolder(), "sharedtables_probe") + "' lock";
    FILE* child = popen(cmd.c_str(), "r");
    ASSERT_NE(child, nullptr);
    // Polls the child's output pipe: 0 means nothing arrived within 100 ms, so the child is still
    // waiting for the lock.
    pollfd p{fileno(child), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 100), 0) << "the child took the lock while this process held it";
    GameData_ReleaseShareLock();
    // The lock was taken twice, so one release still holds it.
    EXPECT_EQ(poll(&p, 1, 100), 0) << "one release of two let the child in";
    GameData_ReleaseShareLock();
    char buf[64] = {};
    // After the second release the child takes the lock and prints "locked".
    ASSERT_NE(fgets(buf, sizeof(buf), child), nullptr);
    EXPECT_STREQ(buf, "locked\n");
    // pclose hands back the child's exit status, which must be 0.
    EXPECT_EQ(pclose(child), 0);
}

TEST(SharedTablesBinding, FailuresAreLoggedAndReportFalse) {
    struct Case {
        const char* Folder;
        std::string Output;
        int ExitCode;
    };
    // The folders are one without the library, one whose library lacks the ReleaseGameDataPtr
    // export, and the executable's own. A failed bind prints one error line and the probe exits
    // with 3.
    const Case cases[] = {
        {"probe-sharedtables-missing",
         "[ERROR] LoadLibrary(libZoneSharedTables.so) failed! Error Code = 126\n", 3},
        {"probe-sharedtables-partial",
         "[ERROR] GetProcAddress() failed! Func name = ReleaseGameDataPtr, Error Code = 127\n", 3},
        {".", "loaded\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        ChildResult r = RunProbe(c.Folder, "load");
        EXPECT_EQ(r.Output, c.Output);
        EXPECT_EQ(r.ExitCode, c.ExitCode);
    }
}

TEST(SharedTablesBinding, ForwardersAnswerNothingWhileUnbound) {
    // With no library bound, each forwarder answers null or false, and the lock calls return at
    // once.
    UnloadZoneSharedTables();
    EXPECT_EQ(GameData_GetGameDataPtr(), nullptr);
    EXPECT_EQ(GameData_GetZoneSharedTables(), nullptr);
    EXPECT_EQ(GameData_GetMapFileLoader(), nullptr);
    EXPECT_FALSE(GameData_RegPyInterface());
    GameData_ShareLock();
    GameData_ReleaseShareLock();
    // Binds again so the library is present for any later test.
    ASSERT_TRUE(LoadZoneSharedTables());
    EXPECT_NE(GameData_GetMapFileLoader(), nullptr);
}
