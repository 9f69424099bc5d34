// Binds one sibling library from this executable's folder and prints what the server would see.
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/CollectorProxy.h"
#include "ShareDefine/Binding/EventShellProxy.h"
#include "ShareDefine/Binding/PySysGameData.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "Platform/ServerLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const char* which = argv[1];
    if (strcmp(which, "quillog") == 0) {
        ILogger* log = GetLog();
        printf("bound %d\n", log != nullptr);
        Log_Free();
        return 0;
    }
    if (strcmp(which, "tickwell") == 0) {
        bool ok = LoadTickwell("TickwellConfig.ini", nullptr, nullptr);
        printf("bound %d left %d life %d correct %d\n", ok, Tickwell_GetTimerLeftTime("t"),
               Tickwell_GetTimerLivecycle("t"), Tickwell_GetTmpTimeCorrect("t"));
        return 0;
    }
    if (strcmp(which, "collector") == 0) {
        bool first = EventReport("a", "b", "c", "d", 1, "e");
        bool second = SetEventReportParam("k", "v");
        printf("report %d %d\n", first, second);
        return 0;
    }
    if (strcmp(which, "evtlink") == 0) {
        CEventShellProxy* p = CEventShellProxy::GetInstance();
        bool ok = p->Init("/nonexistent", "127.0.0.1", 1, 0, 0, 60000);
        printf("ready %d %d send %d\n", ok, p->IsUseable(), p->SendEvent(1, "x", 1));
        return 0;
    }
    if (strcmp(which, "pydata") == 0) {
        // Logged into probe.txt while the logger is bound; a line written while the process ends
        // shows on standard error only when the logger's sink was freed first.
        ILogger* log = GetLog();
        log->SetLogDir(GetExecutableFolder().c_str(), "");
        log->SetLogFile("probe.txt");
        std::atexit([] { LogNotice("ending"); });
        CPySysGameData data(GetExecutableFolder() + "/Script/_IpyGameData.pyd");
        printf("loaded %d init %d add %d release %d\n", data.IsLoaded(), data.HasInit(),
               data.HasAddFromPack(), data.HasRelease());
        return 0;
    }
    return 2;
}
