#pragma once
#include <string>

class GameWorldManager;

// The libraries the world manager binds when it is made, and the process facilities it uses.
namespace WorldLibraries {
// The executable's folder, ending in "/".
std::string ExeDir();
// Lets the game objects reach this manager, the shared data and the scripts.
void InstallObjectEnvironment(GameWorldManager* manager);
// First use of the interpreter host starts the embedded interpreter.
void StartScriptHost();
// The timer groups of the settings file, calling scripts through the interpreter.
void BindTimers(const std::string& iniPath);
// Loads the network library and registers the manager's GameServer-disconnect callback.
void RegisterDisconnectCallback(GameWorldManager* manager);
// The network library's send and receive queue counts.
int GetSendPacketQueueCnt();
int GetRecvPacketQueueCnt();
[[noreturn]] void ExitProcess(int code);
} // namespace WorldLibraries
