#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"

#include "GameLogic/PythonHost/PyObj.h"
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

#include <Python.h>

namespace {
// The class script's answer, or null when it is not registered or its call failed. The arguments
// are built only on a running interpreter; without one the host's call fails with its own message.
template <class TBuildArgs> PyObject* CallClassScript(const char* className, TBuildArgs buildArgs) {
    tagIniScript* script = GetClientScriptLoader()->FindClassScript(className);
    if (!script)
        return nullptr;
    CPythonScriptEx* host = CPythonScriptEx::GetInstance();
    if (!host->IsReady())
        return host->CallFunction(script->ScriptName, script->FuncName, nullptr);
    PyObject* args = buildArgs();
    if (!args) {
        PyErr_Clear();
        return nullptr;
    }
    return host->CallFunctionAndRelease(script->ScriptName, script->FuncName, args);
}
} // namespace

void QueuePlayerEvent(int playerIndex, int playerID, const char* eventName, uint32_t tick) {
    GetClientScriptLoader()->AddPlayerEventAsk(eventName, playerIndex, static_cast<int32_t>(tick), playerID);
}

bool CallFlyObjScript(const char* className, int flyObjID, uint32_t tick) {
    // The tick goes over as the unsigned frame clock it is.
    PyObject* result = CallClassScript(
        className, [&] { return Py_BuildValue("(iI)", flyObjID, static_cast<unsigned>(tick)); });
    if (!result)
        return false;
    Py_DECREF(result);
    return true;
}

bool CallParseItemUserData(const std::string& userData, CPyDictObj& result) {
    PyObject* answer = CallClassScript(GameClassScript::ParseItemUserData, [&]() -> PyObject* {
        PyObject* text = MakePyText(userData);
        if (!text)
            return nullptr;
        PyObject* args = PyTuple_Pack(1, text);
        Py_DECREF(text);
        return args;
    });
    if (!answer)
        return false;
    result = answer;
    Py_DECREF(answer);
    return true;
}
