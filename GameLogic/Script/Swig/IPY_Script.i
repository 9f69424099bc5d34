%module IPY_Script
%include "IPY_Common.swg"

%{
#include "GameLogic/Script/Views/Script/IPY_Script.h"
%}

class IPY_Script {
public:
  IPY_Script();
  ~IPY_Script();
%include "GameLogic/Script/Views/Script/IPY_Script_methods.i"
};
