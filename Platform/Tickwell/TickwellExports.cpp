/*
 * Exposes one lazily created TickwellManager to the host through unmangled, default-visibility C
 * functions, each forwarding to one manager method. Strings cross as C pointers and become
 * std::string, with a null pointer read as empty, so the manager never sees a null. The manager is
 * allocated once and never freed, so calls made during process exit still find it.
 */
#include "Platform/Tickwell/TickwellManager.h"

#define TICKWELL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Never destroyed at exit: the world manager's destructor may still stop the timers.
TickwellManager& Mgr() {
    static TickwellManager* mgr = new TickwellManager();
    return *mgr;
}
std::string Text(const char* s) { return s ? s : ""; }
} // namespace

TICKWELL_EXPORT int TickwellMgr_CreateTimerGroupFromIni(const char* iniPath) {
    // Returns the number of timers made, -1 when the file cannot be opened, or minus one minus the
    // first bad line.
    return Mgr().CreateGroupsFromIni(Text(iniPath));
}
TICKWELL_EXPORT void SetPyRunFuncFunc(TickwellPyRunFunc func, void* context) { Mgr().SetPyRunFunc(func, context); }
TICKWELL_EXPORT void TickwellMgr_Process(uint32_t tick) { Mgr().Process(tick); }
TICKWELL_EXPORT void TickwellMgr_Stop() { Mgr().StopAll(); }
TICKWELL_EXPORT void Tickwell_RegPyTimer(const char* name, int interval, const char* scriptFile, const char* funcName,
                                         int param, int lifeCycle, bool startNow) {
    Mgr().RegPyTimer(Text(name), interval, Text(scriptFile), Text(funcName), param, lifeCycle, startNow);
}
TICKWELL_EXPORT void Tickwell_Start(const char* name, int delay) { Mgr().Start(Text(name), delay); }
TICKWELL_EXPORT void Tickwell_Stop(const char* name) { Mgr().Stop(Text(name)); }
TICKWELL_EXPORT void Tickwell_Delete(const char* name) { Mgr().Delete(Text(name)); }
TICKWELL_EXPORT int Tickwell_GetTimerLeftTime(const char* name) { return Mgr().GetLeftTime(Text(name)); }
TICKWELL_EXPORT int Tickwell_GetTimerLivecycle(const char* name) { return Mgr().GetLivecycle(Text(name)); }
TICKWELL_EXPORT void Tickwell_SetTmpTimeCorrect(const char* name, int correction) {
    Mgr().SetTmpTimeCorrect(Text(name), correction);
}
TICKWELL_EXPORT int Tickwell_GetTmpTimeCorrect(const char* name) { return Mgr().GetTmpTimeCorrect(Text(name)); }
TICKWELL_EXPORT void TickwellView_Init(TickwellViewFunc func, void* context) { Mgr().ViewInit(func, context); }
TICKWELL_EXPORT void TickwellView_Refresh() { Mgr().ViewRefresh(); }
TICKWELL_EXPORT void TickwellView_Release() { Mgr().ViewRelease(); }
