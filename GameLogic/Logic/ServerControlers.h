#pragma once
#include "GameLogic/Logic/IGameControler.h"
#include "GameLogic/Logic/RealTimeBackupRecord.h"
#include "GameLogic/Logic/BackupJournal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class ClientPacketGuard;
class DataSaveWriter;
class IClientPlayerAccess;

// The three controllers of the whole process, run once per frame in this order.

// Ties the map server to the cluster: registers the map with the GameServer on the first frame of a
// link, says when the scripts have it prepared, and reports the server state every 90 s and after
// every change it makes.
class MapServerLoginControler final : public IGameControler {
public:
    enum Tick { UnusedTick = 0, StateReportTick = 1 };
    MapServerLoginControler();
    void OnProcess(uint32_t tick) override;
    // A new link registers anew, so the next GameServer learns of this map too.
    void Stop() override;

    void RegisterMapServer();
    // The GameServer's answer to the registration.
    void OnMapRegisterOK();
    // The scripts' "initialisation done": the prepared notice, once per link.
    void SetMapServerPrepared();
    bool GetRegistered() const { return m_Registered != 0; }
    void ReportMapServerState();
    // The link dropped: whatever was registered is gone with it.
    void OnLinkLost() { m_Registered = 0; }

private:
    std::atomic<uint8_t> m_Registered{0};
    uint8_t m_RegisterSent = 0;
    uint8_t m_PreparedSent = 0;
    // Kept across Stop: the backup belongs to the last process, not to the last link.
    bool m_BackupRestored = false;
};

// Binds the error and filter handlers of both script loaders, of the interpreter and of the
// logging library: a packet a script parser cannot read kicks its player, and script and log errors
// become the server state and the status block's error text.
class LoginControler final : public IGameControler {
public:
    LoginControler();
    ~LoginControler() override;
    // Bound once at start-up, not at construction: only the running server has a logger to hook.
    void BindClosures();
    // Says how often each log error repeated once its period has ended.
    void OnProcess(uint32_t tick) override;
    // The repeats counted so far are said before the server stops.
    void Stop() override;
    // The kick and filter handlers, also for the server packet parser's read errors.
    ClientPacketGuard& GetGuard();
    static void OnScriptError(const std::string& text);
    static void OnLogError(const std::string& text);

private:
    std::unique_ptr<IClientPlayerAccess> m_Players;
    std::unique_ptr<ClientPacketGuard> m_Guard;
    bool m_Bound = false;
};

// Writes every online player's save data into the real-time backup file (every interval, when
// the GameServer link drops, when the last player leaves), restores and resends that file at the
// next start, runs the daily save and serves the map manager's requests in the status block.
class DataSaveControler final : public IGameControler {
public:
    enum Tick { BackupTick = 1 };
    DataSaveControler();
    ~DataSaveControler() override;
    void OnProcess(uint32_t tick) override;

    // A product of 10000 ms or less keeps the interval.
    void SetBackupInterval(int64_t ms);
    uint32_t GetBackupInterval();
    void SetDailySaveEnabled(bool enabled) { m_DailySaveEnabled = enabled; }
    bool GetDailySaveEnabled() const { return m_DailySaveEnabled; }
    // Seconds since midnight.
    void SetDailySaveTime(int seconds) { m_DailySaveTime = seconds; }
    int GetDailySaveTime() const { return m_DailySaveTime; }
    void SetDailySaveCount(int count) { m_DailySaveCount = count; }
    int GetDailySaveCount() const { return m_DailySaveCount; }

    // The backup as switched by "edtDataStreamSaveInterval" (0 is off); also run when the last
    // player leaves. False when a backup was due and could not be written.
    bool OnRealTimeBackupTick();
    // The same with every step logged.
    void RealTimeBackupVerbose();
    // Writes the backup file; false when it could not be written.
    bool RealTimeBackupLogic();
    // Restores the last run's backup and resends its players towards the DataServer; the
    // registration asks for it once per process.
    void RestoreStreamData();
    // A player left this server. One whose data was not recorded as leaving (it left without a save)
    // is recorded as gone, so a restart does not resend the backup's older entry of it.
    void OnPlayerLeft(int playerID);
    // A player's data is about to leave this server (its logout save, its change of map, a second
    // login's eviction): it is recorded beside the backup first, and the link writes no frame until
    // the frame's records are on disk (FlushJournal). A restart resends the newest of what was
    // recorded, until the link has written the frame. OnPlayerStays: the frame did not go, the data
    // stays the data of a player online, and the backup is written again with it.
    // save, when given, is the save that goes: its body is kept, not built a second time.
    void OnPlayerLeaving(int playerID, const char* save = nullptr, size_t length = 0);
    void OnPlayerStays(int playerID);
    // The link took the frame of the player's data; it ends there in the send stream.
    void OnPlayerDataTaken(int playerID, uint64_t end);
    // A player that can neither stay nor send its save leaves its data for the next start.
    void KeepPlayerData(int playerID);
    // Players whose data must stand together after an exchange (a trade, a stall sale), or a player's
    // data before a frame that takes something of it to the GameServer: recorded beside the backup
    // in this frame's records, before any frame of this frame is written.
    void KeepTogether(int playerID, int otherID = 0);
    // A frame that tells another server the player took or gave something of value: the frame is
    // recorded, and the player's data with it as this frame ends, before the link may write it; until
    // written it is sent again on the next link or start. Answers its number (0: not recorded).
    uint64_t HoldFrame(int playerID, uint8_t kind, const char* data, size_t length);
    // Where that frame ends in the send stream (0: not taken, it waits for the next link).
    void OnFrameSent(uint64_t frame, uint64_t end);
    // The player got or gave something another server no longer holds for it: its data is recorded
    // as this frame ends, and no frame leaves before.
    void RecordAtFrameEnd(int playerID);
    // The frame's records go to disk in one write and one flush, and the link writes again.
    void FlushJournal();
    // After the GameServer link has closed at a Stop or close: a frame not written by then never
    // will be, and its data stays for the next start.
    void SettleUnwritten();
    // At a later link's registration: the data an earlier link freed unwritten is sent again.
    void ResendKept();
    // The data kept for the next start, for the save files of the close.
    const BackupJournal& GetUnwritten() const { return m_Journal; }
    // One player's save body, compressed, into the given file.
    void RealTimeBackupSinglePlayerLogic(const std::string& fileName, int playerID);
    float GetBackupCost() const { return m_BackupCost; }

    // The writer of the files; null restores the process-wide one.
    void SetWriter(DataSaveWriter* writer);
    // Ends the process when the backup on disk belongs to another data version and holds players.
    std::function<void(int exitCode)> OnEndProcess;

private:
    void DailySave();
    void ServeManagerRequests();
    void KeepAside(const std::string& path, const std::string& folder, const char* what);
    std::string DatedName(const std::string& folder) const;
    // The departed list an older server kept beside the backup; read once at the restore.
    std::string DepartedPath() const;
    std::string UnwrittenPath() const;
    // The journal, at the backup's path.
    BackupJournal& Journal();
    // A player's data as a backup entry holds it into the journal in that state; false for a player
    // without one (a mirror, an empty slot).
    bool Record(int playerID, BackupJournal::State state, const char* save = nullptr, size_t length = 0);
    // No frame leaves until this frame's records are on disk.
    void HoldLink();
    // Asks the link what became of the frames taken; a line for each lost.
    void WatchUnwritten();
    void SayLost(const std::vector<int>& lost, const std::vector<int>& lostFrames,
                 const std::vector<BackupJournal::HeldFrame>& reported) const;
    // The held frames an earlier link or process did not write go on this link.
    // Answers how many the link took.
    size_t ResendKeptFrames(const char* who);
    // Sends the journal's Sending entries of those players (none: an empty resend) in resend
    // records that each fit in one frame; a player whose record did not go, or who fits in no frame,
    // is kept for the next start. dump: the hex line of each record. Answers how many players went.
    size_t SendHeldResend(const std::vector<int>& ids, bool dump);
    // The players the departed list names for the backup whose stream data has that CRC; none when
    // the list belongs to another backup or does not read.
    // list: the file's bytes as the restore read them, null when there was none.
    std::vector<int> ReadDeparted(const std::string* list, uint32_t backupCrc) const;
    // Ends a start that must not go on (OnEndProcess in tests).
    void EndProcess(int exitCode);

    float m_BackupCost = 0.0f;
    bool m_Verbose = false;
    bool m_DailySaveEnabled = false;
    int m_DailySaveTime = 3600;
    int m_DailySaveCount = 0;
    // Year, month and day of the last daily save.
    int m_LastDailySaveDate = 0;
    DataSaveWriter* m_Writer;
    // The record of the last backup, its buffer kept for the next.
    RealTimeBackupRecord::Builder m_Record;
    // The players in the backup file on disk, sorted.
    std::vector<int> m_BackedUpIDs;
    BackupJournal m_Journal;
    // Players whose data is recorded as this frame ends (RecordAtFrameEnd).
    std::unordered_set<int> m_RecordAtEnd;
    // The link writes nothing until the journal's records are on disk.
    bool m_LinkHeld = false;
    // After a failed backup request: the pause before the next try (0 while none failed) and when.
    uint32_t m_RetryPause = 0;
    uint32_t m_LastFailure = 0;
};
