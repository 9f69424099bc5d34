%module MapProbe
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Map/IPY_GameMap.h"
#include "tests/Script/Probe/MapProbe.h"
%}

%import "IPY_GameMap.i"

class CGameMap;
class CGameMapObj;

void MapProbe_Build();
void MapProbe_Destroy();
IPY_GameMap* MapProbe_GetMap();
CGameMap* MapProbe_GetMapHandle();
CGameMapObj* MapProbe_GetCellHandle(int x, int y);
std::string MapProbe_LastQuery();
