// Player: what the account side keeps for the player's account (coins, prizes, compensations and
// new-guy cards). Requests go on the player's link to the DataServer side; the answers come back
// through the per-player packet handler, which stores them here.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"

#include <string>

namespace {
// The length byte before a card id says at most this much; a longer id would name another card.
constexpr size_t kMaxCardIDLength = 255;

void SendByAccount(Player& player, int type) {
    tagDGetValueByAcc request;
    request.Type = static_cast<uint8_t>(type);
    request.SetAccID(player.GetAccID());
    SendRecord(player, request, pskBalanceServer);
}

bool CardIDFits(Player& player, const std::string& cardID, const char* caller) {
    if (cardID.size() <= kMaxCardIDLength)
        return true;
    ObjLogWarning(player.GetIndex(), player.GetID(), "Player::%s card id of %zu bytes refused", caller,
                  cardID.size());
    return false;
}
} // namespace

void Player::DataServer_GetCoinReq() {
    SendByAccount(*this, ServerDefine::mgGetCoin);
}

void Player::DataServer_CoinChangeReq(int32_t coinCount) {
    const std::string accID = GetAccID();
    ObjLogWarning(GetIndex(), GetID(), "Player::DataServer_CoinChangeReq, accid = %s, coinCount = %d", accID.c_str(),
                  coinCount);
    tagMDCoinChangeReq request;
    request.Type = static_cast<uint8_t>(ServerDefine::mgCoinChange);
    request.PlayerID = static_cast<uint32_t>(GetID());
    request.SetAccID(accID);
    request.CoinCount = static_cast<uint32_t>(coinCount);
    // What the coins paid for is in the player's data before the DataServer takes them. The request
    // is not sent again after a kill: it carries nothing by which the DataServer could tell a second
    // copy, which would take the coins twice.
    GetGameObjEnv().OnPlayerValueChanged(GetID());
    SendRecord(*this, request, pskBalanceServer);
}

void Player::DataServer_GetPrize() {
    if (m_PrizeQuery != 0)
        return;
    m_PrizeQuery = 1;
    SendByAccount(*this, ServerDefine::mgAccIDSendPrize);
}

void Player::DataServer_CheckPrizeItem() {
    SendByAccount(*this, ServerDefine::mgCheckItemPrize);
}

void Player::DataServer_GetExpiationCount() {
    SendByAccount(*this, ServerDefine::mgGetExpiationCount);
}

void Player::DataServer_GetExpiation(int count) {
    if (count == 0)
        return;
    tagMDGetExpiationEx request;
    request.Type = static_cast<uint8_t>(ServerDefine::mgGetExpiation);
    request.SetAccID(GetAccID());
    request.Count = static_cast<uint8_t>(count);
    SendRecord(*this, request, pskBalanceServer);
}

// The state is raised before the send, so a refused send leaves it asked all the same.
void Player::SendQueryNewGuyCardState(const std::string& cardID) {
    m_NewGuyCardState = 1;
    if (!CardIDFits(*this, cardID, "SendQueryNewGuyCardState"))
        return;
    tagMDIsMediaCardUsed request;
    request.Type = static_cast<uint8_t>(ServerDefine::mgMapServerToDB);
    request.SubType = static_cast<uint8_t>(ServerDefine::gstQueryNewGuyCardState);
    request.SetCardID(cardID);
    SendRecord(*this, request, pskBalanceServer);
}

void Player::SendUpdateNewGuyCardState(const std::string& cardID, bool isUsed, const std::string& userData,
                                       uint8_t cardType, const std::string& validTime) {
    if (!CardIDFits(*this, cardID, "SendUpdateNewGuyCardState"))
        return;
    tagMDCheckUpdateMediaCardState request;
    request.Type = static_cast<uint8_t>(ServerDefine::mgMapServerToDB);
    request.SubType = static_cast<uint8_t>(ServerDefine::gstUpdateNewGuyCardState);
    request.SetCardID(cardID);
    request.IsUsed = isUsed ? 1 : 0;
    request.SetUserData(userData);
    request.CardType = cardType;
    SetRecordText(request.ValidTime, validTime);
    // A card marked used has given the player what it holds.
    SendKeptRecord(*this, request, pskBalanceServer);
}

void Player::SetNewGuyCardState(const std::string& cardID, bool isUsed, const std::string& userData,
                                uint8_t cardType, const std::string& validTime) {
    m_NewGuyCardID = cardID;
    m_NewGuyCardIsUsed = isUsed ? 1 : 0;
    m_NewGuyCardUserData = userData;
    m_NewGuyCardType = cardType;
    m_NewGuyCardValidTime = validTime;
}

void Player::OnNewGuyCardStateArrived() {
    m_NewGuyCardState = 2;
    GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::DataServer_QueryNewGuyCardState);
}
