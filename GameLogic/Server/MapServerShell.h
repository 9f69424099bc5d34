#pragma once
#include "GameLogic/Server/ServerClose.h"
#include "Platform/ProcessLock.h"

#include <string>
#include <vector>

class IConsoleView;

// The console's work without the console: the start-up run at the window's creation, Start,
// Stop, the idle pump and the release at destruction. The window calls these and shows the result.
class MapServerShell {
public:
    static constexpr const char* BuildDate = "Apr 24 2025";
    static constexpr const char* BuildTime = "15:23:50";

    // params[0] is the program, as in argv.
    MapServerShell(std::vector<std::string> params, IConsoleView& view);
    ~MapServerShell();
    MapServerShell(const MapServerShell&) = delete;
    MapServerShell& operator=(const MapServerShell&) = delete;

    void FormCreate();
    void Start();
    // Saves the players online to local files (as the close does), then stops.
    void Stop();
    // The window's close: the close test, then the close of a running server (every player saved
    // to a local file, Stop, the threads freed).
    bool FormCloseQuery();
    void FormClose();
    void CloseRunningServer();
    // A supervisor's SIGTERM or SIGINT: the close of a running server without the close query.
    void CloseOnSignal();
    void SavePlayerData();
    // After the close's Stop: the data of players whose save did not leave, beside the online ones.
    void SaveKeptPlayerData();
    bool GetSaveFailed() const { return m_SaveFailed; }
    // The end of the session is never agreed to; while the server runs it is logged as an error.
    void QueryEndSession();
    // The players' save data for the save-all, bound by the player core.
    // One pass of the idle handler; answers the done flag (true: wait for the next event).
    bool IdlePump();
    void FormDestroy();

    bool IsStartEnabled() const { return m_StartEnabled; }
    bool IsStopEnabled() const { return m_StopEnabled; }
    // Start-up ran to its end (the window is ready for Start).
    bool IsPrepared() const { return m_Prepared; }
    const std::string& GetProcessName() const { return m_ProcessName; }
    const std::string& GetMapName() const { return m_MapName; }
    // The settings table read at start-up ("MapServerSetting.txt" beside the executable).
    const std::string& GetSettingPath() const { return m_SettingPath; }
    std::string MainCaption() const;

private:
    // Stop without the save: the link, the threads, the world and the game data.
    void StopRunningServer();
    void SetStartStopButtons(bool running);
    void SetButtons(bool startEnabled, bool stopEnabled);
    bool DEPCheck();
    bool ServerRunTimeCheck();
    [[noreturn]] void ExitAfterSettingsFailure();

    std::vector<std::string> m_Params;
    IConsoleView& m_View;
    std::string m_ProcessName;
    std::string m_MapName;
    std::string m_ExeDir;
    std::string m_SettingPath;
    bool m_StartEnabled = false;
    bool m_StopEnabled = false;
    bool m_Prepared = false;
    bool m_LoggerBound = false;
    bool m_SharedTablesLoaded = false;
    // A player could not be saved on close: the process then ends with a failure code.
    bool m_SaveFailed = false;
    // The players whose files the close's save wrote from their online session.
    std::vector<int> m_SavedAtClose;
    // Stop released the game data with the map it had loaded; the next Start loads the map again.
    bool m_GameDataReleased = false;
    ProcessLock m_Lock;
};
