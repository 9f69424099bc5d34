/*
 * Forwards the world manager's script requests to the client script loader, the global script
 * reload and the server settings of the current world manager.
 */
#include "GameLogic/GameWorld/Manager/WorldScripts.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Server/ServerSettings.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

namespace WorldScripts {
void RunInitBackgroundScript(const std::string& className, int value) {
    GetClientScriptLoader()->RunInitBackgroundScript(className, value);
}

void RunGameSysScript(const std::string& className, int value) { GetClientScriptLoader()->RunGameSysScript(className, value); }

// Makes the same loader call as RunGameSysScript, with its third argument set to true.
void RunSaveScript(const std::string& className, int value) {
    GetClientScriptLoader()->RunGameSysScript(className, value, true);
}

void RequestReloadAll() { ReloadAllScripts(); }

void ApplyServerSettings() { ::ApplyServerSettings(*GetGameWorldManager()); }
} // namespace WorldScripts
