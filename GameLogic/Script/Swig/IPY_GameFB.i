%module IPY_GameFB
%include "IPY_Common.swg"
%import "IPY_Family.i"

%{
#include "GameLogic/Script/Views/NPC/IPY_NPC.h" // the object module's views
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/FB/GameFBBillBoard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/FamilyWar/IPY_Family.h"
#include "GameLogic/Script/Views/FB/IPY_GameFB.h"
%}

class GameFBBillBoard;
IPY_HANDLE(GameFBBillBoard)
class GameFB;
IPY_HANDLE(GameFB)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_GameFBBillBoard)
IPY_VIEW(IPY_GameFB)

class IPY_GameFBBillBoard {
public:
  IPY_GameFBBillBoard();
  virtual ~IPY_GameFBBillBoard();
%include "GameLogic/Script/Views/FB/IPY_GameFBBillBoard_methods.i"
};

class IPY_GameFB {
public:
  IPY_GameFB();
  virtual ~IPY_GameFB();
%include "GameLogic/Script/Views/FB/IPY_GameFB_methods.i"
};
