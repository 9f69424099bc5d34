#pragma once
#include "Platform/Interfaces/INetCore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// What the real-time backup cannot say of itself, in a file beside it ("<backup file>_Unwritten"):
// the data of players who left since it was written (a logout save or a change of map the link took
// and has not written, or freed unwritten), the data of players that must stay what they were
// together (both sides of a trade, a sender whose mail left), and which players' data the GameServer
// already holds. Every record carries a number that only grows, and the backup is marked in the same
// file before it is written, so the restore takes, for each player, the newest of what was recorded.
//
// The file only grows between backups: a frame's records are compressed and appended as one chunk
// with one flush, whatever else is pending, and a backup (or a file far larger than what it still
// has to say) rewrites it with what is still needed, or removes it.
class BackupJournal {
public:
    enum class State {
        // The data of a player still online (a trade, a mail, a save pushed to the GameServer).
        Snapshot,
        // Its frame is about to go: recorded before the link can write it.
        Sending,
        // The link took the frame, which ends at End in the send stream.
        Taken,
        // The frame was freed unwritten, or there was none: the next start resends the data.
        Kept,
        // The GameServer holds the data: nothing of the player is resent, the backup's older entry
        // least.
        Gone,
    };
    struct Entry {
        int PlayerID = 0;
        // The player's name as the game stores it, for its save file at close.
        std::string Name;
        // The player's save blob as a backup entry holds it; empty once Gone.
        std::string Blob;
        uint64_t Seq = 0;
        uint64_t End = 0;
        State St = State::Snapshot;
    };

    // One record of the file as read back.
    enum class Kind : uint8_t {
        // A player's data (Key is the player id).
        Data = 1,
        // The player's data of that number reached the GameServer.
        Gone = 2,
        // The backup whose stream data has the CRC Key holds its players as of this number.
        Mark = 3,
        // Nothing of the backup with the CRC Key is resent: the file holds what the restore took of it.
        Superseded = 4,
        // A record of player Key for another server that moves value (a mail with items, a take from a
        // mail, a paid order): its routing kind byte, then its bytes.
        Frame = 5,
        // The frame of that number reached the GameServer link's socket.
        FrameGone = 6,
    };
    struct Record {
        Kind K = Kind::Data;
        uint64_t Seq = 0;
        uint32_t Key = 0;
        std::string Blob;
    };
    struct Contents {
        std::vector<Record> Records;
        // Something of the file did not read: the records before it are good.
        bool Damaged = false;
        // The single backup record an older server wrote.
        bool Legacy = false;
        // The file is there but could not be read (Error says why): nothing of it is known.
        bool Unreadable = false;
        // The file as it stands, for a copy of it.
        std::string Bytes;
        std::string Error;
    };
    // What the restore resends of one player.
    struct Choice {
        int PlayerID = 0;
        std::string Blob;
        // From the backup, or from this file.
        bool FromBackup = false;
    };
    // A frame to another server that must reach it once the player's data is on disk.
    struct HeldFrame {
        int PlayerID = 0;
        uint8_t Kind = 0;
        std::string Bytes;
        uint64_t Seq = 0;
        State St = State::Sending;
        // Never sent again: its record names its player only by the road it goes on, which a frame
        // sent again once the session is gone does not have. Not written, it is ended and reported.
        bool Report = false;
    };
    // Which held frames are never sent again, by their routing kind and bytes.
    using ReportRule = bool (*)(uint8_t kind, const std::string& bytes);
    // How the restore decided on a player, for its log line.
    enum class Verdict { Resent, BackupOlder, JournalOlder, Gone };

    void SetPath(const std::string& path);
    // The frames this process records, and those it reads from the file, are marked by rule.
    void SetReportRule(ReportRule rule) { m_ReportRule = rule; }
    const std::string& Path() const { return m_Path; }

    // Reads the file: its chunks, or the single stream an older server wrote (its entries then count
    // older than any backup). False when there is no file; a file that is there but cannot be read
    // answers true with Unreadable set.
    static bool Load(const std::string& path, Contents& out);
    // Reads the records of out.Bytes, as Load does.
    static void Parse(Contents& out);
    // The resend: for each player the newest of the backup's entry (blobs with their player ids,
    // the backup's stream CRC) and this file's records.
    static std::vector<Choice> Select(const std::vector<std::pair<int, std::string>>& backup, uint32_t backupCrc,
                                      const Contents& journal,
                                      const std::function<void(int, Verdict)>& say = nullptr);

    // The frames of the file that never reached the link's socket, oldest first (Seq is the file's),
    // those to report marked by rule. A file written before frames were reported holds them as any
    // other: its bytes alone tell them.
    static std::vector<HeldFrame> UnsentFrames(const Contents& journal, ReportRule rule = nullptr);

    // The file's records become the memory's, when nothing of this process did so yet.
    void EnsureLoaded();
    // A player's data in that state, a newer record replacing an older one.
    void Add(int playerID, const std::string& name, std::string blob, State state);
    // A frame that moves a player's value, about to go: its number, by which the link's taking is told.
    uint64_t AddFrame(int playerID, uint8_t kind, std::string bytes);
    // The link took that frame, which ends there; or it did not, and the frame waits for the next link
    // (a frame to report is ended instead, as a written one).
    void FrameTaken(uint64_t seq, uint64_t end);
    void FrameNotTaken(uint64_t seq);
    // Kept frames go again: they become Sending; each is handed to send, which answers the link's end
    // (0: not taken, the frame stays kept). Answers how many the link took.
    size_t ResendKeptFrames(const std::function<uint64_t(const HeldFrame&)>& send);
    // The player left without its data going anywhere: nothing of it is resent.
    void Gone(int playerID);
    // The frame of a Sending entry was taken and ends there.
    void Taken(int playerID, uint64_t end);
    // Its frame did not go: the data stays what it is, the data of a player still online.
    void Stays(int playerID);
    // Their frame did not go: every Sending entry is kept; their ids go to kept.
    void KeepUnsent(std::vector<int>& kept);
    // Kept entries go again: they become Sending; their ids go to ids.
    void ResendKept(std::vector<int>& ids);
    // Asks the fate of taken frames, oldest first: a written one's player is Gone, a lost one's
    // data is kept (the ids go to lost; a held frame's player to lostFrames). A lost frame to report
    // is ended as a written one and goes to reported. Stops at the first still queued.
    void Watch(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost,
               std::vector<int>* lostFrames = nullptr, std::vector<HeldFrame>* reported = nullptr);
    // After the link has closed for good: every taken frame not written is kept (or ended, to report).
    void Settle(const std::function<NetSendFate(uint64_t)>& fate, std::vector<int>& lost,
                std::vector<int>* lostFrames = nullptr, std::vector<HeldFrame>* reported = nullptr);
    bool HasTaken() const { return !m_Taken.empty(); }
    // Entries whose data waits to reach the GameServer (Sending, Taken, Kept).
    template <typename F> void ForEachHeld(F&& each) const {
        for (const auto& [id, entry] : m_Entries)
            if (entry.St == State::Sending || entry.St == State::Taken || entry.St == State::Kept)
                each(entry);
    }
    const Entry* Find(int playerID) const;
    size_t Count() const { return m_Entries.size(); }
    const HeldFrame* FindFrame(uint64_t seq) const;
    size_t FrameCount() const { return m_Frames.size(); }

    // Records wait in memory until Flush; true while some must be on disk before a frame may leave.
    bool MustFlush() const { return m_PendingData; }
    bool HasPending() const { return !m_Pending.empty(); }
    // Appends the waiting records as one chunk; sync flushes it to disk. False (logged) when it could
    // not be written.
    bool Flush(bool sync);
    // Before a backup with that stream CRC goes to disk: its mark is on disk first, when this file
    // has anything that the mark must order. mark is its number (0 when none was needed); false when
    // it could not be written, and then the backup must not be either.
    bool MarkBackup(uint32_t crc, uint64_t& mark);
    // After that backup is on disk holding those players (sorted): what it holds newer is dropped
    // and the file rewritten with what is left, or removed.
    void BackupWritten(uint32_t crc, uint64_t mark, const std::vector<int>& heldIDs);
    // What this process records follows the file as read: numbered after its records, and never
    // appended behind a part that does not read.
    void Follow(const Contents& read);
    // The restore's start: the memory holds the resend's players, Sending; the file is written anew
    // with them, after a Superseded record of the restored backup when it had entries. False when it
    // could not be: the file stays as it was, never rewritten, and the backup must stay too.
    // The frames that never went are written again too, under the numbers the file knows them by,
    // kept for the link (ResendKeptFrames).
    bool Restart(const std::vector<Choice>& resend, const std::vector<std::string>& names, bool supersede,
                 uint32_t backupCrc, const std::vector<HeldFrame>* frames = nullptr);
    // Rewrites the file with what memory still needs, or removes it when nothing.
    bool Compact();
    // The restore could not empty the backup it superseded: the file is never rewritten, so the
    // record that says so stays.
    void KeepWhole() { m_Unknown = true; }
    // How far the file may outgrow twice what it still has to say before it is rewritten.
    static constexpr size_t kRewriteSlack = size_t{8} << 20;
    void SetRewriteSlack(size_t bytes) { m_Slack = bytes; }

private:
    void Append(Kind kind, uint64_t seq, uint32_t key, const std::string* blob);
    void Close();
    bool WriteWhole(const std::string& raw);
    // The entry's share of what a rewrite would hold.
    static size_t LiveBytes(const Entry& e) { return 17 + e.Blob.size(); }
    static size_t LiveBytes(const HeldFrame& f) { return 18 + f.Bytes.size(); }
    void AppendFrame(std::string& raw, const HeldFrame& f) const;
    // A held frame reached the socket, or is to be reported: forgotten, and the file says so.
    void FrameWritten(std::map<uint64_t, HeldFrame>::iterator it);
    struct TakenFrame;
    // The state of what that frame carried while it is still the one taken; null once replaced.
    State* StillTaken(const TakenFrame& t);
    // That frame reached the socket.
    void Written(const TakenFrame& t);
    // That frame did not: what it carried is kept, its player named in lost (a held frame's in
    // lostFrames, when given); a held frame to report is ended and goes to reported.
    void KeepLost(const TakenFrame& t, State& state, std::vector<int>& lost, std::vector<int>* lostFrames,
                  std::vector<HeldFrame>* reported);
    void Forget(std::unordered_map<int, Entry>::iterator it);
    // The Sending entry's frame was taken and ends there.
    void TakeFrame(Entry& e, uint64_t end);
    // Every entry in state from goes to state to; their ids go to ids, sorted.
    void Move(State from, State to, std::vector<int>& ids);
    // The player's entry with a new number, in that state.
    Entry& Renew(int playerID, State state, std::string blob);
    // An entry the file must keep saying: data, or a Gone while the backup holds the player's older
    // entry.
    bool Needed(const Entry& e) const;
    // Removes the file once nothing in it is needed.
    void DropWhenDone();

    std::string m_Path;
    ReportRule m_ReportRule = nullptr;
    bool m_Loaded = false;
    std::unordered_map<int, Entry> m_Entries;
    // Frames that move value, by number, until they reach the socket.
    std::map<uint64_t, HeldFrame> m_Frames;
    struct TakenFrame {
        uint64_t End;
        int PlayerID;
        uint64_t Seq;
        // A held frame (by Seq) rather than a player's data.
        bool Held = false;
    };
    // Taken frames in stream order: their positions only grow.
    std::deque<TakenFrame> m_Taken;
    uint64_t m_Seq = 0;
    // The mark of the backup on disk as this process wrote it (0: none, or the backup is empty).
    uint64_t m_MarkSeq = 0;
    uint32_t m_MarkCrc = 0;
    // The marks of backups not yet known written (number, CRC).
    std::vector<std::pair<uint64_t, uint32_t>> m_Marking;
    // The backup on disk holds these players (sorted), for the Gone records a rewrite keeps.
    std::vector<int> m_BackedUp;
    // The raw records not yet written, and whether one of them is data.
    std::string m_Pending;
    bool m_PendingData = false;
    // The file: its raw bytes (before compression) and those that memory still needs.
    size_t m_FileRaw = 0;
    size_t m_LiveRaw = 0;
    size_t m_Needed = 0;
    // Read from a file this process did not restore: which backup its marks order is not known, so
    // it is not rewritten until this process writes a backup.
    bool m_Unknown = false;
    int m_Fd = -1;
    bool m_FileExists = false;
    // The file is there but could not be read, or could not be written anew behind a part that does
    // not read: it is never written to, rewritten or removed.
    bool m_Frozen = false;
    // The file as read ends in a part that does not read (or is an older server's record).
    bool m_ReadDamaged = false;
    size_t m_Slack = kRewriteSlack;
};
