%module IPY_GameObj
%include "IPY_Common.swg"
%import "IPY_RoleItem.i"

%{
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/Item/IPY_RoleItem.h"
%}

class GameObj;
class IPY_NotifyCodeList;
IPY_HANDLE(GameObj)
class MapCopyPlayerManager;
IPY_HANDLE(MapCopyPlayerManager)
class Player;
IPY_HANDLE(Player)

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
%include "IPY_PlayerMethods.i"
};

class IPY_PlayerManager {
public:
  IPY_PlayerManager();
  ~IPY_PlayerManager();
%include "GameLogic/Script/Views/GameObj/IPY_PlayerManager_methods.i"
};

IPY_VIEW(IPY_MapCopyPlayerManager)
class IPY_MapCopyPlayerManager {
public:
  IPY_MapCopyPlayerManager();
  virtual ~IPY_MapCopyPlayerManager();
%include "GameLogic/Script/Views/GameObj/IPY_MapCopyPlayerManager_methods.i"
};
