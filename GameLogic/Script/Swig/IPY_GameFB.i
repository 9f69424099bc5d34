%module IPY_GameFB
%include "IPY_Common.swg"
