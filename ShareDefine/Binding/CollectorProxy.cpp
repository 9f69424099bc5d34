/*
 * Loads the event collector library on first use, binds its five exports and forwards the two
 * report calls to it. g_Tried makes the attempt happen once; g_Ready records whether it worked,
 * and every later call answers from that flag.
 */
#include "ShareDefine/Binding/CollectorProxy.h"

#include "Platform/Interfaces/IHalcyonCollector.h"
#include "Platform/SharedLibrary.h"
#include "Platform/ServerLog.h"

namespace {
struct CollectorExports {
    EventReportEasyInitFn EasyInit = nullptr;
    EventReportEasyCleanupFn EasyCleanup = nullptr;
    InstallEventReportAFn Install = nullptr;
    EventReportAFn Report = nullptr;
    SetEventReportParamAFn SetParam = nullptr;
};

SharedLibrary g_Library;
CollectorExports g_Fn;
bool g_Tried = false;
bool g_Ready = false;

// The collector is never searched for in the parent or current folder: code is loaded only from
// the install folder.
bool LoadCollector() {
    if (g_Tried)
        return g_Ready;
    g_Tried = true;
    CollectorExports f;
    // The chain stops at the first missing export, and the local table reaches g_Fn only when all
    // five bound, so a partly bound library is never called.
    bool ok = g_Library.Load("libHalcyonCollector.so") && g_Library.Bind("EventReportEasyInit", f.EasyInit) &&
              g_Library.Bind("EventReportEasyCleanup", f.EasyCleanup) &&
              g_Library.Bind("InstallEventReportA", f.Install) && g_Library.Bind("EventReportA", f.Report) &&
              g_Library.Bind("SetEventReportParamA", f.SetParam);
    if (!ok) {
        g_Library.Unload();
        LogError("LoadCollecterDll Fail");
        return false;
    }
    g_Fn = f;
    // Initialised once, right after binding and before any report goes through.
    g_Fn.EasyInit();
    g_Ready = true;
    LogNotice("LoadCollecterDll Ok!  path: %s", g_Library.Path().c_str());
    return true;
}
} // namespace

bool EventReport(const char* text1, const char* text2, const char* text3, const char* text4, int value,
                 const char* text5) {
    if (!LoadCollector())
        return false;
    // A nonzero return from the collector counts as success.
    return g_Fn.Report(text1, text2, text3, text4, value, text5) != 0;
}

bool SetEventReportParam(const char* text1, const char* text2) {
    if (!LoadCollector())
        return false;
    return g_Fn.SetParam(text1, text2) != 0;
}
