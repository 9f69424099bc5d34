// Player: the paid-currency side with the DataServer: the last pay order, recharge pushes and their
// finish, the cash answer, the coin-change log and the pet compensation requests.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "Platform/DateTime.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

namespace {
// A length byte says at most this many bytes.
constexpr size_t kMaxPayOrderIDLength = 255;

// A fixed block filled with the text's first bytes, the rest zero; a text as long as the block has
// no terminator in it.
template <size_t N> void PutPayBlock(char (&field)[N], const std::string& text) {
    // Zeroing first means a short text leaves no stale bytes behind it; for example, "A12" in a
    // 16-byte block becomes 3 bytes followed by 13 zeros.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// Both pet-compensation requests share this helper. The type picks which question is asked, the
// account ID says whose, and the request goes on the balance link.
void AskPetExpiation(Player& player, int type) {
    tagDGetValueByAcc request;
    request.Type = static_cast<uint8_t>(type);
    request.SetAccID(player.GetAccID());
    SendRecord(player, request, pskBalanceServer);
}
} // namespace

// A null ID is logged and ignored; with no DB record a valid ID is dropped without a warning.
void Player::SetLastOrderId(const char* orderID) {
    if (orderID == nullptr) {
        LogWarning("LastOrderId == NULL");
        return;
    }
    if (m_DBPlayer != nullptr)
        SetRecordText(m_DBPlayer->LastOrderId, orderID);
}

// With no DB record the last order reads as empty.
std::string Player::GetLastOrderId() {
    return m_DBPlayer != nullptr ? GetRecordText(m_DBPlayer->LastOrderId) : std::string();
}

void Player::DataServer_GetPetExpiation() {
    AskPetExpiation(*this, ServerDefine::mgGetPetExpiation);
}

void Player::DataServer_GetPetExpiationCount() {
    AskPetExpiation(*this, ServerDefine::mgGetPetExpiationCount);
}

void Player::Rec_ChangeCoinLog(int value1, int value2, int value3, uint32_t value4) {
    tagDBCoinChangeLog log;
    PutPayBlock(log.AccID, GetAccID());
    log.PlayerID = static_cast<uint32_t>(GetID());
    log.Value1 = static_cast<uint32_t>(value1);
    log.Time = Now();
    log.Value2 = static_cast<uint32_t>(value2);
    log.Value3 = static_cast<uint32_t>(value3);
    log.Value4 = value4;
    const char* bytes = log.GetBuffer();
    tagBDStringTypeSend carrier;
    carrier.Type = static_cast<uint8_t>(ServerDefine::mgCoinChangeLog);
    // The log goes as exactly LENGTH raw bytes inside a string carrier record typed
    // mgCoinChangeLog, not as a record of its own.
    carrier.SetData(std::string(bytes, tagDBCoinChangeLog::LENGTH));
    SendRecord(*this, carrier, pskBalanceServer);
}

void Player::SendCashResultAnswer(const std::string& orderID, uint32_t value) {
    tagMDCashResultAnswer answer;
    answer.Type = static_cast<uint8_t>(ServerDefine::mgCashResultAnswer);
    if (m_DBPlayer != nullptr)
        std::memcpy(answer.AccID, m_DBPlayer->AccID, sizeof(answer.AccID));
    PutPayBlock(answer.OrderID, orderID);
    answer.Value = value;
    SendKeptRecord(*this, answer, pskBalanceServer);
}

void Player::SendDBQueryRecharge() {
    tagMDQueryRecharge query;
    query.Type = static_cast<uint8_t>(ServerDefine::mgMapServerToDB);
    query.SubType = static_cast<uint8_t>(ServerDefine::gstQueryRecharge);
    if (m_DBPlayer != nullptr)
        std::memcpy(query.AccID, m_DBPlayer->AccID, sizeof(query.AccID));
    SendRecord(*this, query, pskBalanceServer);
}

void Player::SendDBFinishRecharge(const std::string& orderID) {
    // The length is checked before the order book is touched, so a too-long ID is neither marked
    // finished nor sent.
    if (orderID.size() > kMaxPayOrderIDLength) {
        LogWarning("Player::SendDBFinishRecharge player id = %d order id of %d bytes refused: its length byte "
                   "says at most %d",
                   GetID(), static_cast<int>(orderID.size()), static_cast<int>(kMaxPayOrderIDLength));
        return;
    }
    const std::string accID = GetAccID();
    // MarkFinished fails when the book already holds this order as finished, so the finish record
    // is never sent twice for one order.
    if (!GetRechargeOrderBook().MarkFinished(accID, orderID)) {
        LogWarning("Player::SendDBFinishRecharge player id = %d account %s order %s was finished before: "
                   "not finished again",
                   GetID(), accID.c_str(), orderID.c_str());
        return;
    }
    tagMDFinishRecharge finish;
    finish.Type = static_cast<uint8_t>(ServerDefine::mgMapServerToDB);
    finish.SubType = static_cast<uint8_t>(ServerDefine::gstFinishRecharge);
    finish.SetOrderID(orderID);
    const char* bytes = finish.GetBuffer();
    // The credit the scripts gave for the order is on disk before the DataServer drops the order.
    if (PushKeptSend(bytes, finish.GetLength(), pskBalanceServer))
        LogNotice("Player::SendDBFinishRecharge player id = %d account %s order %s finished", GetID(),
                  accID.c_str(), orderID.c_str());
    else
        LogWarning("Player::SendDBFinishRecharge player id = %d account %s order %s finished here, but the "
                   "link took no record: the DataServer still holds it unfinished",
                   GetID(), accID.c_str(), orderID.c_str());
    // Only the order currently in hand clears m_RechargeInHand. Finishing a waiting or unknown
    // order leaves the hand-off state alone, and a hand-off is marked due only when another push
    // is waiting.
    if (m_RechargeInHand != 0 && orderID == m_RechargePush.OrderID) {
        m_RechargeInHand = 0;
        // The scripts may still read this order in the call that finished it: the next one is handed
        // on at the player's next packet turn.
        m_RechargeHandOnDue = m_RechargeWaiting.empty() ? 0 : 1;
    }
}

// A push is refused when the book knows its order in any state or when the same order is already
// queued. Otherwise it is queued, and it is handed on at once only when no order is in hand and no
// hand-off is due. For example, with orders A and B pushed in turn, A is handed on and B waits
// until SendDBFinishRecharge finishes A and marks a hand-off due.
bool Player::OnRechargePushed(const tagRechargePush& push) {
    const std::string accID = GetAccID();
    const RechargeOrderBook::State state = GetRechargeOrderBook().Find(accID, push.OrderID);
    const bool waiting =
        std::any_of(m_RechargeWaiting.begin(), m_RechargeWaiting.end(),
                    [&](const tagRechargePush& kept) { return kept.OrderID == push.OrderID; });
    if (state != RechargeOrderBook::State::Unknown || waiting) {
        LogWarning("Player::OnRechargePushed player id = %d account %s order %s is %s: the push is refused",
                   GetID(), accID.c_str(), push.OrderID.c_str(),
                   waiting ? "waiting" : RechargeOrderBook::StateName(state));
        return false;
    }
    m_RechargeWaiting.push_back(push);
    if (m_RechargeInHand != 0 || m_RechargeHandOnDue != 0) {
        LogNotice("Player::OnRechargePushed player id = %d order %s waits behind order %s", GetID(),
                  push.OrderID.c_str(), m_RechargePush.OrderID.c_str());
        return true;
    }
    HandOnRecharge();
    return true;
}

void Player::HandOnRecharge() {
    // The due flag is cleared first. The loop then hands on at most one order, stopping as soon as
    // one is in hand; each order the book refuses is dropped and the next is tried.
    m_RechargeHandOnDue = 0;
    const std::string accID = GetAccID();
    while (m_RechargeInHand == 0 && !m_RechargeWaiting.empty()) {
        tagRechargePush next = std::move(m_RechargeWaiting.front());
        // The order is taken off the queue before MarkPending, so an order refused there is gone
        // from the queue for good.
        m_RechargeWaiting.erase(m_RechargeWaiting.begin());
        // The scripts may have finished a kept order by its id meanwhile.
        if (!GetRechargeOrderBook().MarkPending(accID, next.OrderID)) {
            LogWarning("Player::OnRechargePushed player id = %d account %s order %s was finished meanwhile: "
                       "not handed on",
                       GetID(), accID.c_str(), next.OrderID.c_str());
            continue;
        }
        m_RechargePush = std::move(next);
        m_RechargeInHand = 1;
        // The order is not processed here; DB_PushRecharge is queued for the scripts, which find
        // the order in m_RechargePush.
        GetGameObjEnv().QueuePlayerEvent(GetIndex(), GameScriptEvent::DB_PushRecharge);
    }
}
