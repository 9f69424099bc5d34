%module IPY_Account
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Player/CAccount.h"
#include "GameLogic/Script/Views/GameObj/IPY_Account.h"
%}

/* Only a player hands one out. */
%nodefaultctor IPY_Account;
IPY_VIEW(IPY_Account)
class IPY_Account {
public:
  virtual ~IPY_Account();
%include "GameLogic/Script/Views/GameObj/IPY_Account_methods.i"
};
