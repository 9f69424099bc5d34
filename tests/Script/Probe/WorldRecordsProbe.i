%module WorldRecordsProbe
%include "IPY_Common.swg"
%import "IPY_GameWorld1.i"

%{
#include "tests/Script/Probe/WorldRecordsProbe.h"
%}

IPY_DBMapServerInfoManager* WorldProbe_MapServerInfoManager();
IPY_DBMissionPubManager* WorldProbe_MissionPubManager();
void WorldProbe_AddAsk(int playerID, const char* msg);
IPY_BMChangeMapAsk* WorldProbe_GetAsk(int index);
BMChangeMapAsk* WorldProbe_AskHandle(int index);
DBMissionPub* WorldProbe_PubHandle(int index);
void WorldProbe_ClearAsks();
BinaryData WorldProbe_NotifyParams(IPY_NotifyCodeList* list);
