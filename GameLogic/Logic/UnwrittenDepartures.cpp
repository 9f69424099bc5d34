/*
 * Tracks departing players' save blobs through the states Sending, Taken and Kept, with entries in
 * order of addition. Taken and TakenAll move Sending entries to Taken with the stream end the link
 * reported; Watch asks a fate callback about each Taken end, erasing written entries and turning
 * lost ones into Kept, and Settle then treats any still Taken as lost. KeepUnsent moves unsent
 * entries to Kept, and Record packs the blob of every entry, whatever its state, into one backup
 * record.
 */
#include "GameLogic/Logic/UnwrittenDepartures.h"

#include "GameLogic/Logic/RealTimeBackupRecord.h"

#include <algorithm>

void UnwrittenDepartures::Add(int playerID, const std::string& name, std::string blob, State state) {
    // Removing first keeps one entry per player; adding a player again moves its entry to the end.
    Remove(playerID);
    Entry entry;
    entry.PlayerID = playerID;
    entry.Name = name;
    entry.Blob = std::move(blob);
    entry.St = state;
    m_Entries.push_back(std::move(entry));
}

void UnwrittenDepartures::Taken(int playerID, uint64_t end) {
    for (Entry& entry : m_Entries)
        if (entry.PlayerID == playerID && entry.St == State::Sending) {
            entry.End = end;
            entry.St = State::Taken;
        }
}

void UnwrittenDepartures::TakenAll(uint64_t end) {
    for (Entry& entry : m_Entries)
        if (entry.St == State::Sending) {
            entry.End = end;
            entry.St = State::Taken;
        }
}

void UnwrittenDepartures::KeepUnsent(std::vector<int>& kept) {
    for (Entry& entry : m_Entries)
        if (entry.St == State::Sending) {
            entry.St = State::Kept;
            kept.push_back(entry.PlayerID);
        }
}

bool UnwrittenDepartures::Remove(int playerID) {
    const auto gone = std::remove_if(m_Entries.begin(), m_Entries.end(),
                                     [playerID](const Entry& entry) { return entry.PlayerID == playerID; });
    if (gone == m_Entries.end())
        return false;
    m_Entries.erase(gone, m_Entries.end());
    return true;
}

bool UnwrittenDepartures::HasTaken() const {
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [](const Entry& entry) { return entry.St == State::Taken; });
}

// A fate other than Written or Lost leaves the entry Taken for a later call; the result says
// whether any entry was erased.
bool UnwrittenDepartures::Watch(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost) {
    bool removed = false;
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (it->St != State::Taken) {
            ++it;
            continue;
        }
        const NetSendFate f = fate(it->End);
        if (f == NetSendFate::Written) {
            it = m_Entries.erase(it);
            removed = true;
            continue;
        }
        if (f == NetSendFate::Lost) {
            it->St = State::Kept;
            lost.push_back(it->PlayerID);
        }
        ++it;
    }
    return removed;
}

bool UnwrittenDepartures::Settle(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost) {
    const bool removed = Watch(fate, lost);
    // After a close no Taken frame can still be written, so each one left is kept and listed as
    // lost.
    for (Entry& entry : m_Entries)
        if (entry.St == State::Taken) {
            entry.St = State::Kept;
            lost.push_back(entry.PlayerID);
        }
    return removed;
}

std::string UnwrittenDepartures::Record() const {
    RealTimeBackupRecord::Builder builder;
    for (const Entry& entry : m_Entries)
        builder.Add(entry.Blob);
    return builder.Finish();
}
