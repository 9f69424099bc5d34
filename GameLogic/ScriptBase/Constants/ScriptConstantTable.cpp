/*
 * Sets each table row into a module dictionary, as str when Text is set and as int otherwise. The
 * first failure stops the walk, and the rows before it stay set.
 */
#include "GameLogic/ScriptBase/Constants/ScriptConstantTable.h"

#include "GameLogic/PythonHost/PyText.h"

#include <Python.h>

#include <cstring>

bool InstallScriptConstants(PyObject* moduleDict, std::span<const ScriptConstant> constants) {
    for (const ScriptConstant& constant : constants) {
        PyObject* value = constant.Text ? MakePyText(constant.Text, std::strlen(constant.Text))
                                        : PyLong_FromLong(constant.Value);
        if (!value)
            return false;
        const int rc = PyDict_SetItemString(moduleDict, constant.Name, value);
        // The dictionary keeps its own reference, so ours is dropped whether or not the store
        // worked.
        Py_DECREF(value);
        if (rc != 0)
            return false;
    }
    return true;
}
