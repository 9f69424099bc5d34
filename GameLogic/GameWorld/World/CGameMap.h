#pragma once
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/Script/Binding/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptView.h"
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
    CGameMapObj* ListedCell(GameObj* obj, int x, int y, CGameMapObj* zone);

    TMapZoneArray m_Cells;
    TMapZoneArray m_Zones;
    IPY_VornMapInfo* m_MapInfo = nullptr;
    int32_t m_GameWorldIndex = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
