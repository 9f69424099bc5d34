%module IPY_GameMap
%include "IPY_Common.swg"

%{
#include "GameLogic/Script/Views/NPC/IPY_NPC.h" // the object module's views
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/CGameMapObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Map/IPY_GameMap.h"
%}

%import "IPY_GameObj.i"

class CGameMap;
IPY_HANDLE(CGameMap)
class CGameMapObj;
IPY_HANDLE(CGameMapObj)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_GameMapObj)
IPY_VIEW(IPY_TPoint)
IPY_VIEW(IPY_GameMap)

class IPY_GameMapObj {
public:
  IPY_GameMapObj();
  virtual ~IPY_GameMapObj();
%include "GameLogic/Script/Views/Map/IPY_GameMapObj_methods.i"
};

class IPY_TPoint {
public:
  IPY_TPoint();
  virtual ~IPY_TPoint();
%include "GameLogic/Script/Views/Map/IPY_TPoint_methods.i"
};

class IPY_GameMap {
public:
  IPY_GameMap();
  virtual ~IPY_GameMap();
%include "GameLogic/Script/Views/Map/IPY_GameMap_methods.i"
};
