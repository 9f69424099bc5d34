%module IPY_GameWorld1
%include "IPY_Common.swg"
%import "IPY_GameObj.i"
%include "IPY_GameWorldRecords.swg"

%{
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/World/IPY_GameWorld.h"
%}

class IPY_GameWorld {
public:
  IPY_GameWorld();
  IPY_GameWorld(int index);
  ~IPY_GameWorld();
  IPY_GameObj* GetObj(int id, int type);
  IPY_Player* CreateMirrorPlayer(char* data, WORD posX, WORD posY);
  void SetInitOK(bool ok);
  bool GetInitOK();
  void BalanceServer_MapServerInitOK();
};
