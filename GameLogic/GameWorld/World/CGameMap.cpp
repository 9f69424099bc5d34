/*
 * Holds one world copy's tile grid and zone grid, plus a per-zone count of listings mirrored in a
 * bitset so that ForEachLoadedZone can skip empty zones. Every listing change goes through
 * AddToCell, DeleteFromCell, AddToZone or DeleteFromZone, which adjust the count only when the
 * cell's list really changed. MoveObj and DeleteObj first find where the object is actually
 * listed, its own zone and the tile that holds it, rather than trusting its position. Sizes,
 * position tests and map-info values come from the current data and answer false, 0 or (0, 0)
 * without it.
 */
#include "GameLogic/GameWorld/World/CGameMap.h"

#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"

#include <algorithm>

namespace {
IPY_VornCurMapData* MapData() {
    return GetCurMapData();
}

IPY_VornMapInfo* FindMapInfo(int mapID) {
    return GetGameObjEnv().GetMapInfo(mapID);
}
} // namespace

void CGameMap::Init() {
    int width = GetWidth();
    int height = GetHeight();
    m_Cells.clear();
    m_Zones.clear();
    // A negative size becomes an empty grid instead of a huge unsigned one.
    int columns = width > 0 ? width : 0;
    int rows = height > 0 ? height : 0;
    m_Cells.resize(static_cast<size_t>(columns));
    for (auto& column : m_Cells)
        column = std::vector<CGameMapObj>(static_cast<size_t>(rows));
    // One more zone per side than valid tiles reach; it stays empty.
    int zoneColumns = GetZonePosX(width) + 1;
    int zoneRows = GetZonePosY(height) + 1;
    m_Zones.resize(static_cast<size_t>(zoneColumns > 0 ? zoneColumns : 0));
    for (auto& column : m_Zones)
        column = std::vector<CGameMapObj>(static_cast<size_t>(zoneRows > 0 ? zoneRows : 0));
    m_ZoneRows = zoneRows > 0 ? zoneRows : 0;
    // Bits are packed 64 zone rows to a word: 70 zone rows need (70 + 63) / 64 = 2 words per zone
    // column.
    m_ZoneWords = (m_ZoneRows + 63) / 64;
    // Both arrays are column-major: zone x times the per-column length, plus zone y (or zone y /
    // 64 for the words).
    m_ZoneLoad.assign(m_Zones.size() * static_cast<size_t>(m_ZoneRows), 0);
    m_ZoneBits.assign(m_Zones.size() * static_cast<size_t>(m_ZoneWords), 0);
}

// Every listing in a tile cell or a zone cell counts for the zone that holds it; a zone of no count
// lists nothing and has no tile that lists anything, so scans pass it by.
void CGameMap::AddZoneLoad(int zoneX, int zoneY, int delta) {
    // A zone outside the grid changes nothing.
    if (zoneX < 0 || zoneY < 0 || zoneX >= GetZoneColumnCount() || zoneY >= m_ZoneRows)
        return;
    uint32_t& load = m_ZoneLoad[static_cast<size_t>(zoneX) * static_cast<size_t>(m_ZoneRows) +
                                static_cast<size_t>(zoneY)];
    load = static_cast<uint32_t>(static_cast<int64_t>(load) + delta);
    uint64_t& word = m_ZoneBits[static_cast<size_t>(zoneX) * static_cast<size_t>(m_ZoneWords) +
                                static_cast<size_t>(zoneY / 64)];
    // Zone row 70 sits in word 1, at bit 70 % 64 = 6.
    const uint64_t bit = uint64_t{1} << (zoneY % 64);
    // The bit follows the count: set while any listing remains, cleared when it returns to 0.
    word = load != 0 ? (word | bit) : (word & ~bit);
}

bool CGameMap::AddToCell(CGameMapObj* cell, int x, int y, GameObj* obj) {
    bool added = cell->AddObj(obj, m_GameWorldIndex, false);
    // The count moves only on success, so a duplicate add or a delete of an unlisted object leaves
    // it alone.
    if (added)
        AddZoneLoad(GetZonePosX(x), GetZonePosY(y), 1);
    return added;
}

bool CGameMap::DeleteFromCell(CGameMapObj* cell, int x, int y, GameObj* obj) {
    bool removed = cell->DeleteObj(obj, m_GameWorldIndex, false);
    if (removed)
        AddZoneLoad(GetZonePosX(x), GetZonePosY(y), -1);
    return removed;
}

bool CGameMap::AddToZone(CGameMapObj* zone, GameObj* obj) {
    bool added = zone->AddObj(obj, m_GameWorldIndex, true);
    if (added)
        AddZoneLoad(zone->GetX(), zone->GetY(), 1);
    return added;
}

bool CGameMap::DeleteFromZone(CGameMapObj* zone, GameObj* obj) {
    bool removed = zone->DeleteObj(obj, m_GameWorldIndex, true);
    if (removed)
        AddZoneLoad(zone->GetX(), zone->GetY(), -1);
    return removed;
}

CGameMapObj* CGameMap::GetPosObj(int x, int y) {
    if (!IsValidPos(x, y))
        return nullptr;
    // The map data decides validity; at() throws if it accepts a tile outside the grid sized by
    // Init.
    return &m_Cells.at(static_cast<size_t>(x)).at(static_cast<size_t>(y));
}

CGameMapObj* CGameMap::GetZoneObj(int zoneX, int zoneY) {
    // A zone counts as valid when its first tile is: zone (2, 1) tests tile (8, 4).
    if (!IsValidPos(zoneX * ZoneSize, zoneY * ZoneSize))
        return nullptr;
    CGameMapObj& zone = m_Zones.at(static_cast<size_t>(zoneX)).at(static_cast<size_t>(zoneY));
    // Stamping the position lets AddToZone, DeleteFromZone and OwnZoneOf read the zone's
    // coordinates from the zone itself.
    zone.SetPos(static_cast<int16_t>(zoneX), static_cast<int16_t>(zoneY));
    return &zone;
}

// A zone lookup by tile: only a tile on the map has a zone. Past the right or bottom edge of a map
// whose size is not a multiple of the zone size the zone's first tile is still valid, and a
// position there would otherwise be listed in a zone but in no cell.
CGameMapObj* CGameMap::GetZoneObjOfPos(int x, int y) {
    if (!IsValidPos(x, y))
        return nullptr;
    return GetZoneObj(GetZonePosX(x), GetZonePosY(y));
}

// The zone of this grid that the object names, or null.
CGameMapObj* CGameMap::OwnZoneOf(GameObj* obj) {
    CGameMapObj* named = obj->GetZone();
    if (named == nullptr)
        return nullptr;
    // The object's zone pointer counts only if this grid hands back the same address at its
    // coordinates; a pointer into another grid gives null.
    return GetZoneObj(named->GetX(), named->GetY()) == named ? named : nullptr;
}

// The tile cell that lists the object: the one of (x, y), or, since a refused move leaves the
// object on its old tile while its position may already say the refused one, a tile of the zone it
// names.
CGameMapObj* CGameMap::ListedCell(GameObj* obj, int& x, int& y, CGameMapObj* zone) {
    CGameMapObj* cell = GetPosObj(x, y);
    auto lists = [obj](CGameMapObj* c) {
        // A cell lists the object when its list finds the object's UID; an empty cell is passed
        // without a lookup.
        return c && c->GetObjCount() > 0 && c->GetObjList()->Find(obj->GetUID()) != nullptr;
    };
    // With no zone of this grid to search, the tile of (x, y) is answered even if it does not list
    // the object.
    if (lists(cell) || zone == nullptr)
        return cell;
    // Searches the zone's 16 tiles: zone (2, 1) covers x 8 to 11 and y 4 to 7.
    for (int tx = zone->GetX() * ZoneSize; tx < (zone->GetX() + 1) * ZoneSize; ++tx)
        for (int ty = zone->GetY() * ZoneSize; ty < (zone->GetY() + 1) * ZoneSize; ++ty)
            if (CGameMapObj* other = GetPosObj(tx, ty); lists(other)) {
                // The caller learns the real tile, so the load is taken from the zone that holds
                // it.
                x = tx;
                y = ty;
                return other;
            }
    return cell;
}

void CGameMap::MoveObj(GameObj* obj, int oldX, int oldY, int newX, int newY) {
    CGameMapObj* listedZone = OwnZoneOf(obj);
    int listedX = oldX, listedY = oldY;
    CGameMapObj* oldCell = ListedCell(obj, listedX, listedY, listedZone);
    CGameMapObj* newCell = GetPosObj(newX, newY);
    // Without a zone of its own, the object is taken to be in the zone of its old position.
    CGameMapObj* oldZone = listedZone ? listedZone : GetZoneObjOfPos(oldX, oldY);
    CGameMapObj* newZone = GetZoneObjOfPos(newX, newY);
    // An object leaves a cell only on its way into another valid one.
    if (oldCell && oldCell != newCell && newCell)
        DeleteFromCell(oldCell, listedX, listedY, obj);
    // Zones follow the same rule as cells: the old one is left only when a valid new one exists.
    if (oldZone && oldZone != newZone && newZone)
        DeleteFromZone(oldZone, obj);
    // A move inside one cell or zone lists nothing new: (5, 5) to (6, 5) changes cells but stays
    // in zone (1, 1).
    if (newCell && newCell != oldCell)
        AddToCell(newCell, newX, newY, obj);
    if (newZone && newZone != oldZone)
        AddToZone(newZone, obj);
}

void CGameMap::DeleteObj(GameObj* obj) {
    int x = obj->GetPosX();
    int y = obj->GetPosY();
    CGameMapObj* listedZone = OwnZoneOf(obj);
    int listedX = x, listedY = y;
    // The stored position may name a refused tile; ListedCell finds the one that really lists the
    // object.
    if (CGameMapObj* cell = ListedCell(obj, listedX, listedY, listedZone))
        DeleteFromCell(cell, listedX, listedY, obj);
    if (CGameMapObj* zone = listedZone ? listedZone : GetZoneObjOfPos(x, y))
        DeleteFromZone(zone, obj);
}

std::vector<GameObj*> CGameMap::RemoveAllObjs() {
    std::vector<GameObj*> removed;
    auto empty = [&](TMapZoneArray& cells, bool isZone) {
        for (auto& column : cells)
            for (CGameMapObj& cell : column) {
                for (int i = 0; i < cell.GetObjCount(); ++i) {
                    GameObj* obj = cell.GetObjByIndex(i);
                    // Only zone listings are gathered, so an object listed both in a tile and in
                    // its zone is answered once.
                    if (isZone) {
                        if (obj->GetZone() == &cell)
                            obj->SetZone(nullptr);
                        removed.push_back(obj);
                    }
                }
                // Cells are emptied in bulk rather than through DeleteFromCell, so the counts are
                // reset afterwards instead of per listing.
                cell.ClearObjs();
            }
    };
    empty(m_Cells, false);
    empty(m_Zones, true);
    std::fill(m_ZoneLoad.begin(), m_ZoneLoad.end(), 0);
    std::fill(m_ZoneBits.begin(), m_ZoneBits.end(), 0);
    return removed;
}

CGameMap::~CGameMap() {
    RemoveAllObjs();
}

void CGameMap::AddEffectRefresh(IPY_VornEffectRefreshData* effect) {
    int x = effect->GetCenterX();
    int y = effect->GetCenterY();
    int r = effect->GetRadius();
    // Covers the square of side 2r + 1 round the centre: radius 1 at (5, 5) spans tiles 4 to 6 on
    // each axis, 9 in all.
    for (int px = x - r; px <= x + r; ++px)
        for (int py = y - r; py <= y + r; ++py) {
            CGameMapObj* cell = GetPosObj(px, py);
            if (cell && CanMove(px, py))
                cell->AddEffect(effect);
        }
}

void CGameMap::InitEffectRefresh() {
    IGameObjEnv& env = GetGameObjEnv();
    int count = env.GetEffectRefreshCount();
    for (int i = 0; i < count; ++i)
        if (IPY_VornEffectRefreshData* effect = env.GetEffectRefreshAt(i))
            AddEffectRefresh(effect);
}

int CGameMap::GetMemSize() const {
    size_t cells = 0;
    for (const auto& column : m_Cells)
        cells += column.size();
    for (const auto& column : m_Zones)
        cells += column.size();
    // An estimate of 20 plus 16 per cell of both grids: 10 x 10 tiles with 3 x 3 zones give 20 +
    // 16 * 109 = 1764.
    return static_cast<int>(20 + 16 * cells);
}

bool CGameMap::IsValidPos(int x, int y) {
    // With no current map data every test fails, and the sizes and points below come out as 0.
    IPY_VornCurMapData* data = MapData();
    return data && data->IsValidPos(x, y);
}
bool CGameMap::CanMove(int x, int y) {
    IPY_VornCurMapData* data = MapData();
    return data && data->CanMove(x, y);
}
bool CGameMap::CanLineTo(int x1, int y1, int x2, int y2) {
    IPY_VornCurMapData* data = MapData();
    return data && data->CanLineTo(x1, y1, x2, y2);
}
bool CGameMap::CanJump(uint32_t x, uint32_t y, int jumpLevel) {
    IPY_VornCurMapData* data = MapData();
    return data && data->CanJump(x, y, jumpLevel);
}
bool CGameMap::CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance) {
    IPY_VornCurMapData* data = MapData();
    return data && data->CanJumpTo(x1, y1, x2, y2, maxDistance);
}
tagVornPoint CGameMap::GetExtendPos(int x, int y, int towardX, int towardY, int distance, int stopAtBlock) {
    IPY_VornCurMapData* data = MapData();
    return data ? data->GetExtendPos(x, y, towardX, towardY, distance, stopAtBlock) : tagVornPoint{0, 0};
}
tagVornPoint CGameMap::LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) {
    IPY_VornCurMapData* data = MapData();
    return data ? data->LineNearToPos(x1, y1, x2, y2, nearDistance) : tagVornPoint{0, 0};
}
int CGameMap::GetWidth() {
    IPY_VornCurMapData* data = MapData();
    return data ? data->GetWidth() : 0;
}
int CGameMap::GetHeight() {
    IPY_VornCurMapData* data = MapData();
    return data ? data->GetHeight() : 0;
}

int CGameMap::ClampMapPosX(int x) {
    int last = GetWidth() - 1;
    return x < 0 ? 0 : (x > last ? last : x);
}
int CGameMap::ClampMapPosY(int y) {
    int last = GetHeight() - 1;
    return y < 0 ? 0 : (y > last ? last : y);
}

// Looked up once and kept; a failed lookup is tried again on the next call.
IPY_VornMapInfo* CGameMap::GetMapInfo() {
    if (!m_MapInfo)
        m_MapInfo = FindMapInfo(GetGameObjEnv().GetRealMapID());
    return m_MapInfo;
}

// Each expansion forwards to the same-named getter of the cached map-info record.
#define MAP_INFO_GETTER(Name)                                                                                \
    int CGameMap::Name() {                                                                                   \
        IPY_VornMapInfo* info = GetMapInfo();                                                                \
        return info ? info->Name() : 0;                                                                      \
    }
MAP_INFO_GETTER(GetCountry)
MAP_INFO_GETTER(GetExistTime)
MAP_INFO_GETTER(GetMapFBType)
MAP_INFO_GETTER(GetAutoSize)
MAP_INFO_GETTER(GetPeriod)
MAP_INFO_GETTER(GetPeriodValue1)
MAP_INFO_GETTER(GetPeriodHour1)
MAP_INFO_GETTER(GetPeriodMinute1)
MAP_INFO_GETTER(GetPeriodValue2)
MAP_INFO_GETTER(GetPeriodHour2)
MAP_INFO_GETTER(GetPeriodMinute2)
MAP_INFO_GETTER(GetLocalReborn)
MAP_INFO_GETTER(GetSkillReborn)
MAP_INFO_GETTER(GetRebornMapID)
MAP_INFO_GETTER(GetRebornMapX)
MAP_INFO_GETTER(GetRebornMapY)
MAP_INFO_GETTER(GetMapLV)
MAP_INFO_GETTER(GetMapCanRide)
MAP_INFO_GETTER(GetMapCanOutPet)
MAP_INFO_GETTER(GetMapTreasureID)
MAP_INFO_GETTER(GetInitAttackModel)
MAP_INFO_GETTER(GetAttackModels)
#undef MAP_INFO_GETTER

int CGameMap::GetCountryByMapID(int mapID) {
    // Looked up by id on every call; only this map's own record is cached.
    IPY_VornMapInfo* info = FindMapInfo(mapID);
    return info ? info->GetCountry() : 0;
}

int CGameMap::GetMapFBTypeByMapID(int mapID) {
    IPY_VornMapInfo* info = FindMapInfo(mapID);
    return info ? info->GetMapFBType() : 0;
}

bool CGameMap::IsMapIDExist(int mapID) {
    return FindMapInfo(mapID) != nullptr;
}

int CGameMap::GetMaxFbCount() {
    IGameObjEnv& env = GetGameObjEnv();
    // The copy count comes from the map file of the data map id, not from the real map id used for
    // map info.
    const tagVornMapFile* map = env.GetMapFileByDataMapID(env.GetMapID());
    return map ? static_cast<int>(map->MaxCopyCount) : 0;
}
