#pragma once
// What the world-record view tests reach through the current world manager, for scripts.
#include "GameLogic/GameWorld/Manager/BMChangeMapAsk.h"
#include "GameLogic/GameWorld/Manager/DBMissionPub.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/Script/Views/World/IPY_WorldRecords.h"

IPY_DBMapServerInfoManager* WorldProbe_MapServerInfoManager();
IPY_DBMissionPubManager* WorldProbe_MissionPubManager();
// A change-map ask as the balance side sends it: every number field from the player id upwards.
void WorldProbe_AddAsk(int playerID, const char* msg);
IPY_BMChangeMapAsk* WorldProbe_GetAsk(int index);
BMChangeMapAsk* WorldProbe_AskHandle(int index);
DBMissionPub* WorldProbe_PubHandle(int index);
void WorldProbe_ClearAsks();
// The parameters as a notice record carries them, behind its key and count.
BinaryData WorldProbe_NotifyParams(IPY_NotifyCodeList* list);
