#pragma once
#include <cstddef>
#include <cstdint>

#include "Platform/Interfaces/IGameTables.h"

// The shared-data library (libZoneSharedTables.so): the game-data root, the shared tables object,
// the map-file loader and their records. Shared by the server and the library: the order of the
// operations is the library's interface order and must not change.

struct tagVornPoint {
    int32_t X;
    int32_t Y;
};

// One ground effect placed on the map by the shared data.
class IPY_VornEffectRefreshData {
public:
    virtual int GetCenterX() = 0;
    virtual int GetCenterY() = 0;
    virtual int GetRadius() = 0;
    virtual int GetEffectID() = 0;

protected:
    ~IPY_VornEffectRefreshData() = default;
};

// One row of the map-info table.
class IPY_VornMapInfo {
public:
    virtual int GetCountry() = 0;
    virtual int GetExistTime() = 0;
    virtual int GetMapFBType() = 0;
    virtual int GetAutoSize() = 0;
    virtual int GetPeriod() = 0;
    virtual int GetPeriodValue1() = 0;
    virtual int GetPeriodHour1() = 0;
    virtual int GetPeriodMinute1() = 0;
    virtual int GetPeriodValue2() = 0;
    virtual int GetPeriodHour2() = 0;
    virtual int GetPeriodMinute2() = 0;
    virtual int GetLocalReborn() = 0;
    virtual int GetSkillReborn() = 0;
    virtual int GetRebornMapID() = 0;
    virtual int GetRebornMapX() = 0;
    virtual int GetRebornMapY() = 0;
    virtual int GetMapLV() = 0;
    virtual int GetMapCanRide() = 0;
    virtual int GetMapCanOutPet() = 0;
    virtual int GetMapTreasureID() = 0;
    virtual int GetInitAttackModel() = 0;
    virtual int GetAttackModels() = 0;

protected:
    ~IPY_VornMapInfo() = default;
};

// The collision grid of this process's map. Tile codes: 0 walkable, 1 wall, 2 low obstacle
// (not walkable, may be jumped over).
class IPY_VornCurMapData {
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Walkable tile.
    virtual bool CanMove(int x, int y) = 0;
    // Inside the grid.
    virtual bool IsValidPos(int x, int y) = 0;
    // Every tile of the straight line from (x1, y1) to (x2, y2) is walkable.
    virtual bool CanLineTo(int x1, int y1, int x2, int y2) = 0;
    // The tile is walkable, or a low obstacle and jumpLevel > 0.
    virtual bool CanJump(uint32_t x, uint32_t y, int jumpLevel) = 0;
    // (x2, y2) is walkable, at most maxDistance tiles away (the larger of |dx|, |dy|), and no wall
    // lies on the line (low obstacles may be jumped).
    virtual bool CanJumpTo(int x1, int y1, int x2, int y2, int maxDistance) = 0;
    // Walks distance tiles from (x, y) in the direction of (towardX, towardY) and answers the tile
    // reached; with stopAtBlock non-zero it stops on the last walkable tile before a non-walkable one.
    virtual tagVornPoint GetExtendPos(int x, int y, int towardX, int towardY, int distance,
                                      int stopAtBlock) = 0;
    // The walkable tile on the line from (x1, y1) to (x2, y2) that is nearest to (x2, y2) without
    // coming closer than nearDistance tiles; (x1, y1) when none is.
    virtual tagVornPoint LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) = 0;
    // The tile code (the console's map picture); -1 outside the grid.
    virtual int GetCollisionCode(int x, int y) = 0;
    // Replaces the grid with the collision file; false (and the grid unchanged) when it is refused.
    virtual bool LoadCollisionFile(const char* path) = 0;

protected:
    ~IPY_VornCurMapData() = default;
};

// The game-data root.
class IGameData {
public:
    virtual void Stop() = 0;
    // The GameServer's system game data: the tables are read from the data folder, and the table
    // state becomes loaded when they load.
    virtual void SetSysData(const char* data, int length) = 0;
    virtual void Init() = 0;
    virtual void Start() = 0;
    virtual void SetDataVersion(uint32_t version) = 0;
    // The data map this process serves.
    virtual void SetMapID(uint32_t dataMapID) = 0;
    // NPC type, skill, refresh point and repeat-event tables join here.
    virtual INPCType* GetNPCTypeByID(uint32_t npcTypeID) = 0;
    virtual IPY_VornSkill* GetSkillBySkillID(uint32_t skillID) = 0;
    virtual IPY_VornSkill* GetSkillByTypeAndLV(uint32_t skillTypeID, int lv) = 0;
    // The refresh points of the data map this process serves, in table order.
    virtual int GetRefreshPointCount() = 0;
    virtual IRefreshPoint* GetRefreshPointAt(int index) = 0;
    virtual IPY_VornRepeatEvent* GetRepeatEventByID(uint32_t eventID) = 0;
    virtual int GetEffectRefreshCount() = 0;
    virtual IPY_VornEffectRefreshData* GetEffectRefreshAt(int index) = 0;
    virtual IPY_VornMapInfo* GetMapInfo(uint32_t mapID) = 0;
    virtual IPY_VornCurMapData* GetCurMapData() = 0;
    // Item and fly-object tables join here.
    virtual IPY_VornFlyObjType* GetFlyObjTypeByID(uint32_t typeID) = 0;
    virtual IPY_VornItem* GetItemByTypeID(uint32_t itemTypeID) = 0;
    // The shop of an NPC id becomes the selected one; an NPC without a shop selects none.
    virtual void SelectShop(uint32_t npcID) = 0;
    virtual uint16_t GetSelectedShopItemCount() = 0;
    virtual IPY_VornShopItem* GetSelectedShopItemAt(int index) = 0;
    // Null when the table has no list for the four keys (each a byte).
    virtual IPY_VornStoreList* GetStoreList(int key1, int key2, int key3, int key4) = 0;

protected:
    ~IGameData() = default;
};

// States of the shared table data and of the Python system data.
enum : int { sdlNone = 0, sdlLoading = 1, sdlLoaded = 2 };

// The map-server data block, shared by the processes of one machine.
class IMapServerData {
public:
    virtual uint32_t GetVersion() = 0;
    virtual void SetVersion(uint32_t version) = 0;
    virtual void SetReloaded() = 0;
    virtual int GetReloadCount() = 0;
    // Reads the item, store and shop tables again, with every other table of the map folder, and
    // makes them this process's tables of that version: the block then holds the version and counts
    // one more reload. False, with the reason in reason (cut to reasonSize), when a table is refused:
    // the tables, the block and this process's version stay as they were.
    virtual bool LoadTables(uint32_t version, char* reason, int reasonSize) = 0;

protected:
    ~IMapServerData() = default;
};

// Receives the window message the server posts to the shared-data library (1029: data ready).
using SharedTablesMessageFunc = void (*)(void* context, uint32_t message);

// Shared by the processes of one machine; the states outlive a process as long as another one runs.
class IZoneSharedTables {
public:
    virtual int GetSysTableInitState() = 0;
    virtual void SetSysTableInitState(int state) = 0;
    virtual int GetPyShareDataInitState() = 0;
    virtual void SetPyShareDataInitState(int state) = 0;
    virtual IMapServerData* GetMapServerData() = 0;
    // This process's tables follow the block's version: a version this process does not hold yet
    // (another process of the machine loaded it) has the tables read again. False, with the reason,
    // when a table is refused: the tables and this process's version stay as they were.
    virtual bool RefreshToVersion(uint32_t version, char* reason, int reasonSize) = 0;
    virtual uint32_t GetLocalVersion() = 0;
    // Stands in for the library's window: the server posts its messages here.
    virtual void PostWindowMessage(uint32_t message) = 0;
    virtual void SetMessageHandler(SharedTablesMessageFunc func, void* context) = 0;

protected:
    ~IZoneSharedTables() = default;
};

#pragma pack(push, 1)
// One map of the map list, as the map-file loader hands it out.
struct tagVornMapFile {
    uint32_t MapID; // real map id
    uint32_t DataMapID;
    uint32_t CopyCount; // copies this process makes
    uint32_t MapNo;     // the map's number for clients
    uint16_t MapValue;
    uint8_t MapFlag;
    uint8_t Reserved0;
    uint32_t LineNo; // line number of copy 0; copy i has LineNo + i
    uint8_t Reserved[16];
    uint32_t MaxCopyCount;
    char Name[32]; // process name that serves the map
    char DisplayName[32];
    char FileName[64]; // collision file name without ".col"
    uint16_t AreaCount;
    uint16_t Area[16]; // broadcast area: map ids
};
#pragma pack(pop)
static_assert(offsetof(tagVornMapFile, MapNo) == 12, "map number at offset 12");
static_assert(offsetof(tagVornMapFile, MaxCopyCount) == 40, "maximum copy count at offset 40");
static_assert(sizeof(tagVornMapFile) == 206, "map record size");

// One entry of the default-map list.
struct tagVornDefaultMap {
    uint32_t MapID;
    uint32_t Value1;
    uint32_t SubMapID; // 0 for none
    uint32_t Value2;
    uint32_t Value3;
};

// One copy serving a data map: the map (and so the map server) that makes it, and its index there.
struct tagVornMapCopyEntry {
    uint32_t MapID;
    uint32_t CopyIndex;
};

class IMapFileLoader {
public:
    // -1 when the map is unknown.
    virtual int GetLineNo(uint32_t mapID, int copyIndex) = 0;
    virtual const tagVornMapFile* GetMapFileByID(uint32_t mapID) = 0;
    virtual const tagVornMapFile* GetMapFileByDataMapID(uint32_t dataMapID) = 0;
    virtual const tagVornMapFile* GetMapFileByName(const char* name) = 0;
    virtual uint16_t GetMapValue(uint32_t mapID) = 0;
    // The flag of the real map when it belongs to that data map, else 0.
    virtual uint8_t GetMapFlag(uint32_t dataMapID, uint32_t mapID) = 0;
    virtual int GetDefaultMapCount() = 0;
    virtual const tagVornDefaultMap* GetDefaultMapAt(int index) = 0;
    // The map list and the tables beside it (map info, effect refreshes); false when one is refused.
    virtual bool LoadMapList(const char* path, int value) = 0;
    // The copies of every map of the list that serves the data map, whichever map server makes
    // them: the maps in line order (list order among equal lines), each map's copies in order.
    // 0 and null for a data map no map serves, or an index outside its entries.
    virtual int GetCopyEntryCount(uint32_t dataMapID) = 0;
    virtual const tagVornMapCopyEntry* GetCopyEntryAt(uint32_t dataMapID, int index) = 0;

protected:
    ~IMapFileLoader() = default;
};

// Exports of libZoneSharedTables.so, bound by these names in this order.
extern "C" {
using GameData_GetGameDataPtrFn = IGameData* (*)();
using GameData_ReleaseGameDataPtrFn = void (*)();
using GameData_RegPyInterfaceFn = bool (*)();
using GameData_GetZoneSharedTablesFn = IZoneSharedTables* (*)();
using GameData_FreeZoneSharedTablesFn = void (*)();
using GameData_ShareLockFn = void (*)();
using GameData_ReleaseShareLockFn = void (*)();
using GameData_WaitForShareLockFn = void (*)();
using GameData_GetMapFileLoaderFn = IMapFileLoader* (*)();
}
