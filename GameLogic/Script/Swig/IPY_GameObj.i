%module IPY_GameObj
%include "IPY_Common.swg"

%{
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
%}

class GameObj;
class Player;

IPY_VIEW(IPY_GameObj)
class IPY_GameObj {
public:
  IPY_GameObj();
  virtual ~IPY_GameObj();
%include "GameLogic/Script/Views/GameObj/IPY_GameObj_methods.i"
};

IPY_VIEW(IPY_Player)
class IPY_Player : public IPY_GameObj {
public:
  IPY_Player();
  virtual ~IPY_Player();
%include "GameLogic/Script/Views/GameObj/IPY_Player_methods.i"
};
