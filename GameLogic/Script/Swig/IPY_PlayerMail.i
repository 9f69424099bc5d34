%module IPY_PlayerMail
%include "IPY_Common.swg"

%{
#include "GameLogic/GameWorld/Mail/PlayerMail.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"
%}

class MailItem;
IPY_HANDLE(MailItem)
class PlayerMail;
IPY_HANDLE(PlayerMail)
class PlayerMailList;
IPY_HANDLE(PlayerMailList)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_MailItem)
IPY_VIEW(IPY_PlayerMail)
IPY_VIEW(IPY_PlayerMailList)

class IPY_MailItem {
public:
  IPY_MailItem();
  virtual ~IPY_MailItem();
%include "GameLogic/Script/Views/Mail/IPY_MailItem_methods.i"
};

class IPY_PlayerMail {
public:
  IPY_PlayerMail();
  virtual ~IPY_PlayerMail();
%include "GameLogic/Script/Views/Mail/IPY_PlayerMail_methods.i"
};

class IPY_PlayerMailList {
public:
  IPY_PlayerMailList();
  virtual ~IPY_PlayerMailList();
%include "GameLogic/Script/Views/Mail/IPY_PlayerMailList_methods.i"
};
