%module IPY_GameDefine
%include "IPY_Common.swg"
