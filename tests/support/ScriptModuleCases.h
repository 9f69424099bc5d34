#pragma once
// The start of a script-module test suite: the server's modules, a test module, the case module.
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "tests/support/ScriptCases.h"

#include <cstdlib>
#include <string>

// Registers the server's script modules (once per process), puts a test module into sys.modules
// under its name and imports a case module, from tests/data/ScriptModules (where the shared row
// checker `case_rows` lives, always on the path) or from the folder given. Null with a test failure.
inline PyObject* SetUpScriptModuleCases(PyObject* (*testModuleInit)(), const char* testModuleName,
                                        const char* casesModule, const char* casesFolder = nullptr) {
    CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
    EXPECT_TRUE(engine->IsReady());
    if (!PyDict_GetItemString(PyImport_GetModuleDict(), "_IPY_GameWorld1"))
        RegPythonInterface(engine);
    PyObject* module = testModuleInit();
    EXPECT_NE(module, nullptr) << PendingPyErrorText();
    if (!module)
        return nullptr;
    PyDict_SetItemString(PyImport_GetModuleDict(), testModuleName, module);
    Py_DECREF(module);
    const char* data = std::getenv("MAPSERVER_TEST_DATA");
    EXPECT_NE(data, nullptr);
    if (!data)
        return nullptr;
    const std::string shared = std::string(data) + "/ScriptModules";
    if (!casesFolder)
        return ImportScriptCases(shared.c_str(), casesModule);
    PyObject* path = MakePyPath(shared);
    PyList_Insert(PySys_GetObject("path"), 0, path);
    Py_DECREF(path);
    return ImportScriptCases(casesFolder, casesModule);
}
