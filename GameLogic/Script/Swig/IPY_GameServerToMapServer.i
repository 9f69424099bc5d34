%module IPY_GameServerToMapServer
%include "IPY_Common.swg"
