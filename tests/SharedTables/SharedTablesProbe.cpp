// A child process for the shared-data tests: binds the library from its own folder and runs one step.
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (!LoadZoneSharedTables())
        return 3;
    const char* step = argc > 1 ? argv[1] : "load";
    if (std::strcmp(step, "states") == 0) {
        IZoneSharedTables* t = GameData_GetZoneSharedTables();
        std::printf("table=%d py=%d\n", t->GetSysTableInitState(), t->GetPyShareDataInitState());
        if (argc > 2)
            t->SetSysTableInitState(std::atoi(argv[2]));
    } else if (std::strcmp(step, "lock") == 0) {
        GameData_ShareLock();
        std::puts("locked");
        GameData_ReleaseShareLock();
    } else {
        std::puts("loaded");
    }
    return 0;
}
