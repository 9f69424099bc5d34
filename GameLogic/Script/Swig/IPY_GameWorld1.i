%module IPY_GameWorld1
%include "IPY_Common.swg"
%import "IPY_GameObj.i"
%import "IPY_Team.i"

%{
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"
#include "GameLogic/Script/Views/World/IPY_GameWorld.h"
%}

class IPY_GameWorld {
public:
  IPY_GameWorld();
  IPY_GameWorld(int index);
  ~IPY_GameWorld();
%include "GameLogic/Script/Views/World/IPY_GameWorld_methods.i"
};
