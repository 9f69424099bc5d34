/*
 * Answers the world manager's map questions from the shared game data and the map file loader,
 * copying map file entries into plain WorldMapRecord values. Every lookup tolerates an absent data
 * object or loader. In that case finders return false, sizes return 0, and line and collision
 * codes return -1.
 */
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"

#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

#include <cstring>

namespace {
// Map file texts sit in fixed char arrays that may fill every byte with no terminator, so strnlen
// stops at the array size. A 32-byte field holding 32 letters gives 32 characters instead of a
// read past the field.
std::string FixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// On a null file, out is left untouched and false is returned.
bool Fill(const tagVornMapFile* file, WorldMapRecord& out) {
    if (file == nullptr)
        return false;
    out.MapID = static_cast<int>(file->MapID);
    out.DataMapID = static_cast<int>(file->DataMapID);
    out.CopyCount = file->CopyCount;
    out.DisplayName = FixedText(file->DisplayName, sizeof(file->DisplayName));
    out.FileName = FixedText(file->FileName, sizeof(file->FileName));
    return true;
}

IPY_VornCurMapData* CurMapData() {
    IGameData* data = GameData_GetGameDataPtr();
    return data == nullptr ? nullptr : data->GetCurMapData();
}
} // namespace

namespace WorldSharedData {
void LoadMapList(const std::string& path, int value) {
    if (IMapFileLoader* loader = GameData_GetMapFileLoader())
        loader->LoadMapList(path.c_str(), value);
}

bool FindMapByName(const std::string& name, WorldMapRecord& out) {
    IMapFileLoader* loader = GameData_GetMapFileLoader();
    return loader != nullptr && Fill(loader->GetMapFileByName(name.c_str()), out);
}

bool FindMapByID(int mapID, WorldMapRecord& out) {
    IMapFileLoader* loader = GameData_GetMapFileLoader();
    return loader != nullptr && Fill(loader->GetMapFileByID(static_cast<uint32_t>(mapID)), out);
}

// The actors and NPCs read their skills, NPC types and refresh points from this root from now on.
void SetDataMapID(int dataMapID) {
    // SetActorGameData runs even when the data object is absent, and then receives null.
    IGameData* data = GameData_GetGameDataPtr();
    if (data)
        data->SetMapID(static_cast<uint32_t>(dataMapID));
    SetActorGameData(data);
}

bool LoadCurrentMapCollision(const std::string& path) {
    IPY_VornCurMapData* map = CurMapData();
    return map != nullptr && map->LoadCollisionFile(path.c_str());
}

bool FindMapInfo(int mapID, WorldMapInfo& out) {
    IGameData* data = GameData_GetGameDataPtr();
    IPY_VornMapInfo* info = data == nullptr ? nullptr : data->GetMapInfo(static_cast<uint32_t>(mapID));
    if (info == nullptr)
        return false;
    out.MapFBType = info->GetMapFBType();
    out.AutoSize = info->GetAutoSize();
    return true;
}

// Gives -1 when the map file loader is absent.
int GetLineID(int mapID, int copyIndex) {
    IMapFileLoader* loader = GameData_GetMapFileLoader();
    return loader == nullptr ? -1 : loader->GetLineNo(static_cast<uint32_t>(mapID), copyIndex);
}

int GetCurrentMapWidth() {
    IPY_VornCurMapData* map = CurMapData();
    return map == nullptr ? 0 : map->GetWidth();
}

int GetCurrentMapHeight() {
    IPY_VornCurMapData* map = CurMapData();
    return map == nullptr ? 0 : map->GetHeight();
}

// Gives -1 without current map data, while the width and height getters give 0 in the same case.
int GetCollisionCode(int x, int y) {
    IPY_VornCurMapData* map = CurMapData();
    return map == nullptr ? -1 : map->GetCollisionCode(x, y);
}
} // namespace WorldSharedData
