/*
 * Each remembered login sits in a list ordered by time, and a map from player ID points at its
 * list node, so lookup and removal are direct and expiry only walks from the front. Remember
 * replaces a player's entry, drops expired ones and evicts the oldest past MaxEntries; IsStale
 * forgets an entry once it has expired or no longer matches.
 */
#include "GameLogic/Logic/StaleLogins.h"

#include <iterator>

namespace {
// Wrap-safe: the clock wraps after about 49.7 days.
bool Expired(uint32_t since, uint32_t now) { return now - since >= StaleLogins::KeepMs; }
} // namespace

void StaleLogins::Forget(int playerID) {
    const auto at = m_Entries.find(playerID);
    if (at == m_Entries.end())
        return;
    m_Order.erase(at->second);
    m_Entries.erase(at);
}

void StaleLogins::DropExpired(uint32_t now) {
    while (!m_Order.empty() && Expired(m_Order.front().Since, now))
        Forget(m_Order.front().PlayerID);
}

void StaleLogins::Remember(int playerID, Digest loggedInWith, uint32_t now) {
    Forget(playerID);
    DropExpired(now);
    m_Order.push_back(Entry{playerID, loggedInWith, now});
    // std::prev(end) is the node just pushed; list iterators stay valid while other nodes are
    // erased.
    m_Entries[playerID] = std::prev(m_Order.end());
    if (m_Order.size() > MaxEntries)
        Forget(m_Order.front().PlayerID);
}

bool StaleLogins::IsStale(int playerID, Digest carried, uint32_t now) {
    const auto at = m_Entries.find(playerID);
    if (at == m_Entries.end())
        return false;
    if (!Expired(at->second->Since, now) && at->second->Data == carried)
        return true;
    Forget(playerID);
    return false;
}
