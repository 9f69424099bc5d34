%module IPY_SingleItem
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"
%}

/* The item template's effects are the shared data's own objects, opaque to scripts. */
class IPY_VornEffect;
class SingleItem;
IPY_HANDLE(SingleItem)

IPY_VIEW(IPY_SingleItem)
class IPY_SingleItem {
public:
  IPY_SingleItem();
  virtual ~IPY_SingleItem();
%include "GameLogic/Script/Views/Item/IPY_SingleItem_methods.i"
};

class IPY_ItemFactory {
public:
  IPY_ItemFactory();
  ~IPY_ItemFactory();
%include "GameLogic/Script/Views/Item/IPY_ItemFactory_methods.i"
};
