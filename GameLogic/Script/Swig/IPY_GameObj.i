%module IPY_GameObj
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
%}

class GameObj;
class IPY_NotifyCodeList;
IPY_HANDLE(GameObj)
class MapCopyPlayerManager;
IPY_HANDLE(MapCopyPlayerManager)
class Player;
IPY_HANDLE(Player)
class GameNPC;
IPY_HANDLE(GameNPC)
class NPCAngry;
IPY_HANDLE(NPCAngry)
class NPCAngrityValue;
IPY_HANDLE(NPCAngrityValue)
class NPCDrop;
IPY_HANDLE(NPCDrop)
class DropItemProperty;
IPY_HANDLE(DropItemProperty)
class CustomNPCRefresh;
IPY_HANDLE(CustomNPCRefresh)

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

IPY_VIEW(IPY_NPCAngrityValue)
class IPY_NPCAngrityValue {
public:
  IPY_NPCAngrityValue();
  virtual ~IPY_NPCAngrityValue();
%include "GameLogic/Script/Views/NPC/IPY_NPCAngrityValue_methods.i"
};

IPY_VIEW(IPY_NPCAngry)
class IPY_NPCAngry {
public:
  IPY_NPCAngry();
  virtual ~IPY_NPCAngry();
%include "GameLogic/Script/Views/NPC/IPY_NPCAngry_methods.i"
};

IPY_VIEW(IPY_DropItemProperty)
class IPY_DropItemProperty {
public:
  IPY_DropItemProperty();
  virtual ~IPY_DropItemProperty();
%include "GameLogic/Script/Views/NPC/IPY_DropItemProperty_methods.i"
};

IPY_VIEW(IPY_NPCDrop)
class IPY_NPCDrop {
public:
  IPY_NPCDrop();
  virtual ~IPY_NPCDrop();
%include "GameLogic/Script/Views/NPC/IPY_NPCDrop_methods.i"
};

IPY_VIEW(IPY_CustomNPCRefresh)
class IPY_CustomNPCRefresh {
public:
  IPY_CustomNPCRefresh();
  virtual ~IPY_CustomNPCRefresh();
%include "GameLogic/Script/Views/NPC/IPY_CustomNPCRefresh_methods.i"
};

IPY_VIEW(IPY_NPC)
class IPY_NPC : public IPY_GameObj {
public:
  IPY_NPC();
  virtual ~IPY_NPC();
%include "GameLogic/Script/Views/NPC/IPY_NPC_methods.i"
};

class IPY_GameNPCManager {
public:
  IPY_GameNPCManager();
  ~IPY_GameNPCManager();
%include "GameLogic/Script/Views/NPC/IPY_GameNPCManager_methods.i"
};
