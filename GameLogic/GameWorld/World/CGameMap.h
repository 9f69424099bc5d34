#pragma once
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "Platform/Interfaces/IGameData.h"

#include <cstdint>
#include <vector>

class GameObj;
class IPY_GameMap;

// The spatial index of one world copy: a cell per tile and a cell per 4 x 4-tile zone. Geometry and
// every position test come from the current map data of the shared data.
class CGameMap {
public:
    static constexpr int ZoneSize = 4; // tiles per zone side
    using TMapZoneArray = std::vector<std::vector<CGameMapObj>>;

    CGameMap() = default;
    // Objects still listed forget their zone: no object keeps a pointer into a freed grid.
    ~CGameMap();
    CGameMap(const CGameMap&) = delete;
    CGameMap& operator=(const CGameMap&) = delete;

    // Sizes both grids from the current map data; called once.
    void Init();
    // The scripts' view of this map (made by the script interface).
    IPY_GameMap* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }
    CGameMapObj* GetPosObj(int x, int y);
    CGameMapObj* GetZoneObj(int zoneX, int zoneY);
    // -1 (off the map) stays -1; it must not fall into zone 0.
    static int GetZonePosX(int x) { return x == -1 ? -1 : x / ZoneSize; }
    static int GetZonePosY(int y) { return y == -1 ? -1 : y / ZoneSize; }

    // The zone of a tile; null for a tile the map data rejects.
    CGameMapObj* GetZoneObjOfPos(int x, int y);

    void MoveObj(GameObj* obj, int oldX, int oldY, int newX, int newY);
    void DeleteObj(GameObj* obj);
    // Calls visit(zone x, zone y) for every zone of the rectangle (both corners included) that lists
    // an object or has a tile that does, zone x outer and zone y inner, both ascending: the order of
    // a plain walk over the rectangle less the zones it would find empty.
    template <class Visit> void ForEachLoadedZone(int zoneX0, int zoneY0, int zoneX1, int zoneY1, Visit visit) const;
    // A zone that ForEachLoadedZone named: its listings passed the position test when they were
    // made, so it is not asked again.
    CGameMapObj* GetLoadedZone(int zoneX, int zoneY) {
        return &m_Zones[static_cast<size_t>(zoneX)][static_cast<size_t>(zoneY)];
    }
    // The zone of that zone position may list an object, or a tile of it may.
    bool ZoneMayHoldObjs(int zoneX, int zoneY) const {
        if (zoneX < 0 || zoneY < 0 || zoneX >= GetZoneColumnCount() || zoneY >= m_ZoneRows)
            return false;
        return m_ZoneLoad[static_cast<size_t>(zoneX) * static_cast<size_t>(m_ZoneRows) +
                          static_cast<size_t>(zoneY)] != 0;
    }

    // Takes every object off the grid and answers them, each once.
    std::vector<GameObj*> RemoveAllObjs();

    void InitEffectRefresh();
    void AddEffectRefresh(IPY_VornEffectRefreshData* effect);

    void SetGameWorldIndex(int index) { m_GameWorldIndex = index; }
    int GetGameWorldIndex() const { return m_GameWorldIndex; }
    int GetMemSize() const;
    int GetCellColumnCount() const { return static_cast<int>(m_Cells.size()); }
    int GetCellRowCount() const { return m_Cells.empty() ? 0 : static_cast<int>(m_Cells[0].size()); }
    int GetZoneColumnCount() const { return static_cast<int>(m_Zones.size()); }
    int GetZoneRowCount() const { return m_Zones.empty() ? 0 : static_cast<int>(m_Zones[0].size()); }

    // Forwarded unchanged to the current map data.
    bool IsValidPos(int x, int y);
    bool CanMove(int x, int y);
    bool CanLineTo(int x1, int y1, int x2, int y2);
    bool CanJump(uint32_t x, uint32_t y, int jumpLevel);
    bool CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance);
    tagVornPoint GetExtendPos(int x, int y, int towardX, int towardY, int distance, int stopAtBlock);
    tagVornPoint LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance);
    int GetWidth();
    int GetHeight();

    // Clamped into the map.
    int ClampMapPosX(int x);
    int ClampMapPosY(int y);

    // This map's map-info record; 0 while there is none.
    int GetCountry();
    int GetExistTime();
    int GetMapFBType();
    int GetAutoSize();
    int GetPeriod();
    int GetPeriodValue1();
    int GetPeriodHour1();
    int GetPeriodMinute1();
    int GetPeriodValue2();
    int GetPeriodHour2();
    int GetPeriodMinute2();
    int GetLocalReborn();
    int GetSkillReborn();
    int GetRebornMapID();
    int GetRebornMapX();
    int GetRebornMapY();
    int GetMapLV();
    int GetMapCanRide();
    int GetMapCanOutPet();
    int GetMapTreasureID();
    int GetInitAttackModel();
    int GetAttackModels();
    int GetCountryByMapID(int mapID);
    int GetMapFBTypeByMapID(int mapID);
    bool IsMapIDExist(int mapID);
    // The data map's maximum copy count.
    int GetMaxFbCount();

private:
    IPY_VornMapInfo* GetMapInfo();
    CGameMapObj* OwnZoneOf(GameObj* obj);
    // The cell that lists the object; x and y become that cell's tile.
    CGameMapObj* ListedCell(GameObj* obj, int& x, int& y, CGameMapObj* zone);
    void AddZoneLoad(int zoneX, int zoneY, int delta);
    bool AddToCell(CGameMapObj* cell, int x, int y, GameObj* obj);
    bool DeleteFromCell(CGameMapObj* cell, int x, int y, GameObj* obj);
    bool AddToZone(CGameMapObj* zone, GameObj* obj);
    bool DeleteFromZone(CGameMapObj* zone, GameObj* obj);

    TMapZoneArray m_Cells;
    TMapZoneArray m_Zones;
    // Per zone: its listings plus those of its tiles; and a bit per zone, set while that count is
    // not 0, in words of 64 zone rows per zone column.
    std::vector<uint32_t> m_ZoneLoad;
    std::vector<uint64_t> m_ZoneBits;
    int m_ZoneRows = 0;
    int m_ZoneWords = 0;
    IPY_VornMapInfo* m_MapInfo = nullptr;
    int32_t m_GameWorldIndex = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

template <class Visit>
void CGameMap::ForEachLoadedZone(int zoneX0, int zoneY0, int zoneX1, int zoneY1, Visit visit) const {
    zoneX0 = zoneX0 < 0 ? 0 : zoneX0;
    zoneY0 = zoneY0 < 0 ? 0 : zoneY0;
    zoneX1 = zoneX1 >= GetZoneColumnCount() ? GetZoneColumnCount() - 1 : zoneX1;
    zoneY1 = zoneY1 >= m_ZoneRows ? m_ZoneRows - 1 : zoneY1;
    if (zoneX0 > zoneX1 || zoneY0 > zoneY1)
        return;
    for (int zx = zoneX0; zx <= zoneX1; ++zx) {
        const uint64_t* words = &m_ZoneBits[static_cast<size_t>(zx) * static_cast<size_t>(m_ZoneWords)];
        for (int w = zoneY0 / 64; w <= zoneY1 / 64; ++w) {
            uint64_t bits = words[w];
            const int base = w * 64;
            if (base < zoneY0)
                bits &= ~uint64_t{0} << (zoneY0 - base);
            if (zoneY1 - base < 63)
                bits &= (uint64_t{2} << (zoneY1 - base)) - 1;
            while (bits != 0) {
                visit(zx, base + __builtin_ctzll(bits));
                bits &= bits - 1;
            }
        }
    }
}
