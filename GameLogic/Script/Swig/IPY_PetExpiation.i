%module IPY_PetExpiation
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Player/PetExpiation.h"
#include "GameLogic/Script/Views/Belongings/IPY_PetExpiation.h"
%}

class PetExpiation;
IPY_HANDLE(PetExpiation)

IPY_VIEW(IPY_PetExpiation)
class IPY_PetExpiation {
public:
  IPY_PetExpiation();
  virtual ~IPY_PetExpiation();
%include "GameLogic/Script/Views/Belongings/IPY_PetExpiation_methods.i"
};
