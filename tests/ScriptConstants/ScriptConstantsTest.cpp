/*
 * Runs script-side test cases against the constants, proxy modules, player functions and
 * error-text variable that the engine exposes to Python. The suite setup checks that the shared
 * engine is ready, registers the interface on it, and imports the case module once into s_Cases.
 * Each test calls one named function from that module through RunScriptCase, and the teardown
 * releases the module.
 */
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/Script/Views/PlayerDefine/ScriptGlobals.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScriptCases.h"
#include "tests/support/PythonLeakSuppressions.h"

namespace {
class ScriptConstants : public ::testing::Test {
protected:
    // The interface is registered before the import so that the case module can already see the
    // registered names when it loads.
    static void SetUpTestSuite() {
        CPythonScriptEx* engine = CPythonScriptEx::GetInstance();
        ASSERT_TRUE(engine->IsReady());
        RegPythonInterface(engine);
        s_Cases = ImportScriptCases(SCRIPT_CONSTANTS_CASES, "constants_cases");
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    static void Run(const char* function) { RunScriptCase(s_Cases, function); }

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

// The global error text is checked before and after the script case, so anything the script sets
// through its own error variable must not leave gErrorStr non-empty.
TEST_F(ScriptConstants, ErrorTextStartsEmptyAndTakesOnlyItsOwnHandle) {
    EXPECT_TRUE(gErrorStr.empty());
    Run("error_text_variable");
    EXPECT_TRUE(gErrorStr.empty());
}
} // namespace
