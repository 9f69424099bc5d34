#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/PyErrorText.h"
#include "tests/support/PythonLeakSuppressions.h"

namespace {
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
        ASSERT_NE(s_Cases, nullptr) << PendingPyErrorText();
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    static void Run(const char* function) {
        ASSERT_NE(s_Cases, nullptr);
        PyObject* result = PyObject_CallMethod(s_Cases, function, nullptr);
        EXPECT_NE(result, nullptr) << function << "\n" << PendingPyErrorText();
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
