#pragma once
#include <string>

// Interim game logic: keeps the real-time backup path and counts what the frame step and the
// controllers would be told. The frame step, the controllers and the backup replace it.
class CGameLogic {
public:
    void InitGameControlers(const std::string& backupPath);
    const std::string& GetRealTimeBackupPath() const { return m_BackupPath; }
    bool HasServerControlers() const { return m_ServerControlers; }
    // One controller per copy at Start; Stop drops them and clears the world.
    void CreateGameWorldControlers(int copyCount) { m_CopyControlers = copyCount; }
    int GetGameWorldControlerCount() const { return m_CopyControlers; }
    void StopGameControlers();
    // The frame step: 0 when a frame ran, non-zero when none was due.
    int Process(int value);
    // The backup controller's tick handler, run when the last player left.
    void RunRealTimeBackup() { ++m_BackupRequests; }
    int GetBackupRequests() const { return m_BackupRequests; }
    void SetWindowHandle(const void* handle) { m_Window = handle; }

private:
    std::string m_BackupPath;
    bool m_ServerControlers = false;
    int m_CopyControlers = 0;
    int m_BackupRequests = 0;
    const void* m_Window = nullptr;
};
