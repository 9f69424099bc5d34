#pragma once
#include "Platform/Interfaces/INetCore.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The save data of players who left this server while nothing else is sure to hold it: a logout
// save or a change of map whose frame the GameServer link took but has not written yet, or freed
// unwritten when the link went, and a player who could neither stay nor send its save. The link
// taking a frame is not the GameServer holding it; only a frame written to the socket has left. The
// entries live in a file beside the real-time backup until then, so a kill or a dropped link leaves
// the data where the next start resends it.
class UnwrittenDepartures {
public:
    enum class State {
        // Its frame is about to go: the file holds the data before the link can write it.
        Sending,
        // The link took the frame, which ends at End in the send stream.
        Taken,
        // The frame was freed unwritten, or there was none: the next start resends the data.
        Kept,
    };
    struct Entry {
        int PlayerID = 0;
        // The player's name as the game stores it, for its save file at close.
        std::string Name;
        // The player's save blob as a backup entry holds it.
        std::string Blob;
        uint64_t End = 0;
        State St = State::Sending;
    };

    // One entry per player: a newer departure replaces what an older one left.
    void Add(int playerID, const std::string& name, std::string blob, State state);
    // The frame of a Sending entry was taken and ends there.
    void Taken(int playerID, uint64_t end);
    // One frame carried every Sending entry (the restore's resend).
    void TakenAll(uint64_t end);
    // Their frame did not go: every Sending entry is kept; their ids go to kept.
    void KeepUnsent(std::vector<int>& kept);
    // False when the player has no entry.
    bool Remove(int playerID);
    // Asks the fate of every taken frame: a written one's entry goes, a lost one's is kept (the ids go
    // to lost). True when an entry went (the file must be written again).
    bool Watch(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost);
    // After the link has closed for good: no frame can still be written, so every taken one that was
    // not is kept.
    bool Settle(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost);
    bool Empty() const { return m_Entries.empty(); }
    bool HasTaken() const;
    const std::vector<Entry>& Entries() const { return m_Entries; }
    // The entries as a backup record (RealTimeBackupRecord), for their file.
    std::string Record() const;

private:
    std::vector<Entry> m_Entries;
};
