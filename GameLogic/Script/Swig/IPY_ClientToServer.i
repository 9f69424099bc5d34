%module IPY_ClientToServer
#define IPY_CONTAINER_HOME
%include "IPY_Common.swg"
