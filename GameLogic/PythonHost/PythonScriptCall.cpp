/*
 * Loads Python script files as modules into a table keyed by lower-cased path, and calls named
 * functions in them. LoadFromFile bumps a load generation on every call, then imports a file for
 * the first time or reloads its module. CallFunction and CallFunctionAndRelease find a remembered
 * call site in an open-addressed hash table. CallAt re-resolves that site's path and module entry
 * only when the generation has changed, and loads the file on demand before it calls the function.
 * Failures are reported through AddMessage and a null or false result.
 */
#include "GameLogic/PythonHost/PythonScript.h"

#include "GameLogic/PythonHost/PyText.h"
#include "Platform/ServerLog.h"

#include <cstring>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
// Python caches folder listings; the server may be given files that appeared after the last import.
void InvalidateImportCaches() {
    PyObject* importlib = PyImport_ImportModule("importlib");
    PyObject* result = importlib ? PyObject_CallMethod(importlib, "invalidate_caches", nullptr) : nullptr;
    Py_XDECREF(result);
    Py_XDECREF(importlib);
    // Drops any error from a failed import or call, so the next Python call does not see it.
    PyErr_Clear();
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // Only a dot after the last slash counts as the extension: "dir/x.txt" with ".py" gives
    // "dir/x.py", while "a.b/c" gives "a.b/c.py".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ext;
    return path + ext;
}
} // namespace

bool CPythonScript::LoadFromFile(const std::string& path) {
    m_MessageCount = 0;
    // Bumped before the readiness check and even when the load fails; each call site compares its
    // Generation with this value and re-resolves on its next call.
    ++m_LoadGeneration;
    if (!m_Ready) {
        AddMessage(path, "python init fail!", true);
        return false;
    }
    try {
        size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        std::string fileName = path.substr(slash == std::string::npos ? 0 : slash + 1);
        // The first dot ends the stem, so "Item.cfg.py" gives the module name "Item".
        size_t dot = fileName.find('.');
        std::string stem = dot == std::string::npos ? std::string() : fileName.substr(0, dot);
        // A module named like one of its folders can be shadowed by that folder as a package.
        if ((folder + "/").find("/" + stem + "/") != std::string::npos)
            AddMessage(path,
                       FormatText("文件 %s 读取有可能失败, 请检查python脚本名称是否和目录名相同(如果相同, 则执行不了)!",
                                  path.c_str()),
                       true);
        std::string moduleName = dot == std::string::npos ? path : stem;

        std::string key = LowerAnsi(path);
        tagModuleDict* entry = m_Modules.Find(key);
        // The entry is registered before the import, so a failed import still leaves an entry with
        // no Module; CallAt uses that entry to avoid retrying on every call.
        if (!entry) {
            entry = new tagModuleDict();
            entry->Key = key;
            m_Modules.AddEx(key, entry);
        } else if (entry->Module) {
            return ReloadModule(entry, path);
        }
        return Import(entry, path, moduleName);
    } catch (const std::exception& e) {
        AddMessage(path, FormatText("%s(%s) failed:Exception %s", "CPythonScript::LoadFromFile", path.c_str(), e.what()),
                   true);
        return false;
    }
}

bool CPythonScript::Import(tagModuleDict* entry, const std::string& path, const std::string& moduleName) {
    InvalidateImportCaches();
    PyObject* name = MakePyPath(moduleName);
    // The name is resolved through sys.path, which SetScriptPath builds, not through the folder of
    // path.
    PyObject* module = name ? PyImport_Import(name) : nullptr;
    Py_XDECREF(name);
    if (!module) {
        AddMessage(path, GetErrorText(), true);
        return false;
    }
    Py_XDECREF(entry->Module);
    entry->Module = module;
    entry->Dict = PyModule_GetDict(module);
    return true;
}

bool CPythonScript::ReloadModule(tagModuleDict* entry, const std::string& path) {
    // Any path containing "PyGameData.py" is left as loaded and reported as a success, so that
    // module's code is not run again.
    if (path.find("PyGameData.py") != std::string::npos) {
        LogNotice("%s no reload !!!", path.c_str());
        return true;
    }
    InvalidateImportCaches();
    PyObject* module = entry && entry->Module ? PyImport_ReloadModule(entry->Module) : nullptr;
    if (!module) {
        AddMessage(path, FormatText("Reload file : %s fail. %s", path.c_str(), GetErrorText().c_str()), true);
        return false;
    }
    // A module may put another object in its place in sys.modules; the entry follows it.
    Py_SETREF(entry->Module, module);
    entry->Dict = PyModule_GetDict(module);
    // The message count is reset only after a successful reload; a failed reload keeps the count
    // that LoadFromFile reset.
    m_MessageCount = 0;
    return true;
}

void CPythonScript::LoadAllScripts() {
    if (!m_ScriptPathSet)
        return;
    TextList files;
    FindFilesByExt(m_ScriptRoot, ".py", files, true);
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        LoadFromFile(*it);
}

void CPythonScript::SetCurrentFunction(PyObject* function) {
    if (function == m_CurrentFunction)
        return;
    Py_XINCREF(function);
    Py_XSETREF(m_CurrentFunction, function);
}

namespace {
// Script paths share their folders: the length and the last 16 bytes tell them apart, at the cost of
// two loads rather than a pass over the whole path.
uint64_t TailHash(std::string_view text, uint64_t seed) {
    // The length is mixed in first, so texts that share their last 16 bytes still differ when
    // their lengths do.
    uint64_t h = (seed ^ text.size()) * 0x9E3779B97F4A7C15ull;
    if (text.size() >= 16) {
        uint64_t a, b;
        // memcpy reads the last 16 bytes as two 8-byte words with no alignment demand; for a
        // 40-byte path these are bytes 24 to 31 and 32 to 39. The words follow the machine's byte
        // order, which only matters within one process.
        std::memcpy(&a, text.data() + text.size() - 16, 8);
        std::memcpy(&b, text.data() + text.size() - 8, 8);
        h = (h ^ a) * 0xFF51AFD7ED558CCDull;
        h = ((h << 31) | (h >> 33)) ^ (b * 0xC4CEB9FE1A85EC53ull);
    } else {
        for (unsigned char c : text)
            h = (h ^ c) * 0x100000001B3ull;
    }
    return h ^ (h >> 29);
}
} // namespace

CPythonScript::CallSite& CPythonScript::FindCallSite(std::string_view file, std::string_view function,
                                                     CallSite& scratch) {
    // Sites are never erased or moved, so a reference stays valid through nested calls.
    constexpr size_t kMaxRemembered = 4096;
    // File and function are hashed in turn; a matching hash is still checked against both strings,
    // so a collision costs only extra probing.
    const uint64_t hash = TailHash(function, TailHash(file, 0));
    if (m_CallSites.empty())
        m_CallSites.resize(64);
    size_t mask = m_CallSites.size() - 1;
    size_t slot = hash & mask;
    for (; m_CallSites[slot]; slot = (slot + 1) & mask) {
        CallSite& site = *m_CallSites[slot];
        if (site.Hash == hash && site.Function == function && site.File == file)
            return site;
    }
    if (m_CallSiteCount >= kMaxRemembered)
        return scratch;
    // Keeps the table at most half full: with 64 slots and 32 sites, adding a 33rd gives 66 > 64,
    // and the table doubles to 128.
    if (2 * (m_CallSiteCount + 1) > m_CallSites.size()) {
        std::vector<std::unique_ptr<CallSite>> grown(2 * m_CallSites.size());
        mask = grown.size() - 1;
        for (std::unique_ptr<CallSite>& site : m_CallSites) {
            if (!site)
                continue;
            size_t at = site->Hash & mask;
            while (grown[at])
                at = (at + 1) & mask;
            // Only the owning pointers move; the CallSite objects keep their addresses, so
            // references returned earlier stay valid.
            grown[at] = std::move(site);
        }
        m_CallSites.swap(grown);
        // The slot found before growing belongs to the old table, so the empty slot for this hash
        // is searched again in the new one.
        for (slot = hash & mask; m_CallSites[slot]; slot = (slot + 1) & mask) {
        }
    }
    m_CallSites[slot] = std::make_unique<CallSite>();
    CallSite& site = *m_CallSites[slot];
    site.File.assign(file);
    site.Function.assign(function);
    site.Hash = hash;
    ++m_CallSiteCount;
    return site;
}

namespace {
// A site past the remembered number lends its name to one call only.
struct ScratchName {
    ScriptCallSite& Site;
    // Releases the name CallAt may have created on a scratch site; when a remembered site was
    // used, the scratch name is null and nothing happens.
    ~ScratchName() { Py_CLEAR(Site.Name); }
};
} // namespace

PyObject* CPythonScript::CallFunction(std::string_view file, std::string_view function, PyObject* args) {
    if (!m_Ready) {
        AddMessage(std::string(file), "python init fail!", true);
        return nullptr;
    }
    CallSite scratch;
    // Declared after scratch, so it is destroyed first, while scratch still exists.
    ScratchName scratchName{scratch};
    return CallAt(FindCallSite(file, function, scratch), file, function, args);
}

PyObject* CPythonScript::CallFunctionAndRelease(ScriptCallSite*& remembered, std::string_view file,
                                                std::string_view function, PyObject* args) {
    PyObject* result;
    if (!m_Ready) {
        result = CallFunction(file, function, args);
    } else if (remembered) {
        result = CallAt(*remembered, file, function, args);
    } else {
        CallSite scratch;
        ScratchName scratchName{scratch};
        CallSite& site = FindCallSite(file, function, scratch);
        // Only a table site is remembered, because the scratch site dies when this call returns.
        if (&site != &scratch)
            remembered = &site;
        result = CallAt(site, file, function, args);
    }
    // The caller's reference to args is consumed only when the interpreter is ready.
    if (m_Ready)
        Py_XDECREF(args);
    return result;
}

PyObject* CPythonScript::CallAt(CallSite& site, std::string_view file, std::string_view function,
                                PyObject* args) {
    // Path, key and entry are recomputed once per load generation: if FindScriptExt gives ".py",
    // the file "Item/Use" becomes "Item/Use.py" with the key "item/use.py".
    if (site.Generation != m_LoadGeneration) {
        const std::string text(file);
        const std::string ext = FindScriptExt(text);
        site.Path = ext.empty() ? text : WithExtension(text, ext);
        site.Key = LowerAnsi(site.Path);
        site.Entry = nullptr;
        site.Generation = m_LoadGeneration;
    }
    const std::string& resolved = site.Path;
    tagModuleDict* entry = site.Entry ? site.Entry : m_Modules.Find(site.Key);
    // A file missing at its first call is looked up again once some load has run since (it may
    // have been added and the scripts reloaded); not on every call, which would import each time.
    if (!entry || (!entry->Module && site.MissingGeneration != m_LoadGeneration)) {
        LoadFromFile(resolved);
        entry = m_Modules.Find(site.Key);
        if (entry == nullptr || entry->Module == nullptr)
            site.MissingGeneration = m_LoadGeneration;
    }
    // The entry is cached only when no load ran during this call; after a load the generation has
    // moved on, so the next call resolves again.
    if (site.Generation == m_LoadGeneration)
        site.Entry = entry;
    if (!entry) {
        AddMessage(resolved, "dict is NULL!", true);
        return nullptr;
    }
    if (!entry->Module) {
        AddMessage(resolved, "Can Not Find File!", true);
        return nullptr;
    }
    PyObject* dict = entry->Dict ? entry->Dict : PyModule_GetDict(entry->Module);
    if (!dict) {
        AddMessage(resolved,
                   FormatText("Function : %s Run Fail,can't Find pDict : %s", std::string(function).c_str(),
                              GetErrorText().c_str()),
                   true);
        return nullptr;
    }
    if (!site.Name) {
        // Made once per site and interned in place; this may swap the pointer for an existing
        // equal string and lets the dictionary lookup compare by identity.
        site.Name = MakePyText(function.data(), function.size());
        if (site.Name)
            PyUnicode_InternInPlace(&site.Name);
    }
    PyObject* callable = site.Name ? PyDict_GetItemWithError(dict, site.Name) : nullptr; // borrowed
    if (callable && PyCallable_Check(callable)) {
        // Held for the call: the function may reload its own module and drop the last other reference.
        Py_INCREF(callable);
        SetCurrentFunction(callable);
        if (m_TraceFunction && m_TraceFunction == callable) {
            AddTraceOutput("");
            AddTraceOutput(FormatText("//////////////////%s, %s begin", resolved.c_str(),
                                      std::string(function).c_str()));
            AddTraceOutput("");
        }
        PyObject* result = PyObject_CallObject(callable, args);
        Py_DECREF(callable);
        if (!result)
            AddMessage(resolved, GetErrorText(), true);
        return result;
    }
    const std::string functionText(function);
    const std::string failure = GetErrorText();
    AddMessage(resolved, FormatText("Function : %s Run Fail : %s", functionText.c_str(), failure.c_str()), true);
    Py_ssize_t position = 0;
    PyObject *dictKey = nullptr, *dictValue = nullptr;
    while (PyDict_Next(dict, &position, &dictKey, &dictValue))
        AddMessage(resolved, PyObjectToText(dictKey), true);
    return nullptr;
}

PyObject* CPythonScript::CallFunctionAndRelease(std::string_view file, std::string_view function,
                                                PyObject* args) {
    PyObject* result = CallFunction(file, function, args);
    if (m_Ready)
        Py_XDECREF(args);
    return result;
}

bool CPythonScript::RunString(const std::string& text) {
    if (!m_Ready) {
        AddMessage("Custom String", "python init fail!", true);
        return false;
    }
    std::string program;
    program.reserve(text.size());
    // A carriage return is dropped only before a line feed: "a\r\nb" becomes "a\nb", while a lone
    // "\r" stays.
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            program += text[i];
    PyObject* mainModule = PyImport_AddModule("__main__"); // borrowed
    if (!mainModule) {
        PyErr_Clear();
        AddMessage("Custom String", "RunString AddModule __main__ Fail!", true);
        return false;
    }
    PyObject* globals = PyModule_GetDict(mainModule);
    std::string source;
    if (!globals || !GameTextToSource(program, source)) {
        AddMessage("Custom String", GetErrorText(), true);
        return false;
    }
    // The same dictionary serves as globals and locals, so names the text defines stay in __main__
    // for later runs.
    PyObject* result = PyRun_String(source.c_str(), Py_file_input, globals, globals);
    if (!result) {
        AddMessage("Custom String", GetErrorText(), true);
        return false;
    }
    Py_DECREF(result);
    return true;
}
