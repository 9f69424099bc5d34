%module IPY_RoleItem
%include "IPY_Common.swg"
%import "IPY_SingleItem.i"

%{
#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/Script/Views/Item/IPY_RoleItem.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"
%}

/* The sell list a script builds, handed out as an opaque object. */
class SellItemList;
class RoleItemManager;
IPY_HANDLE(RoleItemManager)
class RolePack;
IPY_HANDLE(RolePack)
class RoleItem;
IPY_HANDLE(RoleItem)
class Expiation;
IPY_HANDLE(Expiation)
class IdentifyManager;
IPY_HANDLE(IdentifyManager)
class IdentifyItem;
IPY_HANDLE(IdentifyItem)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_RoleItemManager)
IPY_VIEW(IPY_RolePack)
IPY_VIEW(IPY_RoleItem)
IPY_VIEW(IPY_Expiation)
IPY_VIEW(IPY_IdentifyManager)
IPY_VIEW(IPY_IdentifyItem)

class IPY_RoleItemManager {
public:
  IPY_RoleItemManager();
  virtual ~IPY_RoleItemManager();
%include "GameLogic/Script/Views/Item/IPY_RoleItemManager_methods.i"
};

class IPY_RolePack {
public:
  IPY_RolePack();
  virtual ~IPY_RolePack();
%include "GameLogic/Script/Views/Item/IPY_RolePack_methods.i"
};

class IPY_RoleItem {
public:
  IPY_RoleItem();
  virtual ~IPY_RoleItem();
%include "GameLogic/Script/Views/Item/IPY_RoleItem_methods.i"
};

class IPY_Expiation {
public:
  IPY_Expiation();
  virtual ~IPY_Expiation();
%include "GameLogic/Script/Views/Item/IPY_Expiation_methods.i"
};

class IPY_IdentifyManager {
public:
  IPY_IdentifyManager();
  virtual ~IPY_IdentifyManager();
%include "GameLogic/Script/Views/Item/IPY_IdentifyManager_methods.i"
};

class IPY_IdentifyItem {
public:
  IPY_IdentifyItem();
  virtual ~IPY_IdentifyItem();
%include "GameLogic/Script/Views/Item/IPY_IdentifyItem_methods.i"
};

class IPY_SellItemList {
public:
  IPY_SellItemList();
  ~IPY_SellItemList();
%include "GameLogic/Script/Views/Item/IPY_SellItemList_methods.i"
};
