/*
 * Loads the fixture game tables through the shared-table loader and the map list, then checks
 * skills, NPC types, refresh points, fly object types, repeat events, items, shops and store
 * lists, both through their getters and by reading raw bytes at fixed offsets of the records.
 * Every test calls LoadFixture, which reloads the tables from the test data folder.
 * BadRowsRefuseTheLoad instead writes an altered copy of one table into a temporary folder,
 * expects that load to fail with one logged reason, and checks that the tables loaded before are
 * still served. The data root is pointed at a temporary folder during static initialisation,
 * before any test runs.
 */
#include "Platform/FileSystem.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {
// Constructed during static initialisation, before g_RootSet below in the same file, so the folder
// exists by the time its path is put into the environment; it lives for the whole process.
TempDir g_Root;
// Overwrites MAPSERVER_ROOT (the final 1 argument) before any test body runs. The flag exists only
// to run setenv at that point, and it holds whether setenv returned 0.
const bool g_RootSet = setenv("MAPSERVER_ROOT", g_Root.Path().c_str(), 1) == 0;

// For example, Fixture("Map/MapID.txt") gives the gamedata/Map/MapID.txt path under TestDataDir().
std::string Fixture(const std::string& file) { return PathAppend(TestDataDir(), "gamedata/" + file); }

// Reloads both the shared tables and the map list on every call. Failures are reported with
// non-fatal EXPECTs, so the caller still receives the game-data pointer. SelectedShopAndStoreLists
// relies on a second call replacing the tables.
IGameData* LoadFixture() {
    EXPECT_TRUE(LoadZoneSharedTables());
    EXPECT_TRUE(GameData_GetMapFileLoader()->LoadMapList(Fixture("Map/MapID.txt").c_str(), 0));
    return GameData_GetGameDataPtr();
}

// Copies the bytes with memcpy instead of casting the pointer, so unaligned offsets such as 33,
// 102 or 151 are read without an unaligned access. This pins the exact byte layout of the records.
template <class T> T At(const void* record, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, sizeof(T));
    return v;
}

// The first type's row again under id 6000 with another sight.
std::string AnotherNPCWithSight(const std::string& table, const std::string& sight) {
    // The table needs a header line and at least one data row, because lines[1] is read without a
    // check.
    TextList lines, header, cells;
    SplitString(table, "\n", lines);
    SplitString(lines[0], "\t", header);
    SplitString(lines[1], "\t", cells);
    // Cells are matched by column name rather than by position, so the row keeps the table's own
    // column order; every other cell is copied from the first row.
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "NPCID")
            cells[i] = "6000";
        if (header[i] == "Sight")
            cells[i] = sight;
    }
    // Joins the cells with a tab only between them, so {"6000","300"} becomes "6000\t300"; the
    // caller appends the result to the table text.
    std::string row;
    for (const std::string& c : cells)
        row += (row.empty() ? "" : "\t") + c;
    return row + "\n";
}

void WriteFile(const std::string& path, const std::string& text) {
    // Creates the parent folders first, cutting the path at its last '/'. The stream is a
    // temporary, so it is flushed and closed at the end of the statement, before any load reads
    // the file.
    ForceDirectories(path.substr(0, path.rfind('/')));
    std::ofstream(path) << text;
}
} // namespace

// Skill 102 is found both by id and by type 10, level 2, and both lookups return the same object.
// GetEffect is zero-based: with two effects, index 1 is the second one, while 2 and -1 give null.
TEST(GameTables, SkillsByIdAndByTypeAndLevelWithTheirEffects) {
    IGameData* data = LoadFixture();
    IPY_VornSkill* s = data->GetSkillBySkillID(102);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, data->GetSkillByTypeAndLV(10, 2));
    EXPECT_STREQ(s->GetSkillName(), "Swift Step");
    EXPECT_EQ(s->GetSkillID(), 102);
    EXPECT_EQ(s->GetSkillTypeID(), 10);
    EXPECT_EQ(s->GetSkillLV(), 2);
    EXPECT_EQ(s->GetLastTime(), 60000);
    EXPECT_EQ(s->GetCoolDownTime(), 1000);
    ASSERT_EQ(s->GetEffectCount(), 2);
    EXPECT_EQ(s->GetEffect(1)->GetEffectID(), 1002);
    EXPECT_EQ(s->GetEffect(2), nullptr);
    EXPECT_EQ(s->GetEffect(-1), nullptr);
    // The last integer of the row lands in the last operation: no column is shifted.
    EXPECT_EQ(data->GetSkillBySkillID(101)->GetExAttr5(), 55);
    EXPECT_EQ(data->GetSkillBySkillID(201)->GetHurtType(), 2);
    // An unknown id, or an absent level of a known type, gives null rather than a default record.
    EXPECT_EQ(data->GetSkillBySkillID(999), nullptr);
    EXPECT_EQ(data->GetSkillByTypeAndLV(10, 3), nullptr);
}

TEST(GameTables, NPCTypeRecordAtItsOffsets) {
    IGameData* data = LoadFixture();
    INPCType* wolf = data->GetNPCTypeByID(5001);
    ASSERT_NE(wolf, nullptr);
    EXPECT_STREQ(wolf->GetName(), "Forest Wolf");
    const tagVornNPC* r = wolf->GetRecord();
    // The wolf's record mixes 1-, 2- and 4-byte fields at unaligned offsets, so any change to
    // field order or packing fails one of these reads.
    EXPECT_EQ(At<uint32_t>(r, 0), 5001u);
    EXPECT_EQ(At<uint8_t>(r, 4), 1);
    EXPECT_EQ(At<uint16_t>(r, 33), 12);
    EXPECT_EQ(At<uint8_t>(r, 35), 2);
    EXPECT_EQ(At<uint32_t>(r, 36), 30u);
    EXPECT_EQ(At<uint32_t>(r, 40), 45u);
    EXPECT_EQ(At<uint16_t>(r, 100), 1500);
    EXPECT_EQ(At<uint32_t>(r, 102), 80u);
    EXPECT_EQ(At<uint16_t>(r, 112), 400);
    EXPECT_EQ(At<uint16_t>(r, 116), 101);
    EXPECT_EQ(At<uint8_t>(r, 133), 8);
    EXPECT_EQ(At<uint32_t>(r, 136), 1200u);
    EXPECT_EQ(At<uint32_t>(r, 151), 150u);
    EXPECT_EQ(At<uint8_t>(r, 159), 2);
    // Slots 1 and 8 hold skills 101 and 201, and slot 9 gives 0 rather than failing.
    EXPECT_EQ(wolf->GetSkillID(1), 101);
    EXPECT_EQ(wolf->GetSkillID(8), 201);
    EXPECT_EQ(wolf->GetSkillID(9), 0);
    EXPECT_EQ(data->GetNPCTypeByID(5002)->GetType(), 5);
    const tagVornNPC* giant = data->GetNPCTypeByID(5003)->GetRecord();
    // 4000000000 is above INT32_MAX, so this checks that the field keeps all 32 unsigned bits.
    EXPECT_EQ(At<uint32_t>(giant, 136), 4000000000u);
    EXPECT_EQ(At<uint32_t>(giant, 140), 2u);
    EXPECT_EQ(data->GetNPCTypeByID(4242), nullptr);
}

TEST(GameTables, RefreshPointsOfTheServedDataMapWritableInPlace) {
    IGameData* data = LoadFixture();
    // SetMapID chooses which map's refresh points the later count and index calls serve; map 1001
    // has two.
    data->SetMapID(1001);
    ASSERT_EQ(data->GetRefreshPointCount(), 2);
    IRefreshPoint* p = data->GetRefreshPointAt(0);
    ASSERT_EQ(p->GetPosCount(), 3);
    int x = 0, y = 0;
    // GetPos is zero-based over the three positions of "10,12|14,16|20,22": index 2 is (20,22),
    // and index 3 returns false without writing x and y.
    ASSERT_TRUE(p->GetPos(2, x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 22);
    EXPECT_FALSE(p->GetPos(3, x, y));
    // Each position and patrol stop is an object of its own for the scripts; none outside the lists.
    ASSERT_NE(p->GetRefreshPosAt(2), nullptr);
    EXPECT_EQ(p->GetRefreshPosAt(2)->GetPosX(), 20);
    EXPECT_EQ(p->GetRefreshPosAt(2)->GetPosY(), 22);
    EXPECT_EQ(p->GetRefreshPosAt(3), nullptr);
    EXPECT_EQ(p->GetRefreshPosAt(-1), nullptr);
    ASSERT_EQ(p->GetPatrolPosCount(), 2);
    EXPECT_EQ(p->GetPatrolPosAt(1)->GetPosX(), 20);
    EXPECT_EQ(p->GetPatrolPosAt(1)->GetPosY(), 22);
    EXPECT_EQ(p->GetPatrolPosAt(2), nullptr);
    EXPECT_EQ(data->GetRefreshPointAt(1)->GetPatrolPosCount(), 0) << "the trap point has no patrol";
    // GetRecord hands out the stored record itself. The write to RefreshTotal below shows up at
    // offset 111 through a fresh GetRecord call.
    tagVornRefreshPoint* rec = p->GetRecord();
    EXPECT_EQ(At<uint32_t>(rec, 4), 5001u);
    EXPECT_EQ(At<uint16_t>(rec, 8), 1001);
    // The position list is kept as its source text, starting at offset 11.
    EXPECT_STREQ(reinterpret_cast<const char*>(rec) + 11, "10,12|14,16|20,22");
    EXPECT_EQ(At<uint16_t>(rec, 113), 3);
    EXPECT_EQ(At<uint8_t>(rec, 115), 1);
    EXPECT_EQ(At<uint32_t>(rec, 116), 30000u);
    EXPECT_STREQ(reinterpret_cast<const char*>(rec) + 129, "10,12|20,22");
    EXPECT_EQ(At<uint16_t>(rec, 231), 3000);
    EXPECT_EQ(At<uint8_t>(data->GetRefreshPointAt(1)->GetRecord(), 233), 7);
    EXPECT_EQ(At<uint32_t>(data->GetRefreshPointAt(1)->GetRecord(), 234), 9u);
    rec->RefreshTotal = 3;
    EXPECT_EQ(At<uint16_t>(data->GetRefreshPointAt(0)->GetRecord(), 111), 3);
    // Map 1001 has only two points, so index 2 gives null.
    EXPECT_EQ(data->GetRefreshPointAt(2), nullptr);

    // Switching the map replaces the served points: map 2000 has a single point, for NPC 5003.
    data->SetMapID(2000);
    ASSERT_EQ(data->GetRefreshPointCount(), 1);
    EXPECT_EQ(At<uint32_t>(data->GetRefreshPointAt(0)->GetRecord(), 4), 5003u);
}

TEST(GameTables, FlyObjectTypesAndRepeatEvents) {
    IGameData* data = LoadFixture();
    IPY_VornFlyObjType* f = data->GetFlyObjTypeByID(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetTypeID(), 2u);
    EXPECT_EQ(f->GetSize(), 3);
    EXPECT_EQ(f->GetSpeed(), 120);
    EXPECT_TRUE(f->IsBombOnArrive());
    EXPECT_FALSE(f->IsDisapperaredOnHit());
    EXPECT_TRUE(data->GetFlyObjTypeByID(1)->IsDisapperaredOnHit());
    // Type 3 is absent from the fixture and gives null.
    EXPECT_EQ(data->GetFlyObjTypeByID(3), nullptr);

    IPY_VornRepeatEvent* e = data->GetRepeatEventByID(13);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->GetEventName(), "Weekly Trial");
    EXPECT_EQ(e->GetClearType(), 2);
    EXPECT_STREQ(e->GetRepeatTime(), "Mon 04:00");
    EXPECT_EQ(data->GetRepeatEventByID(14), nullptr);
}

// A bad game table refuses the whole load with the file and line, and the tables loaded before stay.
TEST(GameTables, BadRowsRefuseTheLoad) {
    // Each case names the table to corrupt and gives either replacement text for the whole file,
    // or null to edit the fixture copy in place. Reason is a fragment that must appear exactly
    // once in the log.
    struct Case {
        const char* File;
        const char* Text;
        const char* Reason;
    };
    const Case cases[] = {
        {"SkillEffect.txt", "EffectID\n7\n7\n", "line 3: EffectID 7 appears twice"},
        {"Skill.txt", nullptr, "effect 77 is not in the effect table"},
        {"NPCType.txt", nullptr, "Sight 300 is out of range"},
        {"RefreshPoint.txt", nullptr, "is not a list of x,y positions"},
        {"RefreshPoint.txt", nullptr, "PatrolPos \"10,12|20\" is not a list of x,y positions"},
        {"FlyObjType.txt", "TypeID\tSize\tSpeed\tBombOnArrive\n1\t1\t1\t0\n", "column DisappearOnHit is missing"},
        {"StoreItem.txt", nullptr, "StoreValue differs from the list's earlier rows"},
        {"Item.txt", nullptr, "line 3: ItemTypeID 3001 appears twice"},
    };
    // Loaded once before the loop; after every refused load below, skill 102 must still be served
    // from these tables.
    IGameData* data = LoadFixture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // A fresh folder for each case, holding copies of the two map files, so no case sees
        // another case's edits.
        TempDir dir;
        std::string map = PathAppend(dir.Path(), "Map");
        for (const char* f : {"MapID.txt", "MapInfo.txt"}) {
            std::string text;
            ASSERT_TRUE(ReadWholeFile(Fixture(std::string("Map/") + f), text));
            WriteFile(PathAppend(map, f), text);
        }
        std::string text;
        ASSERT_TRUE(ReadWholeFile(Fixture(std::string("GameData/") + c.File), text));
        // A null Text picks an in-place edit by file name. For RefreshPoint.txt the reason tells
        // the two cases apart: the patrol case cuts "20,22" to "20", and the other case turns
        // "30,30" into "30;30". The Skill.txt edit swaps the 9 characters "1001,1002" for
        // "1001,77", and the Item.txt edit turns 4001 into the existing id 3001.
        if (c.Text)
            text = c.Text;
        else if (std::string(c.File) == "Skill.txt")
            text.replace(text.find("1001,1002"), 9, "1001,77");
        else if (std::string(c.File) == "NPCType.txt")
            text += AnotherNPCWithSight(text, "300");
        else if (std::string(c.File) == "StoreItem.txt")
            text += "1\t2\t3\t4\t8\t1\t1\t1\t1\t1\t1\t1\n";
        else if (std::string(c.File) == "Item.txt")
            text.replace(text.find("\t4001\t"), 6, "\t3001\t");
        else if (std::string(c.Reason).rfind("PatrolPos", 0) == 0)
            text.replace(text.find("\t10,12|20,22\t"), 13, "\t10,12|20\t");
        else
            text.replace(text.find("30,30"), 5, "30;30");
        // Every other case gets a minimal effect table with ids 1001, 1002 and 2001; 77 is not
        // among them.
        if (std::string(c.File) != "SkillEffect.txt")
            WriteFile(PathAppend(dir.Path(), "GameData/SkillEffect.txt"), "EffectID\n1001\n1002\n2001\n");
        WriteFile(PathAppend(dir.Path(), std::string("GameData/") + c.File), text);
        // The capture starts just before the load, so the count covers only this case's log lines.
        LogCapture log;
        EXPECT_FALSE(GameData_GetMapFileLoader()->LoadMapList(PathAppend(map, "MapID.txt").c_str(), 0));
        EXPECT_EQ(log.Count(c.Reason), 1) << c.Reason;
        // The refused load leaves the tables from LoadFixture in place.
        EXPECT_NE(data->GetSkillBySkillID(102), nullptr);
    }
}

TEST(GameTables, ItemTypesWithTheirEffectsAndSkills) {
    IGameData* data = LoadFixture();
    IPY_VornItem* staff = data->GetItemByTypeID(4001);
    ASSERT_NE(staff, nullptr);
    EXPECT_FALSE(staff->IsEmpty());
    EXPECT_STREQ(staff->GetName(), "Oak Staff");
    EXPECT_EQ(staff->GetItemTypeID(), 4001);
    EXPECT_EQ(staff->GetEquipPlace(), 5);
    EXPECT_EQ(staff->GetEndureReduceType(), 7);
    EXPECT_EQ(staff->GetLimitPNE(), 30);
    EXPECT_TRUE(staff->IsBothHands());
    // With a count of 2, index 1 holds 201 and index 2 gives 0.
    ASSERT_EQ(staff->GetAddSkillCount(), 2);
    EXPECT_EQ(staff->GetAddSkill(1), 201);
    EXPECT_EQ(staff->GetAddSkill(2), 0);
    EXPECT_EQ(staff->GetEffectCount(), 0);
    // Jobs 1 and 2 only (bits of 6); a limit of 0 lets every job use the herb.
    EXPECT_EQ(staff->JobCanUse(0), 0);
    EXPECT_EQ(staff->JobCanUse(2), 1);
    EXPECT_EQ(staff->JobCanUse(40), 0);
    IPY_VornItem* herb = data->GetItemByTypeID(3001);
    EXPECT_EQ(herb->JobCanUse(3), 1);
    EXPECT_EQ(herb->GetPackCount(), 20);
    // GetEffectByIndex is zero-based: the herb's only effect sits at index 0, and index 1 gives
    // null.
    EXPECT_EQ(herb->GetEffectByIndex(0)->GetEffectID(), 1001);
    EXPECT_EQ(herb->GetEffectByIndex(1), nullptr);
    EXPECT_EQ(data->GetItemByTypeID(3002), nullptr);
}

TEST(GameTables, SelectedShopAndStoreLists) {
    IGameData* data = LoadFixture();
    // SelectShop stores a selection on the game data, and the count and index calls then read it;
    // shop 5001 lists two items.
    data->SelectShop(5001);
    ASSERT_EQ(data->GetSelectedShopItemCount(), 2);
    IPY_VornShopItem* herbs = data->GetSelectedShopItemAt(0);
    EXPECT_EQ(herbs->GetValue1(), 1);
    EXPECT_EQ(herbs->GetValue2(), 3001);
    EXPECT_EQ(herbs->GetValue9(), 100000u);
    EXPECT_STREQ(herbs->GetValue14(), "Herbs");
    EXPECT_EQ(herbs->GetValue16(), 7u);
    EXPECT_EQ(herbs->GetValue22(), 65535);
    // An empty cell reads as an empty string, not as null.
    EXPECT_STREQ(data->GetSelectedShopItemAt(1)->GetValue14(), "");
    EXPECT_EQ(data->GetSelectedShopItemAt(2), nullptr);
    // A shop without items gives a count of 0 and null at index 0; the earlier selection is not
    // kept.
    data->SelectShop(5002);
    EXPECT_EQ(data->GetSelectedShopItemCount(), 0);
    EXPECT_EQ(data->GetSelectedShopItemAt(0), nullptr);
    // A reload drops the selection made on the tables before it.
    data->SelectShop(5001);
    LoadFixture();
    EXPECT_EQ(data->GetSelectedShopItemCount(), 0);

    // Store lists are keyed by four values, and the fourth alone tells list (1,2,3,4) apart from
    // (1,2,3,5).
    IPY_VornStoreList* list = data->GetStoreList(1, 2, 3, 4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStoreValue(), 9);
    ASSERT_EQ(list->GetItemCount(), 2);
    IPY_VornStoreItem* second = list->GetItemAt(1);
    EXPECT_EQ(second->GetValue1(), 4001u);
    EXPECT_EQ(second->GetValue2(), 2);
    EXPECT_EQ(second->GetValue3(), 1);
    // 4000000000 needs the full unsigned 32-bit range of the seventh value.
    EXPECT_EQ(second->GetValue7(), 4000000000u);
    EXPECT_EQ(list->GetItemAt(2), nullptr);
    EXPECT_EQ(data->GetStoreList(1, 2, 3, 5)->GetItemCount(), 1);
    EXPECT_EQ(data->GetStoreList(1, 2, 3, 6), nullptr);
    // 257 does not match the list keyed by 1, so the first key is not cut down to a byte.
    EXPECT_EQ(data->GetStoreList(257, 2, 3, 4), nullptr);
}
