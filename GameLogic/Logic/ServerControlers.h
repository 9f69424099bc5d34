#pragma once
#include "GameLogic/Logic/IGameControler.h"

#include <cstdint>

// The three controllers of the whole process, run once per frame in this order. Registration with
// the GameServer, the script error bindings and the backup fill these bodies from their own areas.

class MapServerLoginControler final : public IGameControler {
public:
    MapServerLoginControler() { SetName("MapServerLoginControler"); }
    // A new link registers anew.
    void Stop() override { m_Registered = false; }
    bool IsRegistered() const { return m_Registered; }
    void SetRegistered(bool value) { m_Registered = value; }

private:
    bool m_Registered = false;
};

class LoginControler final : public IGameControler {
public:
    LoginControler() { SetName("LoginControler"); }
};

// Holds the backup and daily-save tuning; the backup itself and the daily save come with the
// real-time backup (issue 23), so nothing here writes or reports a save.
class DataSaveControler final : public IGameControler {
public:
    DataSaveControler() { SetName("DataSaveControler"); }
    // The real-time backup's tick handler, also run when the last player leaves.
    void RunRealTimeBackup() { ++m_BackupRequests; }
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
