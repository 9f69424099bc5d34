#pragma once
#include "GameLogic/Logic/IGameControler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class ClientPacketGuard;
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
    // The kick and filter handlers, also for the server packet parser's read errors.
    ClientPacketGuard& GetGuard();
    static void OnScriptError(const std::string& text);
    static void OnLogError(const std::string& text);

private:
    std::unique_ptr<IClientPlayerAccess> m_Players;
    std::unique_ptr<ClientPacketGuard> m_Guard;
    bool m_Bound = false;
};

// Holds the backup and daily-save tuning; the backup itself and the daily save come with the
// real-time backup (issue 23), so nothing here writes or reports a save.
class DataSaveControler final : public IGameControler {
public:
    DataSaveControler() { SetName("DataSaveControler"); }
    // The real-time backup's tick handler, also run when the last player leaves.
    void RunRealTimeBackup() { ++m_BackupRequests; }
    // Restores the last run's backup and resends its players at registration; nothing to restore
    // until the backup writer exists.
    void RestoreStreamData() {}
    int GetBackupRequests() const { return m_BackupRequests; }

    // A product of 10000 ms or less keeps the interval.
    void SetBackupInterval(int64_t ms) {
        if (ms > 10000)
            m_BackupInterval = static_cast<uint32_t>(ms);
    }
    uint32_t GetBackupInterval() const { return m_BackupInterval; }
    void SetDailySaveEnabled(bool enabled) { m_DailySaveEnabled = enabled; }
    bool GetDailySaveEnabled() const { return m_DailySaveEnabled; }
    // Seconds since midnight.
    void SetDailySaveTime(int seconds) { m_DailySaveTime = seconds; }
    int GetDailySaveTime() const { return m_DailySaveTime; }
    void SetDailySaveCount(int count) { m_DailySaveCount = count; }
    int GetDailySaveCount() const { return m_DailySaveCount; }

private:
    int m_BackupRequests = 0;
    uint32_t m_BackupInterval = 60000;
    bool m_DailySaveEnabled = false;
    int m_DailySaveTime = 3600;
    int m_DailySaveCount = 0;
};
