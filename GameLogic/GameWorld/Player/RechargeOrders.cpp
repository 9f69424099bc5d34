/*
 * Tracks each paid order's state in one map that lives as long as the process, keyed by account
 * and order id. MarkPending records only orders the map has never seen, and MarkFinished moves an
 * order to Finished once, whether or not it was pending before. An order found in neither state
 * reads as Unknown.
 */
#include "GameLogic/GameWorld/Player/RechargeOrders.h"

// An account id is a record text and holds no zero byte, so the first zero ends it.
std::string RechargeOrderBook::Key(const std::string& accID, const std::string& orderID) {
    // The zero byte separates the two ids, so ("a", "bc") gives "a\0bc" and ("ab", "c") gives
    // "ab\0c": two different keys.
    std::string key;
    key.reserve(accID.size() + 1 + orderID.size());
    key.append(accID).push_back('\0');
    key.append(orderID);
    return key;
}

RechargeOrderBook::State RechargeOrderBook::Find(const std::string& accID, const std::string& orderID) const {
    const auto found = m_Orders.find(Key(accID, orderID));
    return found == m_Orders.end() ? State::Unknown : found->second;
}

bool RechargeOrderBook::MarkPending(const std::string& accID, const std::string& orderID) {
    // emplace never overwrites, so a key already pending or finished returns false.
    return m_Orders.emplace(Key(accID, orderID), State::Pending).second;
}

bool RechargeOrderBook::MarkFinished(const std::string& accID, const std::string& orderID) {
    // operator[] inserts an unseen key, so an order that was never pending can still be finished
    // directly, and it then counts in Count.
    State& state = m_Orders[Key(accID, orderID)];
    if (state == State::Finished)
        return false;
    state = State::Finished;
    return true;
}

const char* RechargeOrderBook::StateName(State state) {
    switch (state) {
    case State::Pending:
        return "pending";
    case State::Finished:
        return "finished";
    default:
        return "unknown";
    }
}

RechargeOrderBook& GetRechargeOrderBook() {
    // A function-local static, built on the first call and shared by every caller.
    static RechargeOrderBook book;
    return book;
}
