%module IPY_PlayerMail
%include "IPY_Common.swg"
