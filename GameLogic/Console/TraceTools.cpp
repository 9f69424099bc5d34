/*
 * Carries out the trace window's tool bar, timers and demo buttons against the trace manager and
 * the Python host. Saving asks the manager for a report text, then for that report's file path,
 * and writes the text with WriteReport. The refresh and the action states read the same manager.
 * Demo calls go through the interpreter singleton, and their Python result is turned into display
 * text.
 */
#include "GameLogic/Console/TraceTools.h"

#include "GameLogic/PythonHost/PyTraceManager.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/IniFile.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/TextHelpers.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <fstream>

namespace {
// A report file holds the script's text and a line break; false when it could not be written.
bool WriteReport(const std::string& path, const std::string& text) {
    // Binary mode writes the "\r\n" exactly as given, with no newline translation, and trunc
    // replaces any older report in that file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << "\r\n";
    // Closing before the test flushes the buffer, so a failed final write also makes the result
    // false.
    out.close();
    return static_cast<bool>(out);
}
} // namespace

namespace TraceTools {
std::string ScriptFolder(const std::string& exeFolder) {
    CIniFile ini;
    ini.LoadFromFile(PathAppend(exeFolder, "MapServerManager.ini"));
    // A missing file or key yields the empty default, which falls back to the executable's
    // "Script" folder.
    const std::string folder = ToUnixPath(ini.ReadString("MapManager", "edtScriptPath", ""));
    return folder.empty() ? PathAppend(exeFolder, "Script") : folder;
}

bool SaveShownReport(CPyTraceManager& manager) {
    CModule* module = manager.GetReportModule();
    // Without a valid report or a report module nothing is asked or written.
    if (!manager.IsReportValid() || module == nullptr)
        return false;
    std::string text;
    manager.RefreshTraceReport(text, 1);
    if (text.empty())
        return false;
    // Only a report in function mode names its function; otherwise the empty name asks for the
    // module's own report path.
    const std::string function =
        module->GetReportMode() == rmFunction ? module->GetReportFunction() : std::string();
    const std::string path = manager.GetReportFilePath(module, function);
    // An empty path short-circuits, so no file is opened.
    return !path.empty() && WriteReport(path, text);
}

void SaveAllReports(CPyTraceManager& manager) {
    for (int i = 0; i < manager.GetTraceCount(); ++i) {
        CModule* module = manager.GetTraceAt(i);
        if (module == nullptr)
            continue;
        std::string text;
        manager.GetFileTraceReport(module, text, false, 1);
        // An empty text or path is reported and skipped, so one module does not stop the others
        // from being saved.
        if (text.empty()) {
            manager.NotifyError(FormatText("获取%s报告内容为空", module->GetFullPath().c_str()), 0);
            continue;
        }
        const std::string path = manager.GetReportFilePath(module, std::string());
        if (path.empty()) {
            manager.NotifyError(FormatText("获取%s报告路径为空", module->GetFullPath().c_str()), 0);
            continue;
        }
        // The write result is not checked here, and the loop goes on either way.
        WriteReport(path, text);
    }
    std::string total;
    manager.GetTotalReport(total);
    if (total.empty())
        return;
    const std::string folder = manager.GetReportRootDir();
    // The file name is joined to the root folder with no separator added.
    if (!folder.empty())
        WriteReport(folder + "TotalCoverage.txt", total);
}

std::string RefreshShownReport(CPyTraceManager& manager) {
    std::string text;
    // The text is taken before the coverage is asked again, so what is shown comes from this
    // refresh's first step.
    manager.RefreshTraceReport(text, 0);
    if (CModule* module = manager.GetReportModule())
        module->RefreshCoverage(2);
    return text;
}

ActionStates UpdateActions(const CPyTraceManager& manager) {
    ActionStates states;
    states.BeginTrace = !manager.IsTracing();
    states.StopTrace = manager.IsTracing();
    states.SaveReport = manager.IsReportValid();
    states.TimedRefresh = manager.IsReportValid();
    states.SaveAll = manager.GetTraceCount() > 0;
    states.TimedSaveAll = manager.GetTraceCount() > 0;
    return states;
}

bool CallDemo(const std::string& scriptFolder, size_t which, std::string& shown) {
    // An index past the four demo calls fails before any argument is built.
    if (which >= kDemoCalls.size())
        return false;
    PyObject* args = nullptr;
    bool integer = false;
    // Calc and findchar get fixed arguments and answer integers. The other two get no arguments
    // and answer text.
    switch (which) {
    case 1:
        args = Py_BuildValue("(iii)", 20, 3, 11);
        integer = true;
        break;
    case 2:
        args = Py_BuildValue("(ss)", "PyTraceDemo", "T");
        integer = true;
        break;
    default:
        break;
    }
    PyObject* result = CPythonScriptEx::GetInstance()->CallFunctionAndRelease(
        PathAppend(scriptFolder, kDemoScript), kDemoCalls[which].Function, args);
    if (result == nullptr)
        return false;
    bool ok = false;
    if (integer && PyLong_Check(result)) {
        const long value = PyLong_AsLong(result);
        // PyLong_AsLong returns -1 with an error set when the value does not fit, so -1 counts as
        // a failure only while an error is pending.
        ok = !(value == -1 && PyErr_Occurred());
        if (ok)
            shown = std::to_string(value);
    } else if (!integer && PyUnicode_Check(result)) {
        const char* text = PyUnicode_AsUTF8(result);
        ok = text != nullptr;
        if (ok)
            shown = text;
    }
    // A result of the wrong type also ends here. Clearing leaves no Python error for later calls,
    // and shown is left untouched.
    if (!ok)
        PyErr_Clear();
    // The result is released on every path past the null check.
    Py_DECREF(result);
    return ok;
}
} // namespace TraceTools
