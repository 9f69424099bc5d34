%module IPY_Mail
%include "IPY_Common.swg"
%import "IPY_PlayerMail.i"

%{
#include "GameLogic/GameWorld/Manager/Mail.h"
#include "GameLogic/Script/Views/Mail/IPY_Mail.h"
#include "GameLogic/Script/Views/Mail/IPY_PlayerMail.h"
%}

class Mail;
IPY_HANDLE(Mail)

/* Every view's reference typemap comes before any class, so each method that returns a view hands
   out a proxy holding its own reference, whatever the order of the classes. */
IPY_VIEW(IPY_Mail)

class IPY_Mail {
public:
  IPY_Mail();
  virtual ~IPY_Mail();
%include "GameLogic/Script/Views/Mail/IPY_Mail_methods.i"
};
