// Trading between players and the requests a player received. The scripts run the protocol; the
// player keeps the state and the lists and tells the two clients.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "Platform/ServerLog.h"

void Player::StartTrade(int value) {
    m_TradeState = GameDefine::tsTradeBegin;
    ChangeAction(GameDefine::paTrade);
    tagStartTrade record;
    record.Value = static_cast<uint32_t>(value);
    SendRecord(*this, record, pskClient);
    SetCanMove(false);
}

void Player::EndTrade(uint8_t type) {
    // The scripts make the exchange and then end the trade: both sides as they stand now go beside
    // the backup together, so a restart never resends one side from before it and one from after.
    // Without a partner nothing was exchanged.
    if (Player* partner = GetActionPlayer())
        GetGameObjEnv().OnPlayersExchanged(GetID(), partner->GetID());
    m_TradeState = GameDefine::tsNull;
    ChangeAction(GameDefine::paNull);
    ClearRequest();
    tagEndTrade record;
    record.Value = type;
    SendRecord(*this, record, pskClient);
    SetCanMove(true);
    SetActionObj(nullptr);
    // The scripts empty the list; what they left in it is only reported.
    const TradeList& list = m_TradeList;
    if (list.GetPutInCount() != 0)
        LogError("Player::EndTrade player id = %d type = %d trade list not empty!", GetID(), type);
    else if (list.GetGold() != 0 || list.GetGoldPaper() != 0 || list.GetSilver() != 0 ||
             list.GetSilverPaper() != 0)
        LogError("Player::EndTrade player id = %d type = %d money != 0", GetID(), type);
}

void Player::SetTradeLock(uint8_t lock, uint32_t gold, uint32_t goldPaper, uint32_t silver,
                          uint32_t silverPaper) {
    Player* partner = GetActionPlayer();
    if (partner == nullptr)
        return;
    m_TradeList.SetMoney(gold, goldPaper, silver, silverPaper);
    tagTradeLock record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.IsLock = lock;
    record.Value1 = gold;
    record.Value2 = goldPaper;
    record.Value3 = silver;
    record.Value4 = silverPaper;
    SendRecord(*partner, record, pskClient);
    SendRecord(*this, record, pskClient);
}

void Player::TradeMsg(uint8_t value) {
    tagTradeMsg record;
    record.Msg = value;
    SendRecord(*this, record, pskClient);
}

void Player::RequestWarn(uint8_t a, int b, const std::string& text) {
    tagRequestWarn record;
    record.Value1 = a;
    record.Value2 = static_cast<uint32_t>(b);
    // The length travels in one byte: a longer text is cut there, so the byte tells the truth.
    record.SetText(text);
    SendRecord(*this, record, pskClient);
}

void Player::AddRequest(int id, int type, int tick, int maxTick) {
    m_Requests.Add(new tagPlayerRequest{id, type, tick, maxTick});
}

int Player::GetRequestID(int index) const {
    const tagPlayerRequest* entry = m_Requests.GetAt(index);
    return entry != nullptr ? entry->RequestID : 0;
}

int Player::GetRequestType(int index) const {
    const tagPlayerRequest* entry = m_Requests.GetAt(index);
    return entry != nullptr ? entry->RequestType : 0;
}

int Player::GetRequestTick(int index) const {
    const tagPlayerRequest* entry = m_Requests.GetAt(index);
    return entry != nullptr ? entry->RequestTick : 0;
}

int Player::GetRequestMaxTick(int index) const {
    const tagPlayerRequest* entry = m_Requests.GetAt(index);
    return entry != nullptr ? entry->RequestMaxTick : 0;
}
