/*
 * Traces script execution through the interpreter's trace hook. InstallTraceHook registers
 * TraceCallback with an optional function as its argument. On each event the callback formats a
 * line with FormatTraceLine. That line goes to the capped trace lines while the all-events trace
 * is on, and to the trace output while the hook's function is the current one. Files listed in
 * m_TraceExclusions produce no lines, and SetTrace picks the traced function by name from a script
 * module, loading the module if needed.
 */
#include "GameLogic/PythonHost/PythonScript.h"

#include "GameLogic/PythonHost/PyText.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
const char* EventName(int what) {
    static const char* const kNames[] = {"PyTrace_CALL",   "PyTrace_EXCEPTION",   "PyTrace_LINE",    "PyTrace_RETURN",
                                         "PyTrace_C_CALL", "PyTrace_C_EXCEPTION", "PyTrace_C_RETURN"};
    // Event numbers 0 to 6 index the names in the order listed; any other number gives "Unknown".
    return what >= 0 && what < 7 ? kNames[what] : "Unknown";
}
} // namespace

void CPythonScript::InstallTraceHook(PyObject* traceFunction) {
    if (m_Ready)
        PyEval_SetTrace(&CPythonScript::TraceCallback, traceFunction);
}

void CPythonScript::RemoveTraceHook() {
    if (m_Ready)
        PyEval_SetTrace(nullptr, nullptr);
}

int CPythonScript::TraceCallback(PyObject* traceFunction, PyFrameObject* frame, int what, PyObject* arg) {
    CPythonScript* host = Current();
    if (!host || !frame)
        return 0;
    // The hook must leave the interpreter's error state as it found it (exception events carry one).
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    try {
        bool go = true;
        if (host->m_TraceState) {
            std::string line = host->FormatTraceLine(frame, what, arg);
            // An excluded file yields an empty line, which also keeps the event out of the trace
            // output below.
            if (line.empty())
                go = false;
            else
                host->AddTraceLine(line);
        }
        // The hook's function is compared with the current function, not with the frame, so events
        // from every frame run while the traced function is current reach the output.
        if (go && traceFunction && traceFunction == host->m_CurrentFunction) {
            std::string line = host->FormatTraceLine(frame, what, arg);
            if (!line.empty())
                host->AddTraceOutput(line);
        }
    } catch (const std::exception&) {
        // A trace line is never worth stopping the script for.
    }
    PyErr_Restore(type, value, traceback);
    return 0;
}

std::string CPythonScript::FormatTraceLine(PyFrameObject* frame, int what, PyObject* arg) {
    PyCodeObject* code = PyFrame_GetCode(frame);
    std::string path;
    if (!ReadPyPath(code->co_filename, path))
        PyErr_Clear();
    std::string function = PyObjectToText(code->co_name);
    Py_DECREF(code);
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string file = path.substr(path.find_last_of('/') + 1);
    std::string lowered = LowerAnsi(file);
    for (const std::string& excluded : m_TraceExclusions)
        if (excluded == lowered)
            return std::string();

    // For example "[Item.py, #12](Use) PyTrace_LINE ".
    std::string line = FormatText("[%s, #%d](%s) %s ", file.c_str(), PyFrame_GetLineNumber(frame), function.c_str(),
                                  EventName(what));
    std::string detail;
    if (what == PyTrace_C_CALL) {
        detail = FormatText("Name : %s", PyObjectToText(arg).c_str());
    } else if (what == PyTrace_RETURN && arg && (PyUnicode_Check(arg) || PyBytes_Check(arg) || PyLong_Check(arg))) {
        std::string returned = PyObjectToText(arg); // a text as it is, an integer as its decimal digits
        if (!returned.empty())
            detail = FormatText("Value = %s", returned.c_str());
    }
    if (!detail.empty())
        line = FormatText("%s->%s", line.c_str(), detail.c_str());
    return line;
}

void CPythonScript::AddTraceLine(const std::string& line) {
    // The list is emptied once it holds more than 200 lines, so it never exceeds 201.
    if (m_TraceLines.size() > 200)
        m_TraceLines.clear();
    m_TraceLines.push_back(line);
    if (OnTraceLine)
        OnTraceLine(line);
}

void CPythonScript::AddTraceOutput(const std::string& line) {
    if (OnTraceLine)
        OnTraceLine(line);
    // The callback sees each line before the cap applies; the stored output is emptied past 10000
    // lines.
    if (m_TraceOutput.size() > 10000)
        m_TraceOutput.clear();
    m_TraceOutput.push_back(line);
}

void CPythonScript::SetTrace(const std::string& file, const std::string& function) {
    if (!m_Ready)
        return;
    tagModuleDict* entry = FindModuleDict(file);
    if (!entry) {
        LoadFromFile(file);
        entry = FindModuleDict(file);
    }
    if (!entry) {
        AddMessage(file, "SetTrace dict is NULL!", true);
        return;
    }
    PyObject* dict = entry->Dict ? entry->Dict : entry->Module ? PyModule_GetDict(entry->Module) : nullptr;
    if (!dict) {
        AddMessage(file,
                   FormatText("SetTrace Function : %s Fail,can't Find pDict : %s", function.c_str(),
                              GetErrorText().c_str()),
                   true);
        return;
    }
    PyObject* name = MakePyText(function);
    PyObject* callable = name ? PyDict_GetItemWithError(dict, name) : nullptr;
    Py_XDECREF(name);
    if (callable && PyCallable_Check(callable)) {
        Py_INCREF(callable);
        // The host keeps its own reference, replacing any earlier traced function, and the hook
        // receives this function as its argument.
        Py_XSETREF(m_TraceFunction, callable);
        InstallTraceHook(callable);
        return;
    }
    AddMessage(file, FormatText("SetTrace Function : %s Fail : %s", function.c_str(), GetErrorText().c_str()), true);
}
