%module IPY_GameWorld1
%include "IPY_Common.swg"
%import "IPY_GameObj.i"
%import "IPY_Team.i"
%import "IPY_GameMap.i"
%import "IPY_Script.i"
%import "IPY_Mail.i"
%import "IPY_GameFB.i"
%include "IPY_GameWorldRecords.swg"

%{
#include "GameLogic/Script/Views/NPC/IPY_NPC.h" // the object module's views
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/Script/Views/Item/IPY_MapItem.h"
#include "GameLogic/Script/Views/NPC/IPY_Truck.h"
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/Map/IPY_GameMap.h"
#include "GameLogic/Script/Views/Script/IPY_Script.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"
#include "GameLogic/Script/Views/Mail/IPY_Mail.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/Script/Views/FB/IPY_GameFB.h"
#include "GameLogic/Script/Views/FamilyWar/IPY_Family.h"
#include "GameLogic/Script/Views/World/IPY_GameWorld.h"
%}

class IPY_GameWorld {
public:
  IPY_GameWorld();
  IPY_GameWorld(int index);
  ~IPY_GameWorld();
%include "GameLogic/Script/Views/World/IPY_GameWorld_methods.i"
};
