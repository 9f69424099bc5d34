#include "GameLogic/PythonHost/PythonScript.h"

#include "GameLogic/PythonHost/PyText.h"
#include "ShareDefine/ServerLog.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
// Python caches folder listings; the server may be given files that appeared after the last import.
void InvalidateImportCaches() {
    PyObject* importlib = PyImport_ImportModule("importlib");
    PyObject* result = importlib ? PyObject_CallMethod(importlib, "invalidate_caches", nullptr) : nullptr;
    Py_XDECREF(result);
    Py_XDECREF(importlib);
    PyErr_Clear();
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + ext;
    return path + ext;
}
} // namespace

bool CPythonScript::LoadFromFile(const std::string& path) {
    m_MessageCount = 0;
    ++m_LoadGeneration;
    if (!m_Ready) {
        AddMessage(path, "python init fail!", true);
        return false;
    }
    try {
        size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        std::string fileName = path.substr(slash == std::string::npos ? 0 : slash + 1);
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

CPythonScript::ResolvedScript& CPythonScript::ResolveScript(const std::string& file, ResolvedScript& scratch) {
    // Entries are never erased, so a reference stays valid through nested calls.
    constexpr size_t kMaxRemembered = 4096;
    auto found = m_ResolvedScripts.find(file);
    if (found != m_ResolvedScripts.end() && found->second.Generation == m_LoadGeneration)
        return found->second;
    std::string ext = FindScriptExt(file);
    scratch.Path = ext.empty() ? file : WithExtension(file, ext);
    scratch.Key = LowerAnsi(scratch.Path);
    scratch.Generation = m_LoadGeneration;
    if (found != m_ResolvedScripts.end()) {
        found->second = scratch;
        return found->second;
    }
    if (m_ResolvedScripts.size() >= kMaxRemembered)
        return scratch;
    return m_ResolvedScripts.emplace(file, scratch).first->second;
}

PyObject* CPythonScript::CallFunction(const std::string& file, const std::string& function, PyObject* args) {
    if (!m_Ready) {
        AddMessage(file, "python init fail!", true);
        return nullptr;
    }
    ResolvedScript scratch;
    ResolvedScript& script = ResolveScript(file, scratch);
    const std::string& resolved = script.Path;
    const std::string& key = script.Key;
    tagModuleDict* entry = script.Entry ? script.Entry : m_Modules.Find(key);
    if (!entry) {
        LoadFromFile(resolved);
        entry = m_Modules.Find(key);
    }
    if (script.Generation == m_LoadGeneration)
        script.Entry = entry;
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
                   FormatText("Function : %s Run Fail,can't Find pDict : %s", function.c_str(), GetErrorText().c_str()),
                   true);
        return nullptr;
    }
    PyObject* name = MakePyText(function);
    PyObject* callable = name ? PyDict_GetItemWithError(dict, name) : nullptr; // borrowed
    Py_XDECREF(name);
    if (callable && PyCallable_Check(callable)) {
        // Held for the call: the function may reload its own module and drop the last other reference.
        Py_INCREF(callable);
        SetCurrentFunction(callable);
        if (m_TraceFunction && m_TraceFunction == callable) {
            AddTraceOutput("");
            AddTraceOutput(FormatText("//////////////////%s, %s begin", resolved.c_str(), function.c_str()));
            AddTraceOutput("");
        }
        PyObject* result = PyObject_CallObject(callable, args);
        Py_DECREF(callable);
        if (!result)
            AddMessage(resolved, GetErrorText(), true);
        return result;
    }
    AddMessage(resolved, FormatText("Function : %s Run Fail : %s", function.c_str(), GetErrorText().c_str()), true);
    Py_ssize_t position = 0;
    PyObject *dictKey = nullptr, *dictValue = nullptr;
    while (PyDict_Next(dict, &position, &dictKey, &dictValue))
        AddMessage(resolved, PyObjectToText(dictKey), true);
    return nullptr;
}

PyObject* CPythonScript::CallFunctionAndRelease(const std::string& file, const std::string& function,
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
    PyObject* result = PyRun_String(source.c_str(), Py_file_input, globals, globals);
    if (!result) {
        AddMessage("Custom String", GetErrorText(), true);
        return false;
    }
    Py_DECREF(result);
    return true;
}
