#pragma once
#include "GameLogic/PythonHost/PyForward.h"

// The timer library's script-call hook: calls a script function by file and function name; the call
// drops one reference of the argument tuple (nullptr for none). Returns the script's result as a new
// reference, or nullptr after the failure was logged.
using PyRunFuncFunc = PyObject* (*)(const char* file, const char* function, PyObject* args);

PyObject* RunScriptFunction(const char* file, const char* function, PyObject* args);
