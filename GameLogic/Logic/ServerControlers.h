#pragma once
#include "GameLogic/Logic/IGameControler.h"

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

class DataSaveControler final : public IGameControler {
public:
    DataSaveControler() { SetName("DataSaveControler"); }
    // The real-time backup's tick handler, also run when the last player leaves.
    void RunRealTimeBackup() { ++m_BackupRequests; }
    int GetBackupRequests() const { return m_BackupRequests; }

private:
    int m_BackupRequests = 0;
};
