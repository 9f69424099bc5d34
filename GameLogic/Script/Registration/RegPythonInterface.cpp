#include "GameLogic/Script/Registration/RegPythonInterface.h"

#include "GameLogic/PythonHost/PyText.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <Python.h>

extern "C" {
PyObject* PyInit__IPY_ClientToServer();
PyObject* PyInit__IPY_Family();
PyObject* PyInit__IPY_GameDefine();
PyObject* PyInit__IPY_GameFB();
PyObject* PyInit__IPY_GameObj();
PyObject* PyInit__IPY_GameServerToMapServer();
PyObject* PyInit__IPY_GameWorld1();
PyObject* PyInit__IPY_Mail();
PyObject* PyInit__IPY_PlayerDefine();
PyObject* PyInit__IPY_PlayerMail();
PyObject* PyInit__IPY_RoleItem();
PyObject* PyInit__IPY_Script();
PyObject* PyInit__IPY_ServerDefine();
PyObject* PyInit__IPY_SingleItem();
PyObject* PyInit__IPY_Skill();
PyObject* PyInit__IPY_PetExpiation();
PyObject* PyInit__IPY_Dienstgrad();
PyObject* PyInit__IPY_Team();
PyObject* PyInit__IPY_XMLLoader();
PyObject* PyInit__IPY_GameMap();
PyObject* PyInit__IPY_Account();
}

namespace {
struct ScriptModule {
    const char* Name;
    PyObject* (*Init)();
};

// The scripts' fixed order; the world module keeps its historical name "_IPY_GameWorld1".
const ScriptModule kScriptModules[] = {
    {"_IPY_ClientToServer", PyInit__IPY_ClientToServer},
    {"_IPY_Family", PyInit__IPY_Family},
    {"_IPY_GameDefine", PyInit__IPY_GameDefine},
    {"_IPY_GameFB", PyInit__IPY_GameFB},
    {"_IPY_GameObj", PyInit__IPY_GameObj},
    {"_IPY_GameServerToMapServer", PyInit__IPY_GameServerToMapServer},
    {"_IPY_GameWorld1", PyInit__IPY_GameWorld1},
    {"_IPY_Mail", PyInit__IPY_Mail},
    {"_IPY_PlayerDefine", PyInit__IPY_PlayerDefine},
    {"_IPY_PlayerMail", PyInit__IPY_PlayerMail},
    {"_IPY_RoleItem", PyInit__IPY_RoleItem},
    {"_IPY_Script", PyInit__IPY_Script},
    {"_IPY_ServerDefine", PyInit__IPY_ServerDefine},
    {"_IPY_SingleItem", PyInit__IPY_SingleItem},
    {"_IPY_Skill", PyInit__IPY_Skill},
    {"_IPY_PetExpiation", PyInit__IPY_PetExpiation},
    {"_IPY_Dienstgrad", PyInit__IPY_Dienstgrad},
    {"_IPY_Team", PyInit__IPY_Team},
    {"_IPY_XMLLoader", PyInit__IPY_XMLLoader},
    {"_IPY_GameMap", PyInit__IPY_GameMap},
    {"_IPY_Account", PyInit__IPY_Account},
};

// Nothing checks a module's result; the log keeps the one clue a missing module would leave.
void LogPythonError(const char* step, const char* name) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    LogError("%s %s failed: %s", step, name, PyObjectToText(value ? value : type).c_str());
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

std::function<void()>& GameDataHook() {
    static std::function<void()> hook;
    return hook;
}

// The generated proxy modules (IPY_*.py) sit in ScriptModules beside the executable. They are
// imported here, once, so they stay in sys.modules whatever the script host later does to sys.path;
// a deployment that ships them with the scripts has no such folder and skips this.
void ImportProxyModules() {
    std::string folder = PathAppend(GetExecutableFolder(), "ScriptModules");
    if (!PathFileExists(folder))
        return;
    PyObject* path = PySys_GetObject("path"); // borrowed
    PyObject* entry = MakePyPath(folder);
    if (path && PyList_Check(path) && entry && PySequence_Contains(path, entry) == 0)
        PyList_Append(path, entry);
    Py_XDECREF(entry);
    PyErr_Clear();
    for (const ScriptModule& module : kScriptModules) {
        PyObject* proxy = PyImport_ImportModule(module.Name + 1); // "IPY_X" for "_IPY_X"
        if (!proxy)
            LogPythonError("RegPythonInterface import", module.Name + 1);
        Py_XDECREF(proxy);
    }
}
} // namespace

void SetGameDataRegPyInterface(std::function<void()> hook) {
    GameDataHook() = std::move(hook);
}

void RegPythonInterface(CPythonScriptEx* /*engine*/) {
    if (GameDataHook())
        GameDataHook()();

    PyObject* modules = PyImport_GetModuleDict(); // borrowed
    for (const ScriptModule& entry : kScriptModules) {
        PyObject* module = entry.Init();
        if (!module || PyDict_SetItemString(modules, entry.Name, module) != 0)
            LogPythonError("RegPythonInterface", entry.Name);
        Py_XDECREF(module);
    }
    ImportProxyModules();
}
