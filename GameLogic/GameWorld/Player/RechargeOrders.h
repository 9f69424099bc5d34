#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// One paid order as the DataServer pushed it for a player.
struct tagRechargePush {
    std::string OrderID;
    std::string OrderInfo;
    int32_t OrderAmount = 0;
    std::string Extras;
};

// The paid orders this process has handed to the scripts, by account and order id. An order handed
// on is pending until the scripts finish it, and finished after that; neither is ever handed on or
// finished again. The book lives as long as the process, beside the player pool and not in it, so
// neither a logout and a new login nor a pool entry taken by another player can bring an order back
// to the scripts.
class RechargeOrderBook {
public:
    enum class State { Unknown, Pending, Finished };

    State Find(const std::string& accID, const std::string& orderID) const;
    // False, and nothing changes, when the order is already pending or finished.
    [[nodiscard]] bool MarkPending(const std::string& accID, const std::string& orderID);
    // False, and nothing changes, when the order was finished before.
    [[nodiscard]] bool MarkFinished(const std::string& accID, const std::string& orderID);
    size_t Count() const { return m_Orders.size(); }
    void Clear() { m_Orders.clear(); }

    static const char* StateName(State state);

private:
    static std::string Key(const std::string& accID, const std::string& orderID);

    std::unordered_map<std::string, State> m_Orders;
};

// The process's one book.
RechargeOrderBook& GetRechargeOrderBook();
