/*
 * Runs the map server process's life behind a console window. FormCreate prepares the process
 * once, and Start connects to the GameServer and starts the world threads. Stop and the close
 * paths save players and shut down the link and threads, IdlePump drives the game logic between
 * window events, and FormDestroy frees what FormCreate bound. Shared flags carry this order:
 * m_Prepared gates the close query and the pump, m_StopEnabled marks a running server for the
 * close paths, m_GameDataReleased makes the next Start reload the map, and m_SavedAtClose hands
 * the players saved at close to the kept-data save.
 */
#include "GameLogic/Server/MapServerShell.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/Server/CommandLine.h"
#include "GameLogic/Server/ConsoleView.h"
#include "GameLogic/Server/ServerExit.h"
#include "GameLogic/Server/ServerSettings.h"
#include "GameLogic/Server/ServerVersion.h"
#include "GameLogic/Server/StartupLibraries.h"
#include "Platform/CallStack.h"
#include "Platform/Clock.h"
#include "Platform/Exception.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {
// Day count handed to DeleteOldLogFiles for the log folder.
constexpr int kOldLogDays = 7;
// The save files carry a plain save (not a backup), of subtype 0.

std::string BackupRoot() { return PathAppend(GetDataRoot(), "ServerRealTimeBackup/MapServer") + "/"; }
} // namespace

MapServerShell::MapServerShell(std::vector<std::string> params, IConsoleView& view)
    : m_Params(std::move(params)), m_View(view) {}

MapServerShell::~MapServerShell() = default;

// Empty until a current world manager exists. After that it shows the map's display name, the
// process name, the real map ID, and the build date and time.
std::string MapServerShell::MainCaption() const {
    GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager();
    if (manager == nullptr)
        return std::string();
    return FormatText("%s %s (id:%d)(%s %s)", manager->GetMapDisplayName().c_str(), m_ProcessName.c_str(),
                      manager->GetRealMapID(), BuildDate, BuildTime);
}

// Start and Stop are always opposite here: a running server enables only Stop.
void MapServerShell::SetStartStopButtons(bool running) {
    SetButtons(!running, running);
}

// Keeps its own copies because m_StopEnabled later decides whether closing must stop a running
// server.
void MapServerShell::SetButtons(bool startEnabled, bool stopEnabled) {
    m_StartEnabled = startEnabled;
    m_StopEnabled = stopEnabled;
    m_View.SetButtons(startEnabled, stopEnabled);
}

void MapServerShell::FormCreate() {
    StartupLibraries::SetProfilingEnabled(true);
    int probeExit = 0;
    // The probe is checked first and exits with its code before any set-up.
    if (IsEurekaProbe(m_Params, IsCrashHandlerActive(), probeExit))
        ExitServerProcess(probeExit);
    if (!IsCrashHandlerActive()) {
        ShowMessageBox(MessageBoxKind::Error, "", "EurekaLog not active!");
        m_View.Terminate();
        return;
    }
    // With fewer than six parameters the window stays open but m_Prepared stays false, so IdlePump
    // only sleeps.
    if (m_Params.size() < 6) {
        ShowMessageBox(MessageBoxKind::Information, "", "Start Me By MapManager Plz! :)");
        return;
    }

    // One process per name and data root: a second one must not take the first's socket or log.
    std::string lockError;
    // The lock is named after params[1], the process name, in the data root's run folder. Failing
    // to get it exits with code 1 before the logger is set up.
    if (!m_Lock.Acquire(PathAppend(GetDataRoot(), "run/" + m_Params[1] + ".lock"), lockError)) {
        std::fprintf(stderr, "MapServer %s is already running in %s (%s)\n", m_Params[1].c_str(),
                     GetDataRoot().c_str(), lockError.c_str());
        ExitServerProcess(1);
    }

    StartupLibraries::LoggerSetUp(StartupLibraries::IsDebugMarkerPresent(), "MapServerQT");
    // From here on FormDestroy has a logger to free.
    m_LoggerBound = true;
    m_ExeDir = GetExecutableFolder() + "/";
    m_ProcessName = m_Params[1];
    // A process named Map_1_2 gives the map name Map_1, which becomes the server name below.
    m_MapName = MapNameFromProcessName(m_ProcessName);
    std::string logFolder = StartupLibraries::LogFolder();
    StartupLibraries::LoggerSetFolder(logFolder);
    StartupLibraries::LoggerSetFile(m_ProcessName + ".txt");

    if (!DEPCheck()) {
        m_View.Terminate();
        return;
    }
    if (!StartupLibraries::LoadSharedTables()) {
        LogError("Load %s failed!", StartupLibraries::SharedTablesLibraryName());
        m_View.Terminate();
        return;
    }
    // Recorded so that FormDestroy releases the tables only when they were loaded.
    m_SharedTablesLoaded = true;
    StartupLibraries::DeleteOldLogFiles(logFolder, kOldLogDays);

    GameWorldUniverse* universe = GetGameWorldUniverse();
    GameWorldManager* manager = universe->NewGameWorldManager();
    universe->SetCurGameWorldManager(manager);

    m_View.SetExecuteEnabled(StartupLibraries::IsDebugMarkerPresent());
    LogNotice("VERSION_NO:%u, SERVER_DATA_VERSION_NO:%u, GAMESERVER_DATA_VERSION_NO:%u", kVersionNo, ServerDataVersionNo(),
              GameServerDataVersionNo());
    StartupLibraries::ScriptHostInit();
    // State 0 until Start sets 1 once the threads run.
    manager->SetMapServerState(0);
    StartupLibraries::SetExeDir(m_ExeDir);
    // params[2] is the server version and params[3] the value given with the map list; values that
    // are not numbers become 0.
    manager->SetServerVersion(ParamToInt(m_Params[2]));
    manager->LoadMapList(m_ExeDir + "Map/MapID.txt", ParamToInt(m_Params[3]));
    manager->SetServerName(m_MapName);
    manager->LoadMap(m_ProcessName, m_ExeDir + "Map/");
    m_View.SetCaption(MainCaption());
    LogNotice("Map Init MapID = %d", manager->GetRealMapID());
    StartupLibraries::LoggerAttachConsole(
        [this](int channel, const std::string& text) { m_View.OnScriptMessage(channel, text); });
    // The sizes are read after LoadMap from the current map data, and are 0 when there is none.
    m_View.SetMapSize(WorldSharedData::GetCurrentMapWidth(), WorldSharedData::GetCurrentMapHeight());
    StartupLibraries::PackRecorderSetEnableAll(0);

    std::string backupRoot = BackupRoot();
    // The backup folder is created when absent. Failing to create it ends the start-up before the
    // controllers get their path.
    if (!PathIsDirectory(backupRoot) && !ForceDirectories(backupRoot)) {
        std::string text = FormatText("Create %s failed!", backupRoot.c_str());
        LogError("%s", text.c_str());
        ShowMessageBox(MessageBoxKind::Error, "", text);
        m_View.Terminate();
        return;
    }
    // BackupRoot ends with "/", so the controllers' path is that folder followed by the process
    // name.
    GetGameLogic(manager)->InitGameControlers(backupRoot + m_ProcessName);
    SetStartStopButtons(false);

    StartupLibraries::ScriptFiles scripts = StartupLibraries::ChooseScriptFiles(m_Params, m_ExeDir);
    StartupLibraries::ScriptHostInit();
    StartupLibraries::RegPythonInterface();
    if (StartupLibraries::LoadTrackList(m_ExeDir + "TrackPyFile.txt") > 0)
        StartupLibraries::EnableTrack(true);
    StartupLibraries::LoadScriptConfigs(m_ExeDir, scripts.ClientConfig, scripts.ServerConfig, scripts.ScriptFolder);

    m_SettingPath = m_ExeDir + "/MapServerSetting.txt";
    // The settings file must load and have a section for this process name; otherwise the logger
    // is freed and the process exits with -1.
    if (!manager->GetConfig()->LoadFromFile(m_SettingPath) || !manager->GetConfig()->SelectConfig(m_ProcessName))
        ExitAfterSettingsFailure();

    manager->CreateMapServerData();
    StartupLibraries::GameServerProcessInit();
    GetGameLogic(manager)->SetWindowHandle(&m_View);
    GetGameLogic(manager)->SetStatusSources(&StartupLibraries::ManagerStatusSources());
    GetGameLogic(manager)->UpdateManagerStatus(timeGetTime());
    m_View.SetCaption(MainCaption());
    // Only from here do the close query, QueryEndSession and IdlePump treat the server as
    // prepared.
    m_Prepared = true;
}

void MapServerShell::ExitAfterSettingsFailure() {
    StartupLibraries::LoggerFree();
    ExitServerProcess(-1);
}

// No processor-protection switch or Windows uptime limit applies here; the checks keep their log
// lines so the start-up reads as it always did.
bool MapServerShell::DEPCheck() {
    LogNotice("DEPCheck()");
    return ServerRunTimeCheck();
}

// Always true, so DEPCheck never stops the start-up.
bool MapServerShell::ServerRunTimeCheck() {
    LogNotice("ServerRunTimeCheck()");
    return true;
}

void MapServerShell::Start() {
    GameWorldManager* manager = GetGameWorldManager();
    // A real map ID of 0 is taken as a map that FormCreate did not load.
    if (manager->GetRealMapID() == 0) {
        ShowMessageBox(MessageBoxKind::Error, "", "Map Not Inited, Server Can't Start!");
        return;
    }
    StartupLibraries::PackRecorderAddRecorder("RouteServer", 3, 1);
    CConfigEx* config = manager->GetConfig();
    // With EventShellEnable set, a failed EventShell init ends Start before any connection
    // attempt. Unset, the port and the heart interval both default to 60000.
    if (config->GetBool("EventShellEnable", false) &&
        !StartupLibraries::EventShellInit(StartupLibraries::LogFolder(), config->GetString("EventShellIP", ""),
                                          config->GetInt("EventShellPort", 60000), config->GetInt("GroupID", 0),
                                          config->GetInt("ServerID", 0),
                                          config->GetInt("EventShellHeartInterval", 60000))) {
        LogError("Use EventShell ,but Init failed！");
        return;
    }
    // Stop frees the GameServer process object, and its callback with it.
    StartupLibraries::RegisterDisconnectCallback(manager);
    bool connected = false;
    try {
        // Both numeric settings go through StrToIntOrRaise. A value such as "19x" throws, is
        // logged as a config error and leaves connected false.
        manager->GetPlayerManager()->SetLoginMargin(StrToIntOrRaise(config->GetString("edtKeepPlayerCount", "5")));
        LogNotice("Connecting Game Server...");
        // Start is disabled during the wait while Stop keeps its state.
        SetButtons(false, m_StopEnabled);
        // Retries about every millisecond, re-reading the address each time and letting the window
        // handle its events. A closing window ends the wait unconnected.
        while (!connected && !m_View.IsClosing()) {
            int port = StrToIntOrRaise(config->GetString("edt_port", "19001"));
            std::string ip = config->GetString("edt_ip", "127.0.0.1");
            connected = StartupLibraries::GameServerConnect(ip, port);
            if (!connected) {
                m_View.ProcessPendingEvents();
                SleepMs(1);
            }
        }
    } catch (const Exception& e) {
        LogWarning("Config error:%s", e.Message.c_str());
    }
    if (!connected) {
        // Nothing was started: the operator or the map manager may press Start again.
        SetStartStopButtons(false);
        return;
    }
    LogNotice("Connecting Game Server...OK!");
    if (m_GameDataReleased) {
        // The copies' grids are sized from the map, which went with the released game data.
        manager->LoadMap(m_ProcessName, m_ExeDir + "Map/");
        m_GameDataReleased = false;
    }
    WorldMapRecord record;
    // The copy count from the map list decides how many game worlds are created. An unknown real
    // map ID ends Start here.
    if (!WorldSharedData::FindMapByID(manager->GetRealMapID(), record)) {
        LogWarning("TMapServerMainFrm::btStartClick mapid = %d not found!", manager->GetRealMapID());
        return;
    }
    manager->CreateGameWorlds(static_cast<int>(record.CopyCount));
    LogNotice("Starting Threads...");
    StartupLibraries::StartThreads();
    LogNotice("Starting Threads...OK");
    LogNotice("Refreshing GUI...");
    SetStartStopButtons(true);
    // State 1 marks the server as running once the threads have started.
    manager->SetMapServerState(1);
    LogNotice("Refreshing GUI...OK");
    ApplyServerSettings(*manager);
}

void MapServerShell::Stop() {
    // Stop clears the world: the players online are written to their save files first, as the close
    // writes them, or their play since their last save would be lost.
    const int online = GetGameWorldManager()->GetPlayerManager()->OnlineCount();
    if (online > 0) {
        LogNotice("Stop with %d players online: saving them before the world is cleared", online);
        SavePlayerData();
    }
    StopRunningServer();
}

// The order matters. The journal is flushed while the link is still up, and the link and threads
// stop before the unwritten remainder is settled. The controllers stop last, and
// m_GameDataReleased then makes the next Start reload the map.
void MapServerShell::StopRunningServer() {
    // What the journal holds back goes to disk, so the link may write it before it closes.
    GetGameLogic(GetGameWorldManager())->FlushJournal();
    LogNotice("GameServer Disconnect...");
    StartupLibraries::GameServerStop();
    LogNotice("Thread Stop...");
    StartupLibraries::StopThreads();
    SetStartStopButtons(false);
    GameWorldManager* manager = GetGameWorldManager();
    // The link is closed: what it did not write by now it never will.
    GetGameLogic(manager)->SettleUnwritten();
    LogNotice("GameWorld DeInit...");
    GetGameLogic(manager)->StopGameControlers();
    m_GameDataReleased = true;
    if (manager->GetConfig()->GetBool("EventShellEnable", false))
        StartupLibraries::EventShellRelease();
    LogNotice("Server Stop OK!");
}

namespace {
std::string LocalTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local struct instead of shared static storage. 32 bytes hold the
    // 19-character text and its terminator.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
} // namespace

bool MapServerShell::FormCloseQuery() {
    // A window that never finished its start-up has nothing to guard.
    if (!m_Prepared)
        return true;
    // Once the start-up is done, CloseQuery decides, and it is told whether the GameServer link is
    // connected.
    return CloseQuery(*GetGameWorldManager(), m_Prepared && StartupLibraries::GameServerIsConnected());
}

void MapServerShell::FormClose() {
    // m_StopEnabled is true only while the server runs, so a stopped server closes without saving.
    if (m_StopEnabled)
        CloseRunningServer();
}

void MapServerShell::CloseRunningServer() {
    // Online players are saved first, which records them in m_SavedAtClose. The stop then settles
    // the journal, and the kept data saved afterwards is given that record. Threads are freed
    // last.
    SavePlayerData();
    StopRunningServer();
    SaveKeptPlayerData();
    LogNotice("Thread FreeAll...");
    StartupLibraries::FreeAllThreads();
    LogNotice("Server Closed!");
}

void MapServerShell::CloseOnSignal() {
    LogNotice("Close asked by signal");
    // Takes the same path as FormClose, so a signal on a stopped server only logs.
    if (m_StopEnabled)
        CloseRunningServer();
}

void MapServerShell::SavePlayerData() {
    int notSaved = 0;
    // Cleared on each call, so it lists only this save's players. m_SaveFailed is only ever set by
    // this code, never reset.
    m_SavedAtClose.clear();
    SaveAllPlayerData(*GetGameWorldManager(), m_ExeDir, m_ProcessName,
                      [](Player& player) { return player.GetPackSaveData(0, kSaveTypeSave); }, &notSaved,
                      &m_SavedAtClose);
    if (notSaved > 0)
        m_SaveFailed = true;
}

void MapServerShell::SaveKeptPlayerData() {
    const BackupJournal* kept = GetGameLogic(GetGameWorldManager())->GetUnwritten();
    int notSaved = 0;
    // Without a journal nothing is saved and the failure flag is untouched.
    if (kept != nullptr)
        ::SaveKeptPlayerData(*kept, m_SavedAtClose, m_ExeDir, m_ProcessName, &notSaved);
    if (notSaved > 0)
        m_SaveFailed = true;
}

void MapServerShell::QueryEndSession() {
    // Only logs, and only while the threads run; it does not refuse the logoff.
    if (!m_Prepared || !StartupLibraries::ThreadsRunning())
        return;
    LogWarning("WM_QUERYENDSESSION for the System Logoff,CurTime = %s", LocalTimeText().c_str());
    LogError("#Wrong Operation#The system should not logoff,while the server is running!!!");
}

bool MapServerShell::IdlePump() {
    // Returns true when nothing runs, after a 1 ms sleep. Otherwise it runs one game logic pass,
    // sleeps 1 ms when Process returns nonzero, closes the window once the manager raises its
    // close flag, and returns false.
    if (!m_Prepared || !StartupLibraries::ThreadsRunning()) {
        SleepMs(1);
        return true;
    }
    GameWorldManager* manager = GetGameWorldManager();
    if (GetGameLogic(manager)->Process(-1) != 0)
        SleepMs(1);
    if (manager->GetCloseFlag())
        m_View.Close();
    return false;
}

void MapServerShell::FormDestroy() {
    // Does nothing unless FormCreate bound the logger. Resetting the flag makes a second call a
    // no-op.
    if (!m_LoggerBound)
        return;
    StartupLibraries::ReleaseTimerView();
    if (m_SharedTablesLoaded)
        StartupLibraries::ReleaseSharedTables();
    StartupLibraries::LoggerFree();
    m_LoggerBound = false;
}
