#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PythonLeakSuppressions.h"

namespace {
// The pending Python error with its traceback; clears it.
std::string ErrorText() {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = "(no error)";
    if (type) {
        PyObject* module = PyImport_ImportModule("traceback");
        PyObject* lines = module
                              ? PyObject_CallMethod(module, "format_exception", "OOO", type,
                                                    value ? value : Py_None, traceback ? traceback : Py_None)
                              : nullptr;
        PyObject* empty = PyUnicode_FromString("");
        PyObject* joined = lines && empty ? PyUnicode_Join(empty, lines) : nullptr;
        text = joined ? PyObjectToText(joined) : PyObjectToText(value);
        Py_XDECREF(joined);
        Py_XDECREF(empty);
        Py_XDECREF(lines);
        Py_XDECREF(module);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    return text;
}

class ScriptConstants : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        ASSERT_TRUE(engine->IsReady());
        RegPythonInterface(engine);
        PyObject* folder = MakePyPath(SCRIPT_CONSTANTS_CASES);
        PyList_Insert(PySys_GetObject("path"), 0, folder);
        Py_DECREF(folder);
        s_Cases = PyImport_ImportModule("constants_cases");
        ASSERT_NE(s_Cases, nullptr) << ErrorText();
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    static void Run(const char* function) {
        ASSERT_NE(s_Cases, nullptr);
        PyObject* result = PyObject_CallMethod(s_Cases, function, nullptr);
        EXPECT_NE(result, nullptr) << function << "\n" << ErrorText();
        Py_XDECREF(result);
    }

    static PyObject* s_Cases;
};
PyObject* ScriptConstants::s_Cases = nullptr;

TEST_F(ScriptConstants, EveryConstantHasItsValueInItsModuleInOrder) {
    Run("every_constant");
}

TEST_F(ScriptConstants, ProxyModulesOfferTheSameNames) {
    Run("proxy_modules");
}

TEST_F(ScriptConstants, PlayerFunctions) {
    Run("player_functions");
}

TEST_F(ScriptConstants, ErrorTextStartsEmptyAndTakesOnlyItsOwnHandle) {
    EXPECT_TRUE(gErrorStr.empty());
    Run("error_text_variable");
    EXPECT_TRUE(gErrorStr.empty());
}
} // namespace
