// Another process of the cluster's machine that sets the shared-data library's two states, as the
// map server that received the cluster's system data would: shareddata_peer <table state> <py state>.
// It binds the library beside it and works in $MAPSERVER_ROOT/run/, as the server does.
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 || !LoadZoneSharedTables())
        return 2;
    IZoneSharedTables* shared = GameData_GetZoneSharedTables();
    std::printf("table=%d py=%d\n", shared->GetSysTableInitState(), shared->GetPyShareDataInitState());
    shared->SetSysTableInitState(std::atoi(argv[1]));
    shared->SetPyShareDataInitState(std::atoi(argv[2]));
    return 0;
}
