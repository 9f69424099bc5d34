/*
 * Reaches the current world manager's map-server-info manager, mission-pub manager and change-map
 * ask list for scripts, and repacks a notify code list to expose its parameter bytes. Each
 * function fetches the current manager afresh and uses it without a check, so a current manager
 * must be set before any of them is called.
 */
#include "tests/Script/Probe/WorldRecordsProbe.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/PlayerChatRecords.h"

IPY_DBMapServerInfoManager* WorldProbe_MapServerInfoManager() {
    return GetGameWorldManager()->GetDBMapServerInfoManager()->GetInterface();
}

IPY_DBMissionPubManager* WorldProbe_MissionPubManager() {
    return GetGameWorldManager()->GetDBMissionPubManager()->GetInterface();
}

void WorldProbe_AddAsk(int playerID, const char* msg) {
    tagBMChangeMapAsk ask;
    // Each field is offset from the player ID so a test can check it: player 10 gives map 11,
    // position (12, 13), team 17 and family 19. The one-byte fields keep only the low 8 bits, so
    // player 250 gives country 0.
    ask.Type = tagBMChangeMapAsk::TYPE;
    ask.PlayerID = static_cast<uint32_t>(playerID);
    ask.MapID = static_cast<uint32_t>(playerID + 1);
    ask.PosX = static_cast<uint32_t>(playerID + 2);
    ask.PosY = static_cast<uint32_t>(playerID + 3);
    ask.ChangeMapType = static_cast<uint8_t>(playerID + 4);
    ask.CopyMapID = static_cast<uint8_t>(playerID + 5);
    ask.Country = static_cast<uint8_t>(playerID + 6);
    ask.TeamID = static_cast<uint32_t>(playerID + 7);
    ask.TeamLV = static_cast<uint8_t>(playerID + 8);
    ask.FamilyID = static_cast<uint32_t>(playerID + 9);
    // A null message is stored as an empty one.
    ask.SetMsg(msg ? msg : "");
    GetGameWorldManager()->AddBMChangeMapAsk(ask);
}

IPY_BMChangeMapAsk* WorldProbe_GetAsk(int index) {
    BMChangeMapAsk* ask = GetGameWorldManager()->GetBMChangeMapAskAt(index);
    return ask ? ask->GetInterface() : nullptr;
}

BMChangeMapAsk* WorldProbe_AskHandle(int index) {
    return GetGameWorldManager()->GetBMChangeMapAskAt(index);
}

DBMissionPub* WorldProbe_PubHandle(int index) {
    return GetGameWorldManager()->GetDBMissionPubManager()->GetAt(index);
}

void WorldProbe_ClearAsks() {
    GetGameWorldManager()->ClearBMChangeMapAsk();
}

BinaryData WorldProbe_NotifyParams(IPY_NotifyCodeList* list) {
    tagNotifyCode record;
    // A null list leaves the parameters empty, so the answer is what an empty list packs to.
    if (list)
        list->AssignData(record.Params);
    const char* bytes = record.GetBuffer();
    // Header (2), key length (1, key empty) and count (1).
    const int skipped = 4;
    // The answer is the packed length minus those 4 bytes.
    return BinaryData(bytes + skipped, static_cast<size_t>(record.GetLength() - skipped));
}
