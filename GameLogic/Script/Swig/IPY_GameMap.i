%module IPY_GameMap
%include "IPY_Common.swg"
