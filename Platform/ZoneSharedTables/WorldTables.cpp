/*
 * Loads a map list and the tables beside it from one folder into a fresh WorldTables, one table at
 * a time from a spec list, and refuses the whole set at the first missing required file, missing
 * column or bad row. Each Apply function reads and checks a row completely before adding it. Every
 * loaded set is appended to a process-wide list and kept there, so pointers handed out from an
 * earlier set stay valid after a reload; CurrentWorldTables returns the newest set.
 */
#include "Platform/ZoneSharedTables/WorldTables.h"

#include "Platform/FileSystem.h"
#include "Platform/TabText.h"
#include "Platform/ZoneSharedTables/TabFile.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

// These names are both the MapInfo.txt columns that follow MapID and the order of
// VornMapInfo::Values: entry i is read into Values[i].
const char* const VornMapInfo::FieldNames[FieldCount] = {
    "Country",      "ExistTime",     "MapFBType",       "AutoSize",    "Period",        "PeriodValue1",
    "PeriodHour1",  "PeriodMinute1", "PeriodValue2",    "PeriodHour2", "PeriodMinute2", "LocalReborn",
    "SkillReborn",  "RebornMapID",   "RebornMapX",      "RebornMapY",  "MapLV",         "MapCanRide",
    "MapCanOutPet", "MapTreasureID", "InitAttackModel", "AttackModels"};

// Linear search returning the first row with the id; ApplyMapList refuses duplicate ids.
const tagVornMapFile* WorldTables::FindMap(uint32_t mapID) const {
    for (const tagVornMapFile& m : Maps)
        if (m.MapID == mapID)
            return &m;
    return nullptr;
}

const std::vector<tagVornMapCopyEntry>* WorldTables::FindCopyEntries(uint32_t dataMapID) const {
    auto it = CopyEntries.find(dataMapID);
    return it == CopyEntries.end() ? nullptr : &it->second;
}

namespace {
// The bounds are 64-bit, so the full uint32_t range and the int32_t minimum fit TabRow::Int's
// checks.
constexpr int64_t U32Max = 0xFFFFFFFFll;
constexpr int64_t I32Min = -0x80000000ll;
constexpr int64_t I32Max = 0x7FFFFFFFll;

// The field is zero-filled and at most size-1 bytes are copied, so the result always ends in NUL:
// with size 4, "abcdef" becomes "abc".
void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The collision file is opened from the map folder by this name: it must stay a plain name.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Several map servers may serve one data map, each with copies of its own; a player asks for a
// line of the data map, so its entries run over all of them, in line order.
void ListCopyEntries(WorldTables& t) {
    std::vector<const tagVornMapFile*> maps;
    for (const tagVornMapFile& m : t.Maps)
        maps.push_back(&m);
    // stable_sort keeps maps with equal LineNo in their table order.
    std::stable_sort(maps.begin(), maps.end(),
                     [](const tagVornMapFile* a, const tagVornMapFile* b) { return a->LineNo < b->LineNo; });
    for (const tagVornMapFile* m : maps) {
        // The record is packed: its fields are read by value, never bound by reference.
        const uint32_t dataMapID = m->DataMapID;
        const uint32_t mapID = m->MapID;
        const uint32_t copies = m->CopyCount;
        // operator[] creates a data map's list on first use, so even a map with CopyCount 0 leaves
        // an empty list. For maps A (LineNo 1, 2 copies) and B (LineNo 0, 1 copy) of one data map,
        // the list is {B,0}, {A,0}, {A,1}.
        std::vector<tagVornMapCopyEntry>& entries = t.CopyEntries[dataMapID];
        for (uint32_t copy = 0; copy < copies; ++copy)
            entries.push_back({mapID, copy});
    }
}

bool ApplyMapList(const TabFile& file, WorldTables& t, std::string& error) {
    std::set<uint32_t> ids;
    std::set<std::string> names;
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        tagVornMapFile m{};
        // Every cell is read before any check, and TabRow keeps the first failure. Each text limit
        // leaves one byte for the NUL terminator.
        std::string name = row.Text("Name", sizeof(m.Name) - 1);
        // The minimum of 1 keeps 0 from ever being a map id.
        m.MapID = static_cast<uint32_t>(row.Int("MapID", 1, U32Max));
        m.DataMapID = static_cast<uint32_t>(row.Int("DataMapID", 0, U32Max));
        std::string display = row.Text("DisplayName", sizeof(m.DisplayName) - 1);
        std::string fileName = row.Text("FileName", sizeof(m.FileName) - 1);
        m.CopyCount = static_cast<uint32_t>(row.Int("CopyCount", 0, 65535));
        m.MaxCopyCount = static_cast<uint32_t>(row.Int("MaxCopyCount", 0, 65535));
        m.MapNo = static_cast<uint32_t>(row.Int("MapNo", 0, U32Max));
        m.MapValue = static_cast<uint16_t>(row.Int("MapValue", 0, 65535));
        m.MapFlag = static_cast<uint8_t>(row.Int("MapFlag", 0, 255));
        m.LineNo = static_cast<uint32_t>(row.Int("LineNo", 0, U32Max));
        std::string area = row.Text("Area", 256);
        bool isDefault = row.Int("IsDefault", 0, 1) != 0;
        // The default-map cells are read and checked for every row, but the entry is kept only
        // when IsDefault is 1.
        tagVornDefaultMap d{};
        d.MapID = m.MapID;
        d.Value1 = static_cast<uint32_t>(row.Int("DefaultValue1", 0, U32Max));
        d.SubMapID = static_cast<uint32_t>(row.Int("SubMapID", 0, U32Max));
        d.Value2 = static_cast<uint32_t>(row.Int("DefaultValue2", 0, U32Max));
        d.Value3 = static_cast<uint32_t>(row.Int("DefaultValue3", 0, U32Max));
        // Each check runs only while the row is still good, so the reported error is the first
        // failure.
        if (row.Ok() && name.empty())
            row.Fail("Name is empty");
        if (row.Ok() && !IsPlainFileName(fileName))
            row.Fail("FileName \"" + fileName + "\" is not a plain file name");
        // Area is a comma-separated list of map ids, each from 0 to 65535, such as "3,7".
        if (row.Ok() && !area.empty()) {
            std::vector<std::string> parts;
            SplitCells(area, ',', parts);
            if (parts.size() > 16)
                row.Fail("Area lists more than 16 maps");
            for (const std::string& p : parts) {
                char* end = nullptr;
                long v = std::strtol(p.c_str(), &end, 10);
                if (p.empty() || *end || v < 0 || v > 65535) {
                    row.Fail("Area \"" + area + "\" is not a list of map ids");
                    break;
                }
                m.Area[m.AreaCount++] = static_cast<uint16_t>(v);
            }
        }
        // Ids and names are checked against every row accepted so far in this list.
        if (row.Ok() && !ids.insert(m.MapID).second)
            row.Fail("MapID " + std::to_string(m.MapID) + " appears twice");
        if (row.Ok() && !names.insert(name).second)
            row.Fail("Name " + name + " appears twice");
        // One bad row refuses the whole list. The rows added before it go away with the discarded
        // tables.
        if (!row.Ok()) {
            error = row.Error();
            return false;
        }
        CopyText(m.Name, sizeof(m.Name), name);
        CopyText(m.DisplayName, sizeof(m.DisplayName), display);
        CopyText(m.FileName, sizeof(m.FileName), fileName);
        t.Maps.push_back(m);
        if (isDefault)
            t.DefaultMaps.push_back(d);
    }
    // The copy entries are built only after every row is in, so they run across all the maps.
    ListCopyEntries(t);
    return true;
}

bool ApplyMapInfo(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        // MapInfo rows are keyed by MapID, and each of their values may be any signed 32-bit
        // number.
        uint32_t id = static_cast<uint32_t>(row.Int("MapID", 1, U32Max));
        VornMapInfo info;
        for (int i = 0; i < VornMapInfo::FieldCount; ++i)
            info.Values[i] = static_cast<int>(row.Int(VornMapInfo::FieldNames[i], I32Min, I32Max));
        // emplace leaves an existing entry in place, so a second row with the same MapID is
        // reported rather than overwriting the first.
        if (row.Ok() && !t.MapInfos.emplace(id, info).second)
            row.Fail("MapID " + std::to_string(id) + " appears twice");
        if (!row.Ok()) {
            error = row.Error();
            return false;
        }
    }
    return true;
}

bool ApplyEffectRefresh(const TabFile& file, WorldTables& t, std::string& error) {
    for (size_t r = 0; r < file.RowCount(); ++r) {
        TabRow row(file, r);
        // Held through unique_ptr, so each entry keeps its address as the vector grows.
        auto e = std::make_unique<VornEffectRefresh>();
        // The MapID cell is stored as the data map id, and 0 is allowed here.
        e->DataMapID = static_cast<uint32_t>(row.Int("MapID", 0, U32Max));
        e->CenterX = static_cast<int>(row.Int("CenterX", 0, 65535));
        e->CenterY = static_cast<int>(row.Int("CenterY", 0, 65535));
        e->Radius = static_cast<int>(row.Int("Radius", 0, 255));
        e->EffectID = static_cast<int>(row.Int("EffectID", 0, I32Max));
        if (!row.Ok()) {
            error = row.Error();
            return false;
        }
        t.EffectRefreshes.push_back(std::move(e));
    }
    return true;
}

// The mutex guards only the list of loaded sets, not the tables inside them.
std::mutex g_Mutex;
std::vector<std::unique_ptr<WorldTables>> g_Loaded;
} // namespace

// The map list and MapInfo.txt come first and are required; EffectRefresh.txt is optional. The
// game tables follow, in their own load order.
std::vector<TableSpec> WorldTableSpecs(const std::string& mapListName) {
    std::vector<std::string> mapColumns{
        "Name",         "MapID",         "DataMapID", "DisplayName",   "FileName",     "CopyCount",
        "MaxCopyCount", "MapNo",         "MapValue",  "MapFlag",       "LineNo",       "Area",
        "IsDefault",    "DefaultValue1", "SubMapID",  "DefaultValue2", "DefaultValue3"};
    std::vector<std::string> infoColumns{"MapID"};
    infoColumns.insert(infoColumns.end(), VornMapInfo::FieldNames,
                       VornMapInfo::FieldNames + VornMapInfo::FieldCount);
    std::vector<TableSpec> specs{
        {mapListName, true, mapColumns, &ApplyMapList},
        {"MapInfo.txt", true, infoColumns, &ApplyMapInfo},
        {"EffectRefresh.txt",
         false,
         {"MapID", "CenterX", "CenterY", "Radius", "EffectID"},
         &ApplyEffectRefresh},
    };
    for (TableSpec& table : GameTableSpecs())
        specs.push_back(std::move(table));
    return specs;
}

std::unique_ptr<WorldTables> LoadWorldTables(const std::string& mapListPath, int value, std::string& refusal) {
    // The path is split at its last slash: "maps/MapList.txt" gives the folder "maps" and the name
    // "MapList.txt", while a bare "MapList.txt" uses the folder ".".
    std::string path = ToUnixPath(mapListPath);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string listName = slash == std::string::npos ? path : path.substr(slash + 1);
    auto tables = std::make_unique<WorldTables>();
    tables->MapFolder = folder;
    tables->MapListPath = mapListPath;
    tables->ListValue = value;
    for (const TableSpec& table : WorldTableSpecs(listName)) {
        bool folded = false;
        // The file name is matched without regard to case, and folded reports when the case on
        // disk differs.
        std::string file = ResolvePathNoCase(PathAppend(folder, table.FileName), &folded);
        if (!PathFileExists(file)) {
            // A missing optional table is skipped; a missing required one refuses the whole load.
            if (!table.Required)
                continue;
            refusal = file + " refused: missing";
            return nullptr;
        }
        if (folded)
            LogWarning("ZoneSharedTables: %s found as %s (case differs)", table.FileName.c_str(),
                       file.c_str());
        TabFile tab;
        std::string error;
        // The steps short-circuit in order: read, require the columns, apply the rows. error holds
        // the reason of whichever step failed.
        if (!tab.Load(file, error) || !tab.RequireColumns(table.Columns, error) ||
            !table.Apply(tab, *tables, error)) {
            refusal = file + " refused: " + error;
            return nullptr;
        }
    }
    return tables;
}

// Same as the overload above, but the refusal is logged instead of returned.
std::unique_ptr<WorldTables> LoadWorldTables(const std::string& mapListPath, int value) {
    std::string refusal;
    std::unique_ptr<WorldTables> tables = LoadWorldTables(mapListPath, value, refusal);
    if (!tables)
        LogError("ZoneSharedTables: %s", refusal.c_str());
    return tables;
}

// The reload reads the same path with the same value as the current set. On refusal the current
// set stays in use.
bool ReloadWorldTables(std::string& refusal) {
    WorldTables* current = CurrentWorldTables();
    if (!current) {
        refusal = "no map list was loaded";
        return false;
    }
    std::unique_ptr<WorldTables> tables = LoadWorldTables(current->MapListPath, current->ListValue, refusal);
    if (!tables)
        return false;
    SetCurrentWorldTables(std::move(tables));
    return true;
}

WorldTables* CurrentWorldTables() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // The newest set is current; with nothing loaded the result is nullptr.
    return g_Loaded.empty() ? nullptr : g_Loaded.back().get();
}

void SetCurrentWorldTables(std::unique_ptr<WorldTables> tables) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Sets are appended, never replaced or freed, so every set loaded stays alive for the life of
    // the process.
    g_Loaded.push_back(std::move(tables));
}
