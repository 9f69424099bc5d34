/*
 * Binds the shared-data library's exports into one static table and forwards each GameData_ call
 * through it. LoadZoneSharedTables loads the library and binds the nine exports in order. It stops
 * at the first missing export, logs it and unloads. Each forwarder tests its own pointer, so
 * before a successful load or after an unload it answers null or false, or does nothing.
 */
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

#include "Platform/SharedLibrary.h"
#include "Platform/ServerLog.h"

namespace {
// The Windows error codes the texts have always carried: module not found, procedure not found.
constexpr int ErrorModNotFound = 126;
constexpr int ErrorProcNotFound = 127;
constexpr const char* LibraryName = "libZoneSharedTables.so";

struct SharedTablesExports {
    GameData_GetGameDataPtrFn GetGameDataPtr = nullptr;
    GameData_ReleaseGameDataPtrFn ReleaseGameDataPtr = nullptr;
    GameData_RegPyInterfaceFn RegPyInterface = nullptr;
    GameData_GetZoneSharedTablesFn GetZoneSharedTables = nullptr;
    GameData_FreeZoneSharedTablesFn FreeZoneSharedTables = nullptr;
    GameData_ShareLockFn ShareLock = nullptr;
    GameData_ReleaseShareLockFn ReleaseShareLock = nullptr;
    GameData_WaitForShareLockFn WaitForShareLock = nullptr;
    GameData_GetMapFileLoaderFn GetMapFileLoader = nullptr;
};

// The exports form a base so that Forget can reset every pointer with one assignment of a
// default-built base while leaving Library as it is.
struct SharedTablesBinding : SharedTablesExports {
    SharedLibrary Library;
    void Forget() { static_cast<SharedTablesExports&>(*this) = SharedTablesExports{}; }
};

SharedTablesBinding& Tables() {
    static SharedTablesBinding b;
    return b;
}

// shortName is the name the failure text has always shown (the export without its prefix).
template <class Fn>
bool Bind(SharedTablesBinding& b, const char* exportName, const char* shortName, Fn& out) {
    if (b.Library.Bind(exportName, out))
        return true;
    // The code logged is the fixed constant above, not one read back from the loader.
    LogError("GetProcAddress() failed! Func name = %s, Error Code = %d", shortName, ErrorProcNotFound);
    return false;
}
} // namespace

bool LoadZoneSharedTables() {
    SharedTablesBinding& b = Tables();
    // GetMapFileLoader is bound last, so a set pointer means the whole chain succeeded; a repeat
    // call returns true without loading again.
    if (b.GetMapFileLoader)
        return true;
    if (!b.Library.Load(LibraryName)) {
        LogError("LoadLibrary(%s) failed! Error Code = %d", LibraryName, ErrorModNotFound);
        return false;
    }
    // && short-circuits, so binding stops at the first missing export and only that one is logged;
    // if ShareLock is missing, the three after it are never tried.
    bool ok = Bind(b, "GameData_GetGameDataPtr", "GetGameDataPtr", b.GetGameDataPtr) &&
              Bind(b, "GameData_ReleaseGameDataPtr", "ReleaseGameDataPtr", b.ReleaseGameDataPtr) &&
              Bind(b, "GameData_RegPyInterface", "RegPyInterface", b.RegPyInterface) &&
              Bind(b, "GameData_GetZoneSharedTables", "GetZoneSharedTables", b.GetZoneSharedTables) &&
              Bind(b, "GameData_FreeZoneSharedTables", "FreeZoneSharedTables", b.FreeZoneSharedTables) &&
              Bind(b, "GameData_ShareLock", "ShareLock", b.ShareLock) &&
              Bind(b, "GameData_ReleaseShareLock", "ReleaseShareLock", b.ReleaseShareLock) &&
              Bind(b, "GameData_WaitForShareLock", "WaitForShareLock", b.WaitForShareLock) &&
              Bind(b, "GameData_GetMapFileLoader", "GetMapFileLoader", b.GetMapFileLoader);
    // Clears the pointers bound so far, so no forwarder calls into a library that is no longer
    // loaded.
    if (!ok)
        UnloadZoneSharedTables();
    return ok;
}

void UnloadZoneSharedTables() {
    SharedTablesBinding& b = Tables();
    // Pointers are forgotten before the library is freed, so none outlives its code.
    b.Forget();
    b.Library.Unload();
}

IGameData* GameData_GetGameDataPtr() {
    return Tables().GetGameDataPtr ? Tables().GetGameDataPtr() : nullptr;
}
void GameData_ReleaseGameDataPtr() {
    if (Tables().ReleaseGameDataPtr)
        Tables().ReleaseGameDataPtr();
}
bool GameData_RegPyInterface() {
    // False both while unbound and when the export itself answers false.
    return Tables().RegPyInterface && Tables().RegPyInterface();
}
IZoneSharedTables* GameData_GetZoneSharedTables() {
    return Tables().GetZoneSharedTables ? Tables().GetZoneSharedTables() : nullptr;
}
void GameData_FreeZoneSharedTables() {
    if (Tables().FreeZoneSharedTables)
        Tables().FreeZoneSharedTables();
}
void GameData_ShareLock() {
    if (Tables().ShareLock)
        Tables().ShareLock();
}
void GameData_ReleaseShareLock() {
    if (Tables().ReleaseShareLock)
        Tables().ReleaseShareLock();
}
void GameData_WaitForShareLock() {
    if (Tables().WaitForShareLock)
        Tables().WaitForShareLock();
}
IMapFileLoader* GameData_GetMapFileLoader() {
    return Tables().GetMapFileLoader ? Tables().GetMapFileLoader() : nullptr;
}
