/*
 * Forwards the server's startup and shutdown steps, named in StartupLibraries, to the logger,
 * shared tables, script host, script loaders, pack recorder, game server process, thread manager
 * and event shell. Its only state of its own is the console callback, which the logger reaches
 * through a plain function. Loading the script configs marks both loaders loaded and timed, which
 * turns on the entry lookup, error gating and statistics of their frame runs.
 */
#include "GameLogic/Server/StartupLibraries.h"

#include "GameLogic/GameWorld/Manager/WorldLibraries.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptConfigPaths.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Interfaces/ILogger.h"
#include "ShareDefine/Binding/EventShellProxy.h"
#include "ShareDefine/Binding/OldLogFiles.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

namespace {
// Set by LoggerAttachConsole and cleared by LoggerFree; while it is empty, forwarded messages are
// discarded.
std::function<void(int, const std::string&)> g_OnScriptMessage;

// Matches the logger's plain-function console hook, ignores its context pointer and turns a null
// text into an empty string.
void ForwardScriptMessage(void*, int channel, const char* text) {
    if (g_OnScriptMessage)
        g_OnScriptMessage(channel, text == nullptr ? std::string() : std::string(text));
}
} // namespace

namespace StartupLibraries {
void SetProfilingEnabled(bool enabled) { ::SetProfilingEnabled(enabled); }
bool IsDebugMarkerPresent() { return ::IsDebugMarkerPresent(); }
void SetExeDir(const std::string& dir) { ::SetExeDir(dir); }

void LoggerSetUp(bool debug, const std::string& appName) {
    GetLog()->SetDebug(debug);
    GetLog()->SetAppName(appName.c_str());
}

void LoggerSetFolder(const std::string& folder) { GetLog()->SetLogDir(folder.c_str(), ""); }

void LoggerSetFile(const std::string& fileName) { GetLog()->SetLogFile(fileName.c_str()); }

void LoggerAttachConsole(std::function<void(int channel, const std::string& text)> onMessage) {
    // The callback is stored before the hook is attached, so the first forwarded message already
    // finds it.
    g_OnScriptMessage = std::move(onMessage);
    GetLog()->AttachConsole(ForwardScriptMessage, nullptr);
}

void LoggerFree() {
    // Cleared first, so nothing is forwarded to it while the logger is freed.
    g_OnScriptMessage = nullptr;
    Log_Free();
}

std::string LogFolder() { return GetServerLogDir(); }

void DeleteOldLogFiles(const std::string& folder, int days) { ::DeleteOldLogFiles(folder, days); }

bool LoadSharedTables() { return LoadZoneSharedTables(); }

const char* SharedTablesLibraryName() { return "libZoneSharedTables.so"; }

void ReleaseSharedTables() {
    // Game data is released before the shared tables library is unloaded.
    GameData_ReleaseGameDataPtr();
    UnloadZoneSharedTables();
}

void ScriptHostInit() { CPythonScriptEx::GetInstance(); }

int LoadTrackList(const std::string& path) {
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    // Answers the number of track files the host holds after loading the track settings at path.
    host->LoadTrackCfg(path);
    return host->GetTrackFileCount();
}
void EnableTrack(bool enable) { CPythonScriptEx::GetInstance()->EnableTrack(enable); }

ScriptFiles ChooseScriptFiles(const std::vector<std::string>& params, const std::string& exeDir) {
    ScriptConfigPaths paths = ChooseScriptConfigPaths(params, exeDir);
    // The chosen folder and the two registration files are repacked in the order folder, client,
    // server.
    return ScriptFiles{paths.ScriptFolder, paths.ClientConfig, paths.ServerConfig};
}

void LoadScriptConfigs(const std::string& exeDir, const std::string& clientFile, const std::string& serverFile,
                       const std::string& scriptFolder) {
    auto load = [&](ScriptLoader* loader, const std::string& file) {
        // The load's result is ignored: each loader is marked loaded and has statistics enabled
        // even when its file failed to load, and the client loader loads before the server one.
        loader->LoadScriptConfig(exeDir, file, scriptFolder);
        loader->SetLoaded(true);
        loader->SetStatEnabled(true);
    };
    load(GetClientScriptLoader(), clientFile);
    load(GetServerScriptLoader(), serverFile);
}

void PackRecorderSetEnableAll(uint8_t enabled) { PackRecorder_SetEnableAll(enabled); }
void PackRecorderAddRecorder(const std::string& name, int type, uint8_t enabled) {
    PackRecorder_AddRecorder(name.c_str(), type, enabled);
}
void GameServerProcessInit() { GetGameServerProcess()->Init(); }
bool GameServerConnect(const std::string& ip, int port) { return GetGameServerProcess()->Connect(ip.c_str(), port); }
bool GameServerIsConnected() { return GetGameServerProcess()->IsConnected(); }
void GameServerStop() {
    // The process is stopped before it is freed.
    GetGameServerProcess()->Stop();
    FreeGameServerProcess();
}
bool ThreadsRunning() { return GetThreadManagerInterface()->IsRunning(); }
void StartThreads() { GetThreadManagerInterface()->StartThreads(); }
void StopThreads() { GetThreadManagerInterface()->StopThreads(); }
void FreeAllThreads() { GetThreadManagerInterface()->FreeAllThreads(); }
void ReleaseTimerView() { TickwellView_Release(); }
void RegisterDisconnectCallback(GameWorldManager* manager) { WorldLibraries::RegisterDisconnectCallback(manager); }
bool EventShellInit(const std::string& logFolder, const std::string& ip, int port, int groupId, int serverId,
                    int heartInterval) {
    return CEventShellProxy::GetInstance()->Init(logFolder, ip, port, groupId, serverId, heartInterval);
}
void EventShellRelease() { CEventShellProxy::GetInstance()->ReleaseDLL(); }
} // namespace StartupLibraries
