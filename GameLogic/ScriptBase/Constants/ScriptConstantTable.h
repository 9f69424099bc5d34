#pragma once
#include "GameLogic/PythonHost/PyForward.h"

#include <span>

// One named constant of a script module: an integer, or a text when Text is set. The generated
// <Module>Table.h holds a module's rows; its init walks them instead of one wrapper per constant.
struct ScriptConstant {
    const char* Name;
    int Value;
    const char* Text;
};

// Enters the constants into a module's dictionary in table order (texts as str through the game
// text codec). False with the Python error set.
bool InstallScriptConstants(PyObject* moduleDict, std::span<const ScriptConstant> constants);
