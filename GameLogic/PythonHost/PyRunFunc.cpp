/*
 * Adapts the timer library's C-string hook to the script host: a null file or function name
 * becomes an empty view before the call.
 */
#include "GameLogic/PythonHost/PyRunFunc.h"

#include "GameLogic/PythonHost/PythonScriptEx.h"

PyObject* RunScriptFunction(const char* file, const char* function, PyObject* args) {
    const std::string_view fileName = file ? std::string_view(file) : std::string_view();
    const std::string_view functionName = function ? std::string_view(function) : std::string_view();
    return CPythonScriptEx::GetInstance()->CallFunctionAndRelease(fileName, functionName, args);
}
