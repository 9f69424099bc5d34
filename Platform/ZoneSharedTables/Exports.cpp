// The library's exports, in binding order.
#include "Platform/Interfaces/IGameData.h"
#include "Platform/SiblingSupport/HostLogBridge.h"
#include "Platform/ZoneSharedTables/GameData.h"
#include "Platform/ZoneSharedTables/MapFileLoader.h"
#include "Platform/ZoneSharedTables/SharedState.h"
#include "Platform/ZoneSharedTables/ZoneSharedTables.h"
#include "Platform/ServerLog.h"

#include <memory>
#include <mutex>

#define SHAREDTABLES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// g_Mutex guards the creation and reset of both singletons. Shared() releases it before its
// callers take it again, so the locks never nest.
std::mutex g_Mutex;
std::unique_ptr<ZoneSharedTables> g_Shared;
std::unique_ptr<GameData> g_GameData;

// On the first call this attaches the shared state and creates the tables object. Later calls
// return that same object until GameData_FreeZoneSharedTables resets it.
ZoneSharedTables& Shared() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_Shared) {
        SharedState::Instance().Attach();
        g_Shared = std::make_unique<ZoneSharedTables>();
    }
    return *g_Shared;
}

__attribute__((constructor)) void OnLibraryLoad() {
    InstallHostLogBridge();
}
} // namespace

SHAREDTABLES_EXPORT IGameData* GameData_GetGameDataPtr() {
    // Shared() is called before the lock is taken because it locks g_Mutex itself, and std::mutex
    // cannot be locked twice by one thread.
    ZoneSharedTables& shared = Shared();
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (!g_GameData)
        g_GameData = std::make_unique<GameData>(shared);
    return g_GameData.get();
}

SHAREDTABLES_EXPORT void GameData_ReleaseGameDataPtr() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_GameData.reset();
}

// The script-side view of the shared data is not offered by this library.
SHAREDTABLES_EXPORT bool GameData_RegPyInterface() {
    LogNotice("ZoneSharedTables: no script module is offered");
    return false;
}

SHAREDTABLES_EXPORT IZoneSharedTables* GameData_GetZoneSharedTables() {
    return &Shared();
}

SHAREDTABLES_EXPORT void GameData_FreeZoneSharedTables() {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Freeing is skipped while a game-data root exists, because GameData holds a reference to the
    // tables object. Release the root first.
    if (g_GameData)
        return; // the root still refers to it
    g_Shared.reset();
    SharedState::Instance().Detach();
}

SHAREDTABLES_EXPORT void GameData_ShareLock() {
    // Shared() makes sure the shared state is attached before its lock is taken.
    Shared();
    SharedState::Instance().ShareLock();
}

SHAREDTABLES_EXPORT void GameData_ReleaseShareLock() {
    SharedState::Instance().ReleaseShareLock();
}

SHAREDTABLES_EXPORT void GameData_WaitForShareLock() {
    Shared();
    SharedState::Instance().WaitForShareLock();
}

SHAREDTABLES_EXPORT IMapFileLoader* GameData_GetMapFileLoader() {
    // This is a function-local static: one loader for the process, built on the first call.
    static MapFileLoader loader;
    return &loader;
}
