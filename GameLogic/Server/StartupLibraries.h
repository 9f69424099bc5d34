#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameWorldManager;
class IManagerStatusSources;

// The sibling libraries and the script host as the start-up, Start and Stop use them.
namespace StartupLibraries {
void SetProfilingEnabled(bool enabled);
bool IsDebugMarkerPresent();
void SetExeDir(const std::string& dir);

// The first logger call loads the logging library (a failure ends the process with exit code 1).
void LoggerSetUp(bool debug, const std::string& appName);
void LoggerSetFolder(const std::string& folder);
void LoggerSetFile(const std::string& fileName);
// The script-message channel of the logger reaches the console through this.
void LoggerAttachConsole(std::function<void(int channel, const std::string& text)> onMessage);
void LoggerFree();
// The log folder of the process, ending in "/".
std::string LogFolder();
void DeleteOldLogFiles(const std::string& folder, int days);

// The shared-data library; false after its own log lines.
bool LoadSharedTables();
const char* SharedTablesLibraryName();
void ReleaseSharedTables();

void ScriptHostInit();
void RegPythonInterface();
// Reads the tracking list and answers how many files it names.
int LoadTrackList(const std::string& path);
void EnableTrack(bool enable);
struct ScriptFiles {
    std::string ScriptFolder; // ends in "/"
    std::string ClientConfig;
    std::string ServerConfig;
};
// Parameter 4 as the script folder, parameters 6 and 7 as the registration files when both are
// given (a missing one is logged and replaced by its default beside the executable).
ScriptFiles ChooseScriptFiles(const std::vector<std::string>& params, const std::string& exeDir);
void LoadScriptConfigs(const std::string& exeDir, const std::string& clientFile, const std::string& serverFile,
                       const std::string& scriptFolder);

void PackRecorderSetEnableAll(uint8_t enabled);
void PackRecorderAddRecorder(const std::string& name, int type, uint8_t enabled);
void GameServerProcessInit();
bool GameServerConnect(const std::string& ip, int port);
bool GameServerIsConnected();
void GameServerStop();
bool ThreadsRunning();
void StartThreads();
void StopThreads();
void FreeAllThreads();
void ReleaseTimerView();
// The GameServer-disconnect callback on the current GameServer process object.
void RegisterDisconnectCallback(GameWorldManager* manager);
bool EventShellInit(const std::string& logFolder, const std::string& ip, int port, int groupId, int serverId,
                    int heartInterval);
void EventShellRelease();
// The log sink, the XML loader's cache and the client script loader for the status block.
IManagerStatusSources& ManagerStatusSources();
// Entries of the XML loader's cache; 0 while the script modules are not part of the tree.
int XMLCacheCount();
} // namespace StartupLibraries
