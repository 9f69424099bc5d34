#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

// The saved data a character's last session logged in with, once that session left with a save
// that differs from it: the GameServer's copy from before that save, which a login already in flight
// may still carry. Kept per character for a while and up to a count, the oldest dropped first; a
// login of the character with other data forgets it.
class StaleLogins {
public:
    // The CRC-32 and the length of a saved body (the bytes behind the login's CRC and flag).
    struct Digest {
        uint32_t Crc = 0;
        uint32_t Length = 0;
        bool operator==(const Digest&) const = default;
    };
    // Far longer than a login stays in flight; short enough that a GameServer that lost the save
    // and sends the older data again locks the character out only for a while.
    static constexpr uint32_t KeepMs = 5 * 60 * 1000;
    // Two turnovers of a full map (2000 players by default) within the keep time.
    static constexpr size_t MaxEntries = 4096;

    void Remember(int playerID, Digest loggedInWith, uint32_t now);
    // True when the login carries the data remembered for its character; a login with other data
    // forgets the entry.
    bool IsStale(int playerID, Digest carried, uint32_t now);
    size_t Count() const { return m_Entries.size(); }

private:
    struct Entry {
        int PlayerID = 0;
        Digest Data;
        uint32_t Since = 0;
    };
    void DropExpired(uint32_t now);
    void Forget(int playerID);

    // Oldest first: the clock only goes on, so the order they came in is the order of their times.
    std::list<Entry> m_Order;
    std::unordered_map<int, std::list<Entry>::iterator> m_Entries;
};
