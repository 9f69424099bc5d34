%module IPY_ClientToServer
#define IPY_CONTAINER_HOME
%include "IPY_Common.swg"

// The client packet records: per record its module function and its view (generated from the tables).
%include "ShareDefine/ClientRecords/ClientPacketViews.i"
