#pragma once
#include <array>
#include <string>

class CPyTraceManager;

// What the script trace window's tool bar, timers and demonstration buttons do, without the window.
namespace TraceTools {
// The script folder the window loads when it opens: "edtScriptPath" of [MapManager] in
// "MapServerManager.ini" of the executable's folder, or that folder's "Script".
std::string ScriptFolder(const std::string& exeFolder);

// "保存报告": the shown report asked again for saving and written to its file with a line break.
// False when there is no shown report, it came back empty or it has no file.
bool SaveShownReport(CPyTraceManager& manager);
// "保存所有" and its 3-minute timer: every traced file's report to its file (a missing text or path
// is a warning to the error handler), then the total report to "TotalCoverage.txt".
void SaveAllReports(CPyTraceManager& manager);
// The 500 ms refresh of the shown report: its text for showing; the report module's coverage is
// asked again.
std::string RefreshShownReport(CPyTraceManager& manager);

// The enabling of the tool bar's actions, asked whenever the window is idle.
struct ActionStates {
    bool BeginTrace = false;
    bool StopTrace = false;
    bool SaveReport = false;
    // Off: the button is released and its timer stopped.
    bool TimedRefresh = false;
    bool SaveAll = false;
    // Off: the button is released and its timer stopped.
    bool TimedSaveAll = false;
};
ActionStates UpdateActions(const CPyTraceManager& manager);

// The demonstration buttons: each calls one function of "PyTraceDemo.py" in the window's script
// folder with fixed arguments, so a tester can trace a known script.
struct DemoCall {
    const char* Caption;
    const char* Function;
};
constexpr std::array<DemoCall, 4> kDemoCalls{{{"调用PrintMultiplyTable", "PrintMultiplyTable"},
                                              {"调用Calc", "Calc"},
                                              {"调用findchar", "findchar"},
                                              {"调用CallOther", "CallOther"}}};
constexpr const char* kDemoScript = "PyTraceDemo.py";
// The answer of demo call `which` as the window shows it (a text, or an integer as decimal); false
// when the call failed (the interpreter has logged why).
bool CallDemo(const std::string& scriptFolder, size_t which, std::string& shown);
} // namespace TraceTools
