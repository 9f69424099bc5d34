/*
 * Adapts the world manager's library hooks to the server's own services. It installs the object
 * environment, creates the script host and binds the timer library to scripts through
 * RunTimerScript. It also registers the GameServer disconnect callback and reads the link's queue
 * counts. Each callback in the anonymous namespace gets back, as a void context, the pointer given
 * when it was registered: the script host for timers and the manager for disconnects.
 */
#include "GameLogic/GameWorld/Manager/WorldLibraries.h"

#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Server/Bindings/WorldObjEnvBinding.h"
#include "GameLogic/Server/ServerExit.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
// The timer library calls scripts by file and function with plain values; the interpreter takes
// a tuple of script values.
bool RunTimerScript(void* context, const char* scriptFile, const char* funcName, const TickwellArgs& args) {
    // The context is the script host instance that BindTimers passed to LoadTickwell.
    auto* host = static_cast<CPythonScriptEx*>(context);
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(args.size()));
    if (tuple == nullptr) {
        PyErr_Clear();
        return false;
    }
    // Each converted value is a new reference that PyTuple_SET_ITEM gives to the tuple. On a
    // failed conversion, dropping the tuple frees the items already set, and the Python error is
    // cleared so it does not reach the next call.
    for (size_t i = 0; i < args.size(); ++i) {
        PyObject* value = args[i].IsText ? MakePyText(args[i].Text) : PyLong_FromLongLong(args[i].Int);
        if (value == nullptr) {
            PyErr_Clear();
            Py_DECREF(tuple);
            return false;
        }
        PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(i), value);
    }
    // The tuple is handed over and not released here; a null result counts as a failed script call
    // and gives false.
    PyObject* result = host->CallFunctionAndRelease(scriptFile, funcName, tuple);
    if (result == nullptr)
        return false;
    Py_DECREF(result);
    return true;
}

// The context is the manager given to SetDisconnectCallback in RegisterDisconnectCallback.
int OnDisconnect(void* context) { return static_cast<GameWorldManager*>(context)->OnGameServerDisconnect(); }
} // namespace

namespace WorldLibraries {
std::string ExeDir() { return GetExecutableFolder() + "/"; }

void InstallObjectEnvironment(GameWorldManager* manager) { InstallWorldObjEnv(manager); }

void StartScriptHost() { CPythonScriptEx::GetInstance(); }

void BindTimers(const std::string& iniPath) { LoadTickwell(iniPath, RunTimerScript, CPythonScriptEx::GetInstance()); }

void RegisterDisconnectCallback(GameWorldManager* manager) {
    GetGameServerProcess()->SetDisconnectCallback(OnDisconnect, manager);
}

int GetSendPacketQueueCnt() { return GetGameServerProcess()->GetSendQueueCount(); }
int GetRecvPacketQueueCnt() { return GetGameServerProcess()->GetRecvQueueCount(); }

void ExitProcess(int code) { ExitServerProcess(code); }
} // namespace WorldLibraries
