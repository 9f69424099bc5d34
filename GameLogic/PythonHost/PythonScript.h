#pragma once
#include "GameLogic/PythonHost/PyForward.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One script file ever asked for, keyed by its lower-cased path.
struct tagModuleDict {
    std::string Key;
    PyObject* Module = nullptr; // owned; none until an import succeeds
    PyObject* Dict = nullptr;   // borrowed from Module
    ~tagModuleDict();
};

// One (file, function) pair called so far: what its look-ups found. The file's path and module
// entry hold for one load generation (a load may change the script tree); the name for good.
struct ScriptCallSite {
    std::string File;
    std::string Function;
    uint64_t Hash = 0;
    std::string Path; // with the extension FindScriptExt found
    std::string Key;  // its module table key
    uint32_t Generation = 0;
    tagModuleDict* Entry = nullptr;
    uint32_t MissingGeneration = 0; // the load generation of the last look-up that found no file
    PyObject* Name = nullptr; // owned, interned
};

// The embedded interpreter. Every script call of the server goes through here, on the GUI thread.
class CPythonScript {
public:
    CPythonScript();
    virtual ~CPythonScript();
    CPythonScript(const CPythonScript&) = delete;
    CPythonScript& operator=(const CPythonScript&) = delete;

    // The host the interpreter's callbacks report to (the last one built).
    static CPythonScript* Current();

    bool LoadFromFile(const std::string& path);
    bool ReloadModule(tagModuleDict* entry, const std::string& path);
    void LoadAllScripts();

    // args: a tuple or nullptr. Returns a new reference, or nullptr after logging the failure.
    PyObject* CallFunction(std::string_view file, std::string_view function, PyObject* args);
    // The same, then drops one reference of args, so callers can hand over a fresh tuple.
    PyObject* CallFunctionAndRelease(std::string_view file, std::string_view function, PyObject* args);
    // The same for a caller that calls one file and function again and again: remembered keeps the
    // pair's site (null the first time; sites live as long as the host), which spares the look-up.
    PyObject* CallFunctionAndRelease(ScriptCallSite*& remembered, std::string_view file,
                                     std::string_view function, PyObject* args);
    bool RunString(const std::string& text);

    // Takes and formats the pending interpreter error (the error is cleared).
    std::string GetErrorText();
    void AddMessage(const std::string& label, const std::string& text, bool isError);

    void AddMethod(const char* name, PyCFunction function, const char* doc);
    bool InitModule(const char* name);

    void SetTrace(const std::string& file, const std::string& function);
    void AddTraceExclusion(const std::string& file);
    const TextList& GetTraceLines() const { return m_TraceLines; }
    const TextList& GetTraceOutput() const { return m_TraceOutput; }
    void ClearTraceOutput() { m_TraceOutput.clear(); }
    const TextList& GetMessages() const { return m_Messages; }

    // ".py", ".pyo" or ".pyc": the first that exists for the path with its extension replaced.
    static std::string FindScriptExt(const std::string& path);
    tagModuleDict* FindModuleDict(const std::string& path);
    std::string GetSitePackagesPath();

    bool IsReady() const { return m_Ready; }
    const std::string& GetScriptRoot() const { return m_ScriptRoot; }
    const std::string& GetInitialSearchPath() const { return m_InitialSearchPath; }
    bool IsScriptPathSet() const { return m_ScriptPathSet; }
    int32_t GetMessageCount() const { return m_MessageCount; }

    // Receives every message line flagged as an error (the login controller publishes it).
    std::function<void(const std::string&)> OnErrorLine;
    // Receives every trace line before it is stored (script tracking).
    std::function<void(const std::string&)> OnTraceLine;

protected:
    struct MethodTable;
    using CallSite = ScriptCallSite;

    // The remembered site, or scratch once too many pairs were called.
    CallSite& FindCallSite(std::string_view file, std::string_view function, CallSite& scratch);
    PyObject* CallAt(CallSite& site, std::string_view file, std::string_view function, PyObject* args);

    bool Import(tagModuleDict* entry, const std::string& path, const std::string& moduleName);
    void SetCurrentFunction(PyObject* function);
    void InstallTraceHook(PyObject* traceFunction);
    void RemoveTraceHook();
    static int TraceCallback(PyObject* traceFunction, PyFrameObject* frame, int what, PyObject* arg);
    std::string FormatTraceLine(PyFrameObject* frame, int what, PyObject* arg);
    void AddTraceLine(const std::string& line);
    void AddTraceOutput(const std::string& line);

    std::string m_ScriptRoot;
    TextList m_Messages;
    int32_t m_MessageCount = 0;
    bool m_OwnsInterpreter = false;
    bool m_Ready = false;
    std::string m_InitialSearchPath;
    std::vector<std::string> m_InitialPath;
    bool m_TraceState = false;
    std::vector<std::unique_ptr<MethodTable>> m_MethodTables;
    MethodTable* m_CurrentTable = nullptr;
    AIndexListPro<std::string, tagModuleDict> m_Modules{true};
    TextList m_TraceOutput;
    PyObject* m_TraceFunction = nullptr;   // owned, so a reload cannot free it under a comparison
    PyObject* m_CurrentFunction = nullptr; // owned, for the same reason
    TextList m_TraceExclusions;
    TextList m_TraceLines;
    bool m_ScriptPathSet = false;
    // Calls name their file and function the same way every time: one look-up here per call stands for
    // the extension's file-system look-up, the module table's search and the name's text object. An
    // open-addressed table of a power-of-two size, at most half full; sites are never erased.
    std::vector<std::unique_ptr<CallSite>> m_CallSites;
    size_t m_CallSiteCount = 0;
    uint32_t m_LoadGeneration = 1; // a site of generation 0 was never resolved
};
