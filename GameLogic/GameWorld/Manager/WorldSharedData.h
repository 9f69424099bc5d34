#pragma once
#include <cstdint>
#include <string>

// What the world reads of the shared-data library: the map list, the map-info table and the
// current map's collision grid. One thin layer so the world does not depend on the library's
// interface headers everywhere.
struct WorldMapRecord {
    int MapID = 0;
    int DataMapID = 0;
    uint32_t CopyCount = 0;
    std::string DisplayName;
    std::string FileName;
};

struct WorldMapInfo {
    int MapFBType = 0;
    int AutoSize = 0;
};

namespace WorldSharedData {
void LoadMapList(const std::string& path, int value);
bool FindMapByName(const std::string& name, WorldMapRecord& out);
bool FindMapByID(int mapID, WorldMapRecord& out);
// The game-data root serves this data map's tables from now on.
void SetDataMapID(int dataMapID);
bool LoadCurrentMapCollision(const std::string& path);
bool FindMapInfo(int mapID, WorldMapInfo& out);
int GetLineID(int mapID, int copyIndex);
int GetCurrentMapWidth();
int GetCurrentMapHeight();
// The current map's tile code at (x, y) (the console's map picture); -1 outside the grid.
int GetCollisionCode(int x, int y);
} // namespace WorldSharedData
