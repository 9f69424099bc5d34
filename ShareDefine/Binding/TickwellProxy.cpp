/*
 * Binds the timer library's exports once and forwards each call to it. LoadTickwell loads the
 * shared library, binds every export into a local table and copies that table into g_Fn only when
 * all fifteen are found, so g_Fn holds either no pointers or all of them. Each forwarder tests its
 * own pointer, so before a successful load, or after a failed one, calls do nothing and queries
 * answer their defaults.
 */
#include "ShareDefine/Binding/TickwellProxy.h"

#include "Platform/MessageBox.h"
#include "Platform/SharedLibrary.h"
#include "Platform/ServerLog.h"

namespace {
// One pointer per export; all start null, and null is what every forwarder tests before calling.
struct TickwellExports {
    TickwellMgr_CreateTimerGroupFromIniFn CreateTimerGroupFromIni = nullptr;
    SetPyRunFuncFuncFn SetPyRunFuncFunc = nullptr;
    TickwellMgr_ProcessFn Process = nullptr;
    TickwellMgr_StopFn MgrStop = nullptr;
    Tickwell_RegPyTimerFn RegPyTimer = nullptr;
    Tickwell_StartFn Start = nullptr;
    Tickwell_StopFn Stop = nullptr;
    Tickwell_DeleteFn Delete = nullptr;
    Tickwell_GetTimerLeftTimeFn GetTimerLeftTime = nullptr;
    Tickwell_GetTimerLivecycleFn GetTimerLivecycle = nullptr;
    Tickwell_SetTmpTimeCorrectFn SetTmpTimeCorrect = nullptr;
    Tickwell_GetTmpTimeCorrectFn GetTmpTimeCorrect = nullptr;
    TickwellView_InitFn ViewInit = nullptr;
    TickwellView_RefreshFn ViewRefresh = nullptr;
    TickwellView_ReleaseFn ViewRelease = nullptr;
};

SharedLibrary g_Library;
TickwellExports g_Fn;
bool g_Bound = false;

void ReportFailure(const std::string& text) {
    LogError("%s", text.c_str());
    ShowMessageBox(MessageBoxKind::Error, "Error report", text);
}

// Fn is deduced from the field passed in, so the pointer type comes from that field's declaration;
// a missing export is reported by its name.
template <class Fn> bool BindOne(const char* name, Fn& out) {
    if (g_Library.Bind(name, out))
        return true;
    ReportFailure(std::string("Can't find ") + name + " function in Tickwell module!!!");
    return false;
}

// The && chain stops at the first missing export, so only that name is reported and the later
// fields stay null; f is a local, so nothing of a partial bind reaches g_Fn.
bool BindAll(TickwellExports& f) {
    return BindOne("TickwellMgr_CreateTimerGroupFromIni", f.CreateTimerGroupFromIni) &&
           BindOne("SetPyRunFuncFunc", f.SetPyRunFuncFunc) && BindOne("TickwellMgr_Process", f.Process) &&
           BindOne("TickwellMgr_Stop", f.MgrStop) && BindOne("Tickwell_RegPyTimer", f.RegPyTimer) &&
           BindOne("Tickwell_Start", f.Start) && BindOne("Tickwell_Stop", f.Stop) &&
           BindOne("Tickwell_Delete", f.Delete) && BindOne("Tickwell_GetTimerLeftTime", f.GetTimerLeftTime) &&
           BindOne("Tickwell_GetTimerLivecycle", f.GetTimerLivecycle) &&
           BindOne("Tickwell_SetTmpTimeCorrect", f.SetTmpTimeCorrect) &&
           BindOne("Tickwell_GetTmpTimeCorrect", f.GetTmpTimeCorrect) && BindOne("TickwellView_Init", f.ViewInit) &&
           BindOne("TickwellView_Refresh", f.ViewRefresh) && BindOne("TickwellView_Release", f.ViewRelease);
}
} // namespace

bool LoadTickwell(const std::string& iniPath, TickwellPyRunFunc hook, void* hookContext) {
    // A later call skips loading and binding but still reads the timer groups from iniPath and
    // sets the hook again.
    if (!g_Bound) {
        if (!g_Library.Load("libTickwell.so")) {
            ReportFailure("Can't find Tickwell.dll!!!");
            return false;
        }
        TickwellExports f;
        if (!BindAll(f))
            return false; // half a timer library is no timer library
        g_Fn = f;
        g_Bound = true;
    }
    int made = g_Fn.CreateTimerGroupFromIni(iniPath.c_str());
    if (made == -1)
        LogWarning("Tickwell config %s can't be read", iniPath.c_str());
    else if (made < -1)
        LogWarning("Tickwell config %s error at line %d", iniPath.c_str(), -made - 1);
    g_Fn.SetPyRunFuncFunc(hook, hookContext);
    return true;
}

bool IsTickwellBound() { return g_Bound; }

void TickwellMgr_Process(uint32_t tick) {
    if (g_Fn.Process)
        g_Fn.Process(tick);
}
void TickwellMgr_Stop() {
    if (g_Fn.MgrStop)
        g_Fn.MgrStop();
}
void Tickwell_RegPyTimer(const char* name, int interval, const char* scriptFile, const char* funcName, int param,
                         int lifeCycle, bool startNow) {
    if (g_Fn.RegPyTimer)
        g_Fn.RegPyTimer(name, interval, scriptFile, funcName, param, lifeCycle, startNow);
}
void Tickwell_Start(const char* name, int delay) {
    if (g_Fn.Start)
        g_Fn.Start(name, delay);
}
void Tickwell_Stop(const char* name) {
    if (g_Fn.Stop)
        g_Fn.Stop(name);
}
void Tickwell_Delete(const char* name) {
    if (g_Fn.Delete)
        g_Fn.Delete(name);
}
int Tickwell_GetTimerLeftTime(const char* name) { return g_Fn.GetTimerLeftTime ? g_Fn.GetTimerLeftTime(name) : -1; }
int Tickwell_GetTimerLivecycle(const char* name) {
    return g_Fn.GetTimerLivecycle ? g_Fn.GetTimerLivecycle(name) : -1;
}
void Tickwell_SetTmpTimeCorrect(const char* name, int correction) {
    if (g_Fn.SetTmpTimeCorrect)
        g_Fn.SetTmpTimeCorrect(name, correction);
}
int Tickwell_GetTmpTimeCorrect(const char* name) { return g_Fn.GetTmpTimeCorrect ? g_Fn.GetTmpTimeCorrect(name) : 0; }
void TickwellView_Init(TickwellViewFunc func, void* context) {
    if (g_Fn.ViewInit)
        g_Fn.ViewInit(func, context);
}
void TickwellView_Refresh() {
    if (g_Fn.ViewRefresh)
        g_Fn.ViewRefresh();
}
void TickwellView_Release() {
    if (g_Fn.ViewRelease)
        g_Fn.ViewRelease();
}
