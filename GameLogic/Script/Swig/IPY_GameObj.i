%module IPY_GameObj
%include "IPY_Common.swg"
%import "IPY_Account.i"
%import "IPY_Skill.i"
%import "IPY_Dienstgrad.i"
%import "IPY_PetExpiation.i"
%import "IPY_RoleItem.i"
%import "IPY_PlayerMail.i"
%import "IPY_XMLLoader.i"

%{
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/NPC/NPCDrop.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/Script/Views/GameObj/IPY_Account.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerExam.h"
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerExam.h"
#include "GameLogic/Script/Views/GameObj/IPY_TradeList.h"
#include "GameLogic/GameWorld/Player/TradeList.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerShop.h"
#include "GameLogic/GameWorld/Player/PlayerShop.h"
#include "GameLogic/Script/Views/GameObj/IPY_Friend.h"
#include "GameLogic/GameWorld/Player/Friend.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/Script/Views/Belongings/IPY_Belongings.h"
#include "GameLogic/Script/Views/Belongings/IPY_Dienstgrad.h"
#include "GameLogic/Script/Views/Belongings/IPY_PetExpiation.h"
#include "GameLogic/Script/Views/Skill/IPY_Skill.h"
#include "GameLogic/Script/Views/Item/IPY_RoleItem.h"
#include "GameLogic/Script/Views/NPC/IPY_NPC.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/Script/Views/Item/IPY_MapItem.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"
#include "GameLogic/Script/Views/NPC/IPY_SummonNPC.h"
#include "GameLogic/Script/Views/NPC/IPY_Truck.h"
#include "GameLogic/Script/Views/NPC/IPY_PetRecords.h"
#include "GameLogic/Script/Views/NPC/IPY_RolePet.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/Player/RolePetMgr.h"
#include "ShareDefine/Records/ScriptBuilt.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtList.h"
#include "GameLogic/GameWorld/FlyObj/GameFlyObj.h"
#include "GameLogic/GameWorld/FlyObj/GameFlyObjManager.h"
#include "GameLogic/Script/Views/Actor/IPY_Buff.h"
#include "GameLogic/Script/Views/Actor/IPY_Hurt.h"
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"
#include "GameLogic/Script/Views/Team/IPY_Team.h"
#include "GameLogic/Script/Views/GameObj/IPY_QuestMessages.h"
#include "GameLogic/Script/Views/XML/IPY_XMLNode.h"
#include "GameLogic/PythonHost/PyText.h"
%}

/* The shared data's refresh and patrol positions, opaque to scripts. */
class IPY_VrRefreshPos;
class IPY_VrPatrolPos;
/* The shared data's item templates and NPC type records, opaque to scripts. */
class IPY_VornItem;
class INPCType;
/* The shared data's pet type; no pet holds one. */
class IPY_Pet;
class GameObj;
class IPY_NotifyCodeList;
/* The team view is declared by its own module, which imports this one; the player view hands it out. */
class IPY_Team;
IPY_HANDLE(GameObj)
class MapCopyPlayerManager;
IPY_HANDLE(MapCopyPlayerManager)
class Player;
IPY_HANDLE(Player)
class PlayerExam;
IPY_HANDLE(PlayerExam)
class TradeList;
IPY_HANDLE(TradeList)
class PlayerShopItem;
IPY_HANDLE(PlayerShopItem)
class PlayerShop;
IPY_HANDLE(PlayerShop)
class Friend;
IPY_HANDLE(Friend)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_PlayerExam)
IPY_VIEW(IPY_TradeList)
IPY_VIEW(IPY_PlayerShopItem)
IPY_VIEW(IPY_PlayerShop)
IPY_VIEW(IPY_Friend)
IPY_VIEW(IPY_GameObj)
IPY_VIEW(IPY_Player)
IPY_VIEW(IPY_MapCopyPlayerManager)
IPY_VIEW(IPY_RoleMission)
IPY_VIEW(IPY_RoleRepeatEvent)
IPY_VIEW(IPY_GMOperManager)
IPY_VIEW(IPY_GMOper)
IPY_VIEW(IPY_BattleFormation)
IPY_VIEW(IPY_BattleFormationData)
IPY_VIEW(IPY_NPCAngrityValue)
IPY_VIEW(IPY_NPCAngry)
IPY_VIEW(IPY_DropItemProperty)
IPY_VIEW(IPY_NPCDrop)
IPY_VIEW(IPY_CustomNPCRefresh)
IPY_VIEW(IPY_NPC)
IPY_VIEW(IPY_MapItem)
IPY_VIEW(IPY_MapItemManager)
IPY_VIEW(IPY_SummonNPC)
IPY_VIEW(IPY_Truck)
IPY_VIEW(IPY_RolePet)
IPY_VIEW(IPY_RolePetMgr)
IPY_VIEW(IPY_AllFbNPCManager)
IPY_VIEW(IPY_Buff)
IPY_VIEW(IPY_BuffStateManager)
IPY_VIEW(IPY_PlayerHurtValue)
IPY_VIEW(IPY_PlayerHurtList)
IPY_VIEW(IPY_HurtObj)
IPY_VIEW(IPY_Team)
IPY_VIEW(IPY_GameFlyObj)
IPY_VIEW(IPY_GameFlyObjManager)

class IPY_PlayerExam {
public:
  IPY_PlayerExam();
  virtual ~IPY_PlayerExam();
%include "GameLogic/Script/Views/GameObj/IPY_PlayerExam_methods.i"
};

class IPY_TradeList {
public:
  IPY_TradeList();
  virtual ~IPY_TradeList();
%include "GameLogic/Script/Views/GameObj/IPY_TradeList_methods.i"
};

class IPY_PlayerShopItem {
public:
  IPY_PlayerShopItem();
  virtual ~IPY_PlayerShopItem();
%include "GameLogic/Script/Views/GameObj/IPY_PlayerShopItem_methods.i"
};

class IPY_PlayerShop {
public:
  IPY_PlayerShop();
  virtual ~IPY_PlayerShop();
%include "GameLogic/Script/Views/GameObj/IPY_PlayerShop_methods.i"
};

class IPY_Friend {
public:
  IPY_Friend();
  virtual ~IPY_Friend();
%include "GameLogic/Script/Views/GameObj/IPY_Friend_methods.i"
};
class RoleMission;
IPY_HANDLE(RoleMission)
class RoleRepeatEvent;
IPY_HANDLE(RoleRepeatEvent)
class GMOperManager;
IPY_HANDLE(GMOperManager)
class GMOper;
IPY_HANDLE(GMOper)
class CBattleFormation;
IPY_HANDLE(CBattleFormation)
class CBattleFormationData;
IPY_HANDLE(CBattleFormationData)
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
class MapItem;
IPY_HANDLE(MapItem)
class MapItemManager;
IPY_HANDLE(MapItemManager)
/* Ground-item data is binary: the script passes the bytes, their size comes with them. */
%apply (const char *BINARY, DWORD BINARY_LENGTH) { (char* data, DWORD dataLength) };
class SummonNPC;
IPY_HANDLE(SummonNPC)
class Truck;
IPY_HANDLE(Truck)
class AllFbNPCManager;
IPY_HANDLE(AllFbNPCManager)
class RolePet;
IPY_HANDLE(RolePet)
class RolePetMgr;
IPY_HANDLE(RolePetMgr)
%include "IPY_PetRecords.swg"

class IPY_GameObj {
public:
  IPY_GameObj();
  virtual ~IPY_GameObj();
%include "GameLogic/Script/Views/GameObj/IPY_GameObj_methods.i"
};

/* The quest window's records and the NPC talk message: values the scripts build and own. A talk
   message's answers come out as the script's own list of texts. Its parameter list is shared: each
   proxy of the list holds a share in its dictionary, so the list outlives the message's delete for
   as long as a script keeps it. */
%typemap(out, noblock=1) TextList {
  $result = PyList_New((Py_ssize_t)$1.size());
  if (!$result) SWIG_fail;
  for (size_t i = 0; i < $1.size(); ++i) {
    PyObject* text = MakePyText($1[i]);
    if (!text) { Py_DECREF($result); SWIG_fail; }
    PyList_SET_ITEM($result, (Py_ssize_t)i, text);
  }
}
%{
static void ReleaseTalkMsgPar(PyObject* capsule) {
  delete static_cast<std::shared_ptr<IPY_NotifyCodeList>*>(PyCapsule_GetPointer(capsule, "IPY_TalkMsgPar"));
}
static bool ShareTalkMsgPar(PyObject* proxy, const std::shared_ptr<IPY_NotifyCodeList>& list) {
  PyObject* dict = PyObject_GetAttrString(proxy, "__dict__");
  if (!dict)
    return false;
  auto* share = new std::shared_ptr<IPY_NotifyCodeList>(list);
  PyObject* capsule = PyCapsule_New(share, "IPY_TalkMsgPar", ReleaseTalkMsgPar);
  if (!capsule)
    delete share;
  const bool kept = capsule && PyDict_SetItemString(dict, "_talk_msg_par", capsule) == 0;
  Py_XDECREF(capsule);
  Py_DECREF(dict);
  return kept;
}
%}
typedef IPY_NotifyCodeList IPY_TalkMsgPar;
%typemap(out, noblock=1) IPY_TalkMsgPar* {
  $result = SWIG_NewPointerObj(SWIG_as_voidptr($1), $descriptor(IPY_NotifyCodeList*), 0);
  if (!$result) SWIG_fail;
  if (!ShareTalkMsgPar($result, arg1->ShareMsgPar())) { Py_DECREF($result); SWIG_fail; }
}

class IPY_MissionDescription {
public:
  IPY_MissionDescription();
  ~IPY_MissionDescription();
%include "GameLogic/Script/Views/GameObj/IPY_MissionDescription_methods.i"
};

class IPY_MissionDesc {
public:
  IPY_MissionDesc();
  ~IPY_MissionDesc();
%include "GameLogic/Script/Views/GameObj/IPY_MissionDesc_methods.i"
};

class IPY_TalkMsg {
public:
  IPY_TalkMsg();
  ~IPY_TalkMsg();
  TextList GetAnswers();
  int GetAnswerCount();
  IPY_TalkMsgPar* GetMsgPar();
%include "GameLogic/Script/Views/GameObj/IPY_TalkMsg_methods.i"
};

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

class IPY_MapCopyPlayerManager {
public:
  IPY_MapCopyPlayerManager();
  virtual ~IPY_MapCopyPlayerManager();
%include "GameLogic/Script/Views/GameObj/IPY_MapCopyPlayerManager_methods.i"
};

class IPY_RoleMission {
public:
  IPY_RoleMission();
  virtual ~IPY_RoleMission();
%include "GameLogic/Script/Views/Belongings/IPY_RoleMission_methods.i"
};

class IPY_RoleRepeatEvent {
public:
  IPY_RoleRepeatEvent();
  virtual ~IPY_RoleRepeatEvent();
%include "GameLogic/Script/Views/Belongings/IPY_RoleRepeatEvent_methods.i"
};

class IPY_GMOperManager {
public:
  IPY_GMOperManager();
  virtual ~IPY_GMOperManager();
%include "GameLogic/Script/Views/Belongings/IPY_GMOperManager_methods.i"
};

class IPY_GMOper {
public:
  IPY_GMOper();
  virtual ~IPY_GMOper();
%include "GameLogic/Script/Views/Belongings/IPY_GMOper_methods.i"
};

class IPY_BattleFormation {
public:
  IPY_BattleFormation();
  virtual ~IPY_BattleFormation();
%include "GameLogic/Script/Views/Belongings/IPY_BattleFormation_methods.i"
};

class IPY_BattleFormationData {
public:
  IPY_BattleFormationData();
  virtual ~IPY_BattleFormationData();
%include "GameLogic/Script/Views/Belongings/IPY_BattleFormationData_methods.i"
};

class IPY_NPCAngrityValue {
public:
  IPY_NPCAngrityValue();
  virtual ~IPY_NPCAngrityValue();
%include "GameLogic/Script/Views/NPC/IPY_NPCAngrityValue_methods.i"
};

class IPY_NPCAngry {
public:
  IPY_NPCAngry();
  virtual ~IPY_NPCAngry();
%include "GameLogic/Script/Views/NPC/IPY_NPCAngry_methods.i"
};

class IPY_DropItemProperty {
public:
  IPY_DropItemProperty();
  virtual ~IPY_DropItemProperty();
%include "GameLogic/Script/Views/NPC/IPY_DropItemProperty_methods.i"
};

class IPY_NPCDrop {
public:
  IPY_NPCDrop();
  virtual ~IPY_NPCDrop();
%include "GameLogic/Script/Views/NPC/IPY_NPCDrop_methods.i"
};

class IPY_CustomNPCRefresh {
public:
  IPY_CustomNPCRefresh();
  virtual ~IPY_CustomNPCRefresh();
%include "GameLogic/Script/Views/NPC/IPY_CustomNPCRefresh_methods.i"
};

class IPY_NPC : public IPY_GameObj {
public:
  IPY_NPC();
  virtual ~IPY_NPC();
%include "GameLogic/Script/Views/NPC/IPY_NPC_methods.i"
};

class IPY_SummonNPC : public IPY_NPC {
public:
  IPY_SummonNPC();
  virtual ~IPY_SummonNPC();
%include "GameLogic/Script/Views/NPC/IPY_SummonNPC_methods.i"
};

class IPY_Truck : public IPY_SummonNPC {
public:
  IPY_Truck();
  virtual ~IPY_Truck();
%include "GameLogic/Script/Views/NPC/IPY_Truck_methods.i"
};

class IPY_RolePet : public IPY_SummonNPC {
public:
  IPY_RolePet();
  virtual ~IPY_RolePet();
%include "GameLogic/Script/Views/NPC/IPY_RolePet_methods.i"
};

class IPY_RolePetMgr {
public:
  IPY_RolePetMgr();
  virtual ~IPY_RolePetMgr();
%include "GameLogic/Script/Views/NPC/IPY_RolePetMgr_methods.i"
};

class IPY_AllFbNPCManager {
public:
  IPY_AllFbNPCManager();
  virtual ~IPY_AllFbNPCManager();
%include "GameLogic/Script/Views/NPC/IPY_AllFbNPCManager_methods.i"
};

class IPY_GameNPCManager {
public:
  IPY_GameNPCManager();
  ~IPY_GameNPCManager();
%include "GameLogic/Script/Views/NPC/IPY_GameNPCManager_methods.i"
};

class IPY_MapItem : public IPY_GameObj {
public:
  IPY_MapItem();
  virtual ~IPY_MapItem();
%include "GameLogic/Script/Views/Item/IPY_MapItem_methods.i"
};

class IPY_MapItemManager {
public:
  IPY_MapItemManager();
  virtual ~IPY_MapItemManager();
%include "GameLogic/Script/Views/Item/IPY_MapItemManager_methods.i"
};

class CBuff;
IPY_HANDLE(CBuff)
class CBuffStateManager;
IPY_HANDLE(CBuffStateManager)
class PlayerHurtValue;
IPY_HANDLE(PlayerHurtValue)
class PlayerHurtList;
IPY_HANDLE(PlayerHurtList)
class GameFlyObj;
IPY_HANDLE(GameFlyObj)
class GameFlyObjManager;
IPY_HANDLE(GameFlyObjManager)

class IPY_Buff {
public:
  IPY_Buff();
  virtual ~IPY_Buff();
%include "GameLogic/Script/Views/Actor/IPY_Buff_methods.i"
};

class IPY_BuffStateManager {
public:
  IPY_BuffStateManager();
  virtual ~IPY_BuffStateManager();
%include "GameLogic/Script/Views/Actor/IPY_BuffStateManager_methods.i"
};

class IPY_PlayerHurtValue {
public:
  IPY_PlayerHurtValue();
  virtual ~IPY_PlayerHurtValue();
%include "GameLogic/Script/Views/Actor/IPY_PlayerHurtValue_methods.i"
};

class IPY_PlayerHurtList {
public:
  IPY_PlayerHurtList();
  virtual ~IPY_PlayerHurtList();
%include "GameLogic/Script/Views/Actor/IPY_PlayerHurtList_methods.i"
};

class IPY_HurtObj {
public:
  IPY_HurtObj();
  virtual ~IPY_HurtObj();
%include "GameLogic/Script/Views/Actor/IPY_HurtObj_methods.i"
};

class IPY_HurtList {
public:
  IPY_HurtList();
  ~IPY_HurtList();
%include "GameLogic/Script/Views/Actor/IPY_HurtList_methods.i"
};

class IPY_GameFlyObj : public IPY_GameObj {
public:
  IPY_GameFlyObj();
  virtual ~IPY_GameFlyObj();
%include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj_methods.i"
};

class IPY_GameFlyObjManager {
public:
  IPY_GameFlyObjManager();
  virtual ~IPY_GameFlyObjManager();
%include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObjManager_methods.i"
};
