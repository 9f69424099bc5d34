/*
 * Hosts the embedded Python interpreter for the server. The constructor starts an interpreter when
 * none runs, remembers that it owns it, publishes the native "LogUI" module and records the
 * starting sys.path. The destructor removes the trace hook and finalises only an interpreter it
 * started. Native functions collect in the current method table through AddMethod, and InitModule
 * publishes that table and opens a fresh one, so a module's AddMethod calls must come before the
 * InitModule that names it. Message lines carry a running number and the time of day, and
 * GetErrorText turns the pending interpreter error into text with a traceback.
 */
#include "GameLogic/PythonHost/PythonScript.h"

#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/ScriptLog.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <ctime>

namespace {
// The module API version the scripts' native modules were built against.
constexpr int kModuleApiVersion = 1013;

// Each constructor sets this, and a destructor clears it only while it still points at that host,
// so callbacks such as LogUIMsg reach the last host built or none.
CPythonScript* g_Current = nullptr;

// Gives the local time as "HH:MM:SS", eight characters plus the NUL, which fits the 16-byte
// buffer.
std::string TimeOfDayText() {
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[16];
    strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// "LogUI.Msg": a script's message for the console's message log.
PyObject* LogUIMsg(PyObject* /*self*/, PyObject* args) {
    PyObject* argument = nullptr;
    // On a bad argument tuple, PyArg_ParseTuple has already set the interpreter's error, so
    // returning nullptr raises it in the script.
    if (!PyArg_ParseTuple(args, "O", &argument))
        return nullptr;
    // A C++ exception must not cross into the interpreter, so it becomes a RuntimeError carrying
    // the exception's message.
    try {
        // "%s" of the text: it ends at the first NUL, as a C text does.
        std::string text = PyObjectToText(argument).c_str();
        if (CPythonScript* host = CPythonScript::Current())
            host->AddMessage("Alert", text, false);
        // The script gets its own text back as the call's result, even when no host exists to log
        // it.
        return MakePyText(text);
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
        return nullptr;
    }
}

// Isolated from the environment and the user's site, no signal handlers (the server owns them), no
// bytecode files (the script tree stays as the operators wrote it), UTF-8 file names.
bool StartInterpreter(const std::string& program) {
    // Pre-initialisation comes first so that UTF-8 mode governs how PyConfig_SetBytesString and
    // PyConfig_SetBytesArgv decode the program name and argv.
    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    preConfig.utf8_mode = 1;
    PyStatus status = Py_PreInitialize(&preConfig);
    if (PyStatus_Exception(status)) {
        LogError("Py_PreInitialize: %s", status.err_msg ? status.err_msg : "");
        return false;
    }
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.user_site_directory = 0;
    config.write_bytecode = 0;
    // With argv left unparsed, the program name becomes sys.argv as it is and is never read as
    // interpreter options.
    config.parse_argv = 0;
    status = PyConfig_SetBytesString(&config, &config.program_name, program.c_str());
    // Each step runs only while the status is clean, and the first failure skips the rest and
    // reaches the error report.
    if (!PyStatus_Exception(status)) {
        // The copy exists because PyConfig_SetBytesArgv takes a writable char* array.
        std::string argument0 = program;
        char* argv[] = {argument0.data()};
        status = PyConfig_SetBytesArgv(&config, 1, argv);
    }
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        LogError("Py_InitializeFromConfig: %s", status.err_msg ? status.err_msg : "");
        return false;
    }
    return true;
}
} // namespace

// Each table holds the names and docs behind unique_ptr, so adding more strings never moves the
// text that earlier PyMethodDef entries point at.
struct CPythonScript::MethodTable {
    std::vector<PyMethodDef> Methods;
    std::vector<std::unique_ptr<std::string>> Texts; // names and docs the interpreter points into
    std::string Name;
    PyModuleDef Definition{};
};

// The owned module is released only while an interpreter is running, so an entry that outlives
// Py_FinalizeEx is left alone.
tagModuleDict::~tagModuleDict() {
    if (Module && Py_IsInitialized())
        Py_DECREF(Module);
}

CPythonScript* CPythonScript::Current() { return g_Current; }

CPythonScript::CPythonScript() {
    g_Current = this;
    // The first table is opened before anything else, so AddMethod always has a table to fill.
    m_MethodTables.push_back(std::make_unique<MethodTable>());
    m_CurrentTable = m_MethodTables.back().get();
    // A host that finds an interpreter already running uses it but never finalises it.
    if (!Py_IsInitialized() && StartInterpreter(GetExecutablePath()))
        m_OwnsInterpreter = true;
    // When no interpreter could be started, m_Ready stays false, and InitModule and GetErrorText
    // then return early.
    if (!Py_IsInitialized()) {
        AddMessage("Sys", "python init fail!", true);
        return;
    }
    m_Ready = true;
    AddMethod("Msg", LogUIMsg, "Message Handle");
    InitModule("LogUI");

    PyObject* path = PySys_GetObject("path"); // borrowed
    if (path && PyList_Check(path)) {
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(path); ++i) {
            std::string entry;
            // An entry that cannot be read as a path is skipped with its error cleared; readable
            // entries are joined with ";", giving for example "a;b".
            if (!ReadPyPath(PyList_GET_ITEM(path, i), entry)) {
                PyErr_Clear();
                continue;
            }
            m_InitialPath.push_back(entry);
            if (!m_InitialSearchPath.empty())
                m_InitialSearchPath += ";";
            m_InitialSearchPath += entry;
        }
    }
}

CPythonScript::~CPythonScript() {
    if (m_Ready && Py_IsInitialized()) {
        // The hook is removed before the function references it uses are cleared.
        if (m_TraceState || m_TraceFunction)
            RemoveTraceHook();
        Py_CLEAR(m_TraceFunction);
        Py_CLEAR(m_CurrentFunction);
        // Modules are dropped before Py_FinalizeEx so that each tagModuleDict destructor still
        // sees a running interpreter.
        m_Modules.Clear();
        if (m_OwnsInterpreter) {
            // A thread a script started must not hold the closed server alive: finalising waits
            // for every non-daemon thread unless the wait is taken away. Without the threading
            // module no such thread can exist.
            if (PyDict_GetItemString(PyImport_GetModuleDict(), "threading"))
                PyRun_SimpleString("import threading\nthreading._shutdown = lambda: None\n");
            Py_FinalizeEx();
        }
    }
    if (g_Current == this)
        g_Current = nullptr;
}

void CPythonScript::AddMessage(const std::string& label, const std::string& text, bool isError) {
    // The stored list is emptied, not trimmed, once it passes 10000 lines, while m_MessageCount
    // keeps counting; a line looks like "[Alert][#3 09:15:02] : text".
    if (m_Messages.size() > 10000)
        m_Messages.clear();
    if (isError)
        WriteScriptErrorLine(text);
    else
        WriteScriptMessageLine(text);
    std::string line = FormatText("[%s][#%d %s] : %s", label.c_str(), m_MessageCount, TimeOfDayText().c_str(),
                                  text.c_str());
    m_Messages.push_back(line);
    if (isError && OnErrorLine)
        OnErrorLine(line);
    ++m_MessageCount;
}

std::string CPythonScript::GetErrorText() {
    if (!m_Ready)
        return "NoError Or Unknown";
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) {
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return "NoError Or Unknown";
    }
    // After normalisation the value is an exception instance, and its text and type name form the
    // first line.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (!value) {
        Py_XDECREF(type);
        Py_XDECREF(traceback);
        return "NoError Or Unknown";
    }
    const char* typeName = type && PyType_Check(type) ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "";
    std::string text = FormatText("Error Message:\r\n%s:%s", typeName, PyObjectToText(value).c_str());
    if (traceback && traceback != Py_None) {
        text += "\r\nTraceback:\r\n";
        // The loop holds one reference on the current traceback entry, reads tb_frame, tb_lineno
        // and tb_next as attributes, and writes "function: file(# line)", using -1 when the line
        // cannot be read.
        PyObject* entry = traceback;
        Py_INCREF(entry);
        while (entry && entry != Py_None) {
            PyObject* frame = PyObject_GetAttrString(entry, "tb_frame");
            PyObject* lineNumber = PyObject_GetAttrString(entry, "tb_lineno");
            std::string function, file;
            if (frame && PyFrame_Check(frame)) {
                PyCodeObject* code = PyFrame_GetCode(reinterpret_cast<PyFrameObject*>(frame));
                function = PyObjectToText(code->co_name);
                if (!ReadPyPath(code->co_filename, file))
                    PyErr_Clear();
                Py_DECREF(code);
            }
            long line = lineNumber ? PyLong_AsLong(lineNumber) : -1;
            PyErr_Clear();
            text += FormatText("%s: %s(# %ld)\r\n", function.c_str(), file.c_str(), line);
            Py_XDECREF(frame);
            Py_XDECREF(lineNumber);
            PyObject* next = PyObject_GetAttrString(entry, "tb_next");
            PyErr_Clear();
            Py_DECREF(entry);
            entry = next;
        }
        // The loop can end holding the final tb_next, either Py_None or null, so that reference is
        // released here.
        Py_XDECREF(entry);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    // The final clear keeps the promise that the error is cleared, even if a conversion above
    // raised a new one.
    PyErr_Clear();
    return text;
}

void CPythonScript::AddMethod(const char* name, PyCFunction function, const char* doc) {
    MethodTable& table = *m_CurrentTable;
    // A null name or doc is stored as empty text, and every method is registered as METH_VARARGS.
    table.Texts.push_back(std::make_unique<std::string>(name ? name : ""));
    const char* storedName = table.Texts.back()->c_str();
    table.Texts.push_back(std::make_unique<std::string>(doc ? doc : ""));
    const char* storedDoc = table.Texts.back()->c_str();
    table.Methods.push_back(PyMethodDef{storedName, function, METH_VARARGS, storedDoc});
}

bool CPythonScript::InitModule(const char* name) {
    if (!m_Ready) {
        AddMessage("SysNameSpace", "python init can't find module!", true);
        return false;
    }
    MethodTable& table = *m_CurrentTable;
    // The sentinel closes the array, and because a new table becomes current right after, Methods
    // never grows again and data() stays valid.
    table.Methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
    table.Name = name ? name : "";
    // m_size -1 declares a module without per-module state.
    PyModuleDef definition = {PyModuleDef_HEAD_INIT, table.Name.c_str(), nullptr, -1, table.Methods.data(),
                              nullptr, nullptr, nullptr, nullptr};
    table.Definition = definition;
    // The interpreter keeps pointers into the finished table: it stays with the host.
    m_MethodTables.push_back(std::make_unique<MethodTable>());
    m_CurrentTable = m_MethodTables.back().get();

    PyObject* module = PyModule_Create2(&table.Definition, kModuleApiVersion);
    if (!module) {
        PyErr_Clear();
        AddMessage("SysNameSpace", "python init can't find module!", true);
        return false;
    }
    // Python 3 leaves a module made this way out of sys.modules; scripts import it by name.
    if (PyDict_SetItemString(PyImport_GetModuleDict(), table.Name.c_str(), module) < 0)
        PyErr_Clear();
    // On success, sys.modules holds the only remaining reference.
    Py_DECREF(module);
    return true;
}

std::string CPythonScript::FindScriptExt(const std::string& path) {
    // A dot counts as the extension only after the last slash, so "dir.v2/main" keeps its whole
    // path, while "a/b.txt" becomes "a/b" and is tried with ".py", ".pyo" and ".pyc" in that
    // order.
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    for (const char* ext : {".py", ".pyo", ".pyc"})
        if (PathFileExists(base + ext))
            return ext;
    return std::string();
}

// The path is lowered with LowerAnsi, so look-ups match the lower-cased keys no matter the letter
// case.
tagModuleDict* CPythonScript::FindModuleDict(const std::string& path) { return m_Modules.Find(LowerAnsi(path)); }

// The counterpart of the Windows "Lib\site-packages": the interpreter's own folder for installed
// packages, which the path keeps after the script folders.
std::string CPythonScript::GetSitePackagesPath() {
    // Any failure of the import, the call or the path conversion ends with an empty folder, a log
    // line and the interpreter error cleared.
    std::string folder;
    PyObject* sysconfig = PyImport_ImportModule("sysconfig");
    PyObject* result = sysconfig ? PyObject_CallMethod(sysconfig, "get_path", "s", "purelib") : nullptr;
    if (result && !ReadPyPath(result, folder))
        folder.clear();
    Py_XDECREF(result);
    Py_XDECREF(sysconfig);
    PyErr_Clear();
    if (folder.empty()) {
        LogError("Python Lib Path not found!");
        return std::string();
    }
    if (!PathIsDirectory(folder)) {
        LogError("%s not found!", folder.c_str());
        return std::string();
    }
    return folder;
}

void CPythonScript::AddTraceExclusion(const std::string& file) {
    // With no slash, npos + 1 wraps to 0 and the whole text is kept; "scripts/Main.py" gives
    // "main.py", and a name already listed is ignored.
    std::string name = LowerAnsi(file.substr(file.find_last_of('/') + 1));
    for (const std::string& known : m_TraceExclusions)
        if (known == name)
            return;
    m_TraceExclusions.push_back(name);
}
