%module IPY_ServerDefine
%include "IPY_Common.swg"
