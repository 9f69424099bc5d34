#include "GameLogic/PythonHost/PyRunFunc.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"

PyObject* RunScriptFunction(const char* file, const char* function, PyObject* args) {
    return CPythonScriptEx::GetInstance()->CallFunctionAndRelease(file ? file : "", function ? function : "", args);
}
