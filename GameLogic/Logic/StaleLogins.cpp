#include "GameLogic/Logic/StaleLogins.h"

#include <iterator>

namespace {
// Wrap-safe: the clock wraps after about 49.7 days.
bool Expired(uint32_t since, uint32_t now) { return now - since >= StaleLogins::KeepMs; }
} // namespace

void StaleLogins::DropExpired(uint32_t now) {
    for (auto at = m_Entries.begin(); at != m_Entries.end();)
        at = Expired(at->second.Since, now) ? m_Entries.erase(at) : std::next(at);
}

void StaleLogins::Remember(int playerID, Digest loggedInWith, uint32_t now) {
    DropExpired(now);
    m_Entries[playerID] = Entry{loggedInWith, now};
    if (m_Entries.size() <= MaxEntries)
        return;
    // The entry just made is the newest, also when others came in the same millisecond.
    auto oldest = m_Entries.end();
    for (auto at = m_Entries.begin(); at != m_Entries.end(); ++at)
        if (at->first != playerID &&
            (oldest == m_Entries.end() || now - at->second.Since > now - oldest->second.Since))
            oldest = at;
    m_Entries.erase(oldest);
}

bool StaleLogins::IsStale(int playerID, Digest carried, uint32_t now) {
    const auto at = m_Entries.find(playerID);
    if (at == m_Entries.end())
        return false;
    if (!Expired(at->second.Since, now) && at->second.Data == carried)
        return true;
    m_Entries.erase(at);
    return false;
}
