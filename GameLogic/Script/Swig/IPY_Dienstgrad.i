%module IPY_Dienstgrad
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Player/PlayerDienstgrad.h"
#include "GameLogic/Script/Views/Belongings/IPY_Dienstgrad.h"
%}

class CDienstgrad;
IPY_HANDLE(CDienstgrad)
class CPlayerDienstgradManager;
IPY_HANDLE(CPlayerDienstgradManager)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_Dienstgrad)
IPY_VIEW(IPY_DienstgradManager)

class IPY_Dienstgrad {
public:
  IPY_Dienstgrad();
  virtual ~IPY_Dienstgrad();
%include "GameLogic/Script/Views/Belongings/IPY_Dienstgrad_methods.i"
};

class IPY_DienstgradManager {
public:
  IPY_DienstgradManager();
  virtual ~IPY_DienstgradManager();
  virtual const char* AtCreateTime(int index);
%include "GameLogic/Script/Views/Belongings/IPY_DienstgradManager_methods.i"
};
