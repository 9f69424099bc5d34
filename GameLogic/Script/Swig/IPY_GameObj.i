%module IPY_GameObj
%include "IPY_Common.swg"
%import "IPY_Account.i"

%{
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/Script/Views/GameObj/IPY_Account.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerExam.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerExam.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
%}

class GameObj;
class IPY_NotifyCodeList;
IPY_HANDLE(GameObj)
class MapCopyPlayerManager;
IPY_HANDLE(MapCopyPlayerManager)
class Player;
IPY_HANDLE(Player)
class PlayerExam;
IPY_HANDLE(PlayerExam)

/* A view's IPY_VIEW comes before every method that returns it, or those methods hand out proxies
   that hold no reference of their own. */
IPY_VIEW(IPY_PlayerExam)
class IPY_PlayerExam {
public:
  IPY_PlayerExam();
  virtual ~IPY_PlayerExam();
%include "GameLogic/Script/Views/GameObj/IPY_PlayerExam_methods.i"
};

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
