%module IPY_Mail
%include "IPY_Common.swg"
