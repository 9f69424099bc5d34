/*
 * Answers the map-table queries from whichever WorldTables is current, and installs a new set on
 * LoadMapList. Every query fetches CurrentWorldTables() afresh and returns -1, 0 or nullptr when
 * no tables are loaded or nothing matches. Pointers it hands out point into the loaded set's
 * vectors, which stay alive after a reload because older sets are kept.
 */
#include "Platform/ZoneSharedTables/MapFileLoader.h"

#include "Platform/ZoneSharedTables/WorldTables.h"
#include "Platform/ServerLog.h"

#include <cstring>

// A copy's line is the map's base LineNo plus the copy index. For LineNo 3 and copyIndex 2 the
// result is 5. An unknown map or a negative index gives -1.
int MapFileLoader::GetLineNo(uint32_t mapID, int copyIndex) {
    const tagVornMapFile* m = GetMapFileByID(mapID);
    if (!m || copyIndex < 0)
        return -1;
    return static_cast<int>(m->LineNo) + copyIndex;
}

const tagVornMapFile* MapFileLoader::GetMapFileByID(uint32_t mapID) {
    WorldTables* t = CurrentWorldTables();
    return t ? t->FindMap(mapID) : nullptr;
}

// A data map served by several maps answers its first row.
const tagVornMapFile* MapFileLoader::GetMapFileByDataMapID(uint32_t dataMapID) {
    WorldTables* t = CurrentWorldTables();
    if (!t)
        return nullptr;
    for (const tagVornMapFile& m : t->Maps)
        if (m.DataMapID == dataMapID)
            return &m;
    return nullptr;
}

const tagVornMapFile* MapFileLoader::GetMapFileByName(const char* name) {
    WorldTables* t = CurrentWorldTables();
    // A null name returns nullptr before strcmp could read it.
    if (!t || !name)
        return nullptr;
    for (const tagVornMapFile& m : t->Maps)
        if (std::strcmp(m.Name, name) == 0)
            return &m;
    return nullptr;
}

uint16_t MapFileLoader::GetMapValue(uint32_t mapID) {
    const tagVornMapFile* m = GetMapFileByID(mapID);
    return m ? m->MapValue : 0;
}

// The flag is given only when the map really belongs to the data map asked for: map 10 with
// DataMapID 4, asked with dataMapID 5, gives 0.
uint8_t MapFileLoader::GetMapFlag(uint32_t dataMapID, uint32_t mapID) {
    const tagVornMapFile* m = GetMapFileByID(mapID);
    return m && m->DataMapID == dataMapID ? m->MapFlag : 0;
}

int MapFileLoader::GetDefaultMapCount() {
    WorldTables* t = CurrentWorldTables();
    return t ? static_cast<int>(t->DefaultMaps.size()) : 0;
}

const tagVornDefaultMap* MapFileLoader::GetDefaultMapAt(int index) {
    WorldTables* t = CurrentWorldTables();
    if (!t || index < 0 || index >= static_cast<int>(t->DefaultMaps.size()))
        return nullptr;
    return &t->DefaultMaps[static_cast<size_t>(index)];
}

int MapFileLoader::GetCopyEntryCount(uint32_t dataMapID) {
    WorldTables* t = CurrentWorldTables();
    // A data map with no copy list, or no loaded tables, counts 0 entries.
    const std::vector<tagVornMapCopyEntry>* entries = t ? t->FindCopyEntries(dataMapID) : nullptr;
    return entries ? static_cast<int>(entries->size()) : 0;
}

const tagVornMapCopyEntry* MapFileLoader::GetCopyEntryAt(uint32_t dataMapID, int index) {
    WorldTables* t = CurrentWorldTables();
    const std::vector<tagVornMapCopyEntry>* entries = t ? t->FindCopyEntries(dataMapID) : nullptr;
    if (!entries || index < 0 || index >= static_cast<int>(entries->size()))
        return nullptr;
    return &(*entries)[static_cast<size_t>(index)];
}

bool MapFileLoader::LoadMapList(const char* path, int value) {
    // A null path is loaded as an empty path. On failure the current tables are left in place.
    std::unique_ptr<WorldTables> tables = LoadWorldTables(path ? path : "", value);
    if (!tables)
        return false;
    LogNotice("ZoneSharedTables: %zu maps loaded from %s", tables->Maps.size(), path);
    // Installed only after a successful load. The previous set stays owned by the loaded list, so
    // pointers taken from it before stay valid.
    SetCurrentWorldTables(std::move(tables));
    return true;
}
