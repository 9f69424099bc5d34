/*
 * Holds the single interpreter host and sets up its module search path. SetScriptPath records the
 * script root once and, when the interpreter is ready, replaces sys.path. StartTrace and StopTrace
 * switch the all-events trace on and off.
 */
#include "GameLogic/PythonHost/PythonScriptEx.h"

#include "GameLogic/PythonHost/PyText.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Utility.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

CPythonScriptEx* CPythonScriptEx::GetInstance() {
    // Built on first use; destroyed with the other statics at exit, which finalises the interpreter.
    static CPythonScriptEx instance;
    return &instance;
}

// Tracking starts off, which points OnTraceLine at the log from construction on.
CPythonScriptEx::CPythonScriptEx() { EnableTrack(false); }

CPythonScriptEx::~CPythonScriptEx() { OnTraceLine = nullptr; }

void CPythonScriptEx::SetScriptPath(const std::string& root) {
    if (m_ScriptPathSet)
        return;
    // Set before the readiness check, so LoadAllScripts can use the root even when the search path
    // can't be built.
    m_ScriptPathSet = true;
    m_ScriptRoot = ToUnixPath(root);
    while (m_ScriptRoot.size() > 1 && m_ScriptRoot.back() == '/')
        m_ScriptRoot.pop_back();
    if (!m_Ready)
        return;

    TextList folders;
    ListSubDirectories(m_ScriptRoot, folders, true);
    // The new sys.path is the initial path, then the root, then each subfolder found recursively,
    // then site-packages; entries that fail to convert are skipped.
    std::vector<std::string> path = m_InitialPath;
    path.push_back(m_ScriptRoot);
    for (const std::string& folder : folders)
        // Bytecode caches written by other tools are not script folders.
        if (folder.find("/__pycache__") == std::string::npos)
            path.push_back(folder);
    std::string site = GetSitePackagesPath();
    if (!site.empty())
        path.push_back(site);

    PyObject* list = PyList_New(0);
    if (!list) {
        PyErr_Clear();
        return;
    }
    for (const std::string& entry : path) {
        PyObject* text = MakePyPath(entry);
        if (!text || PyList_Append(list, text) < 0)
            PyErr_Clear();
        Py_XDECREF(text);
    }
    if (PySys_SetObject("path", list) < 0)
        PyErr_Clear();
    Py_DECREF(list);
}

void CPythonScriptEx::StartTrace() {
    m_TraceState = true;
    m_TraceLines.clear();
    InstallTraceHook(nullptr);
}

void CPythonScriptEx::StopTrace() {
    RemoveTraceHook();
    // Stopping also drops any function chosen with SetTrace.
    Py_CLEAR(m_TraceFunction);
    m_TraceState = false;
}
