%module IPY_Account
%include "IPY_Common.swg"
