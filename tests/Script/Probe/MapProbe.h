#pragma once
// A map scene for the map views' script tests: an 8 x 6 grid over map data that records the last
// position query it was asked, with objects and a ground effect on known cells.
#include <string>

class CGameMap;
class CGameMapObj;
class IPY_GameMap;

// Builds the scene (again); the world environment points at it until it is destroyed.
void MapProbe_Build();
// Frees the map and its cells, as a destroyed copy does.
void MapProbe_Destroy();
// The map's own view; None without a scene.
IPY_GameMap* MapProbe_GetMap();
CGameMap* MapProbe_GetMapHandle();
CGameMapObj* MapProbe_GetCellHandle(int x, int y);
// "Name(arg,...)" of the last position query the map data answered.
std::string MapProbe_LastQuery();
