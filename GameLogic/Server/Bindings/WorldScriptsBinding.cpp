#include "GameLogic/GameWorld/Manager/WorldScripts.h"

#include "ShareDefine/ScriptLoader/ScriptLoader.h"

namespace WorldScripts {
void RunInitBackgroundScript(const std::string& className, int value) {
    GetClientScriptLoader()->RunInitBackgroundScript(className, value);
}

void RunGameSysScript(const std::string& className, int value) { GetClientScriptLoader()->RunGameSysScript(className, value); }

// The console's reload list and its reload of every script are not built yet.
void RequestReloadAll() {}
} // namespace WorldScripts
