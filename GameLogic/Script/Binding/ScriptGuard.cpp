#include "GameLogic/Script/Binding/ScriptGuard.h"

#include "ShareDefine/Binding/ServerCommon.h"
#include "Platform/ServerLog.h"

#include <Python.h>

void RecordScriptCall(const char* name) {
    SetLastCallName(name);
}

void ScriptAssertFail(const char* condition) {
    LogError("assert fail: (%s)", condition);
    throw tagPythonExceptionType{};
}

void TranslateScriptException() noexcept {
    // Whatever the native code threw, the script sees RuntimeError(0); a Python error left pending by
    // a nested script call is replaced, as the wrapper must report exactly one error.
    PyObject* zero = PyLong_FromLong(0);
    PyErr_SetObject(PyExc_RuntimeError, zero);
    Py_XDECREF(zero);
}
