%module IPY_Family
%include "IPY_Common.swg"
%import "IPY_GameObj.i"

%{
#include "GameLogic/Script/Views/NPC/IPY_NPC.h" // the object module's views
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/FamilyWarRecord.h"
#include "GameLogic/GameWorld/FB/PlayerFamilyWarRecord.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/FamilyWar/IPY_Family.h"
%}

class PlayerFamilyWarRecord;
IPY_HANDLE(PlayerFamilyWarRecord)
class FamilyWarRecord;
IPY_HANDLE(FamilyWarRecord)
class FamilyVS;
IPY_HANDLE(FamilyVS)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_PlayerFamilyWarRecord)
IPY_VIEW(IPY_FamilyWarRecord)
IPY_VIEW(IPY_FamilyVS)

class IPY_PlayerFamilyWarRecord {
public:
  IPY_PlayerFamilyWarRecord();
  virtual ~IPY_PlayerFamilyWarRecord();
%include "GameLogic/Script/Views/FamilyWar/IPY_PlayerFamilyWarRecord_methods.i"
};

class IPY_FamilyWarRecord {
public:
  IPY_FamilyWarRecord();
  virtual ~IPY_FamilyWarRecord();
%include "GameLogic/Script/Views/FamilyWar/IPY_FamilyWarRecord_methods.i"
};

class IPY_FamilyVS {
public:
  IPY_FamilyVS();
  virtual ~IPY_FamilyVS();
%include "GameLogic/Script/Views/FamilyWar/IPY_FamilyVS_methods.i"
};
