/*
 * Gives the world's library, script and shared-data calls test bodies that read from or record
 * into the one FakeWorldBindings object that Get returns. Map and collision lookups answer from
 * tables a test fills, script runs and reload or settings requests land in lists and counters, and
 * the other calls do nothing or return fixed values. The object outlives each call and each test,
 * so what one test leaves stays until Reset.
 */
#include "tests/GameWorld/Manager/FakeWorldBindings.h"

#include "GameLogic/GameWorld/Manager/WorldLibraries.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"

#include <stdexcept>

FakeWorldBindings& FakeWorldBindings::Get() {
    // A function-local static: it is built on the first call, and every later call gets the same
    // object.
    static FakeWorldBindings fake;
    return fake;
}

namespace WorldLibraries {
std::string ExeDir() { return FakeWorldBindings::Get().ExeDir; }
void InstallObjectEnvironment(GameWorldManager*) {}
void StartScriptHost() {}
void BindTimers(const std::string&) {}
void RegisterDisconnectCallback(GameWorldManager*) {}
int GetSendPacketQueueCnt() { return FakeWorldBindings::Get().SendQueueCount; }
int GetRecvPacketQueueCnt() { return FakeWorldBindings::Get().RecvQueueCount; }
void ExitProcess(int code) {
    FakeWorldBindings::Get().ExitCode = code;
    // Throwing after the code is recorded stops the caller there, as an exit would, and a test can
    // catch the std::runtime_error.
    throw std::runtime_error("exit");
}
} // namespace WorldLibraries

namespace WorldScripts {
void RunInitBackgroundScript(const std::string& className, int) { FakeWorldBindings::Get().InitScripts.push_back(className); }
void RunGameSysScript(const std::string& className, int) { FakeWorldBindings::Get().SysScripts.push_back(className); }
// Saves are recorded in SysScripts, the same list the game-system scripts go to.
void RunSaveScript(const std::string& className, int) {
    FakeWorldBindings::Get().SysScripts.push_back(className);
}
void RequestReloadAll() { ++FakeWorldBindings::Get().ReloadRequests; }
void ApplyServerSettings() { ++FakeWorldBindings::Get().SettingApplies; }
} // namespace WorldScripts

namespace WorldSharedData {
void LoadMapList(const std::string&, int) {}
// The first map whose FileName matches wins; on no match out is left as it was.
bool FindMapByName(const std::string& name, WorldMapRecord& out) {
    for (const auto& map : FakeWorldBindings::Get().Maps)
        if (map.FileName == name) {
            out = map;
            return true;
        }
    return false;
}
bool FindMapByID(int mapID, WorldMapRecord& out) {
    for (const auto& map : FakeWorldBindings::Get().Maps)
        if (map.MapID == mapID) {
            out = map;
            return true;
        }
    return false;
}
void SetDataMapID(int) {}
bool LoadCurrentMapCollision(const std::string&) { return true; }
bool FindMapInfo(int mapID, WorldMapInfo& out) {
    auto& infos = FakeWorldBindings::Get().MapInfos;
    auto it = infos.find(mapID);
    if (it == infos.end())
        return false;
    out = it->second;
    return true;
}
int GetLineID(int, int copyIndex) { return copyIndex + 1; }
int GetCurrentMapWidth() { return 0; }
int GetCurrentMapHeight() { return 0; }
int GetCollisionCode(int x, int y) { return FakeWorldBindings::Get().CollisionCode(x, y); }
} // namespace WorldSharedData
