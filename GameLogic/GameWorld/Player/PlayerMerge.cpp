// Player: what the merge server receives of the player (kind 14) and the merged data the DataServer
// returns.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"

#include <algorithm>
#include <cstring>

namespace {
// Wraps an already packed player body in one gstMergeRegisterPlayer record and sends it on the
// merge-server link. The map IDs go in as 32 bits and the position as 16 bits, so a coordinate
// above 65535 wraps.
void SendMergeRegistration(Player& player, const std::string& body, int mapID, int dataMapID, int copyMapID, int posX,
                      int posY) {
    tagLPRegisterPlayer record;
    record.Type = static_cast<uint8_t>(ServerDefine::gstMergeRegisterPlayer);
    record.SetData(body);
    record.MapID = static_cast<uint32_t>(mapID);
    record.DataMapID = static_cast<uint32_t>(dataMapID);
    record.CopyMapID = static_cast<uint32_t>(copyMapID);
    record.PosX = static_cast<uint16_t>(posX);
    record.PosY = static_cast<uint16_t>(posY);
    SendRecord(player, record, pskMergeServer);
}
} // namespace

// Registers the player as it stands: the body is the live packed data, and the location travels in
// the record beside it.
void Player::SendMergeRegisterPlayer(int mapID, int dataMapID, int copyMapID, int posX, int posY) {
    SendMergeRegistration(*this, GetPackData(), mapID, dataMapID, copyMapID, posX, posY);
}

// The live record stays as it is: the body carries a changed copy.
void Player::SendMergeRegisterPlayerAfterChange(const std::string& name, int mapID, int dataMapID, int copyMapID,
                                                int posX, int posY) {
    // The same location goes in twice, once into the changed copy packed under the new name and
    // once into the record's own fields, so the two agree.
    SendMergeRegistration(*this, GetPackData(name, mapID, dataMapID, copyMapID, posX, posY), mapID, dataMapID, copyMapID,
                     posX, posY);
}

void Player::SendMergePlayerData(const std::string& data) {
    tagLPPlayerData record;
    record.Type = static_cast<uint8_t>(ServerDefine::gstMergePlayerData);
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SetData(data);
    SendRecord(*this, record, pskMergeServer);
}

void Player::SendMergeQueryNewAccount() {
    tagLPQueryNewAccount query;
    query.Type = static_cast<uint8_t>(ServerDefine::gstMergeQueryRegisterResult);
    const std::string accID = GetAccID();
    // At most sizeof(AccID) - 1 bytes are copied, so an over-long account ID is cut short and the
    // field's last byte is never written here.
    std::memcpy(query.AccID, accID.data(), std::min(accID.size(), sizeof(query.AccID) - 1));
    SendRecord(*this, query, pskMergeServer);
}

void Player::OnMergePlayerDataArrived() {
    // The arrived data is not handled in this call; a DM_MergePlayerData event is queued under the
    // player's index for the scripts.
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::DM_MergePlayerData);
}
