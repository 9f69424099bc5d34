/*
 * Drives the map and script view cases written in Python (tests/data/ScriptModules/map_cases.py)
 * against the _MapProbe module, with one case module shared by the whole suite. The suite setup
 * builds that module once and keeps it in s_Cases until the suite ends. Each test either hands a
 * case name to RunScriptCase or calls a case itself and checks its result, the captured log or the
 * last recorded call name. SetUp and TearDown compare the live view count around every test,
 * collecting garbage first so that views held only by reference cycles are released before the
 * count is taken.
 */
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "tests/GameWorld/Manager/FakeWorldBindings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptCases.h"
#include "tests/support/ScriptModuleCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Init function of the probe module, passed with the module name "_MapProbe" to the suite setup.
extern "C" PyObject* PyInit__MapProbe();

// The views' own lifetime is checked by their live count instead (the fixture's TearDown).
#include "tests/support/PythonLeakSuppressions.h"

namespace {
// The map and script views driven from scripts (tests/data/ScriptModules/map_cases.py).
class ScriptViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Cases = SetUpScriptModuleCases(PyInit__MapProbe, "_MapProbe", "map_cases");
        ASSERT_NE(s_Cases, nullptr);
    }
    static void TearDownTestSuite() {
        // Py_CLEAR drops the reference and leaves s_Cases null, so a stale pointer is never
        // reused.
        Py_CLEAR(s_Cases);
        // Views still referenced from cycles through the case module are reclaimed only by a
        // collection.
        PyGC_Collect();
    }

    // A case's result (a new reference), or null after failing the test with its Python error.
    static PyObject* Call(const char* function) {
        PyObject* result = PyObject_CallMethod(s_Cases, function, nullptr);
        // EXPECT rather than ASSERT, because this function returns a value; callers must check for
        // null themselves.
        EXPECT_NE(result, nullptr) << function << "\n" << PendingPyErrorText();
        return result;
    }

    // Every case ends with its scene gone: no view may outlive the script objects that held it.
    void SetUp() override { m_ViewsBefore = ScriptViewBase::GetLiveCount(); }
    void TearDown() override {
        // Collect before counting, or views freed only by the cycle collector would show up as
        // leaks.
        PyGC_Collect();
        EXPECT_EQ(ScriptViewBase::GetLiveCount(), m_ViewsBefore);
    }

    static PyObject* s_Cases;
    int m_ViewsBefore = 0;
};
PyObject* ScriptViews::s_Cases = nullptr;

TEST_F(ScriptViews, PointsAndPositionQueries) {
    for (const char* function : {"point_rows", "query_rows", "answer_point", "handles_bind"}) {
        SCOPED_TRACE(function);
        RunScriptCase(s_Cases, function);
    }
}

TEST_F(ScriptViews, CellsListTheirObjectsAndEffects) {
    LogCapture log;
    RunScriptCase(s_Cases, "cell_rows");
    // Only the effect indexes past their lists say so.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Has(LogLevel::Error, "CGameMapObj::GetEffectID index = 1 out of bound!"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "CGameMapObj::GetEffectID index = 0 out of bound!"));
}

TEST_F(ScriptViews, UnboundAndStaleViewsFailTheirCheck) {
    PyObject* rows = Call("check_failures");
    ASSERT_NE(rows, nullptr);
    // Each row is (label, callable, call name): the callable must fail, log exactly one failed
    // instance assertion, and leave its own call name as the last recorded one.
    ASSERT_EQ(PyList_Size(rows), 5);
    for (Py_ssize_t i = 0; i < PyList_Size(rows); ++i) {
        PyObject* row = PyList_GetItem(rows, i);
        SCOPED_TRACE(PyObjectToText(PyTuple_GetItem(row, 0)));
        LogCapture log;
        PyObject* result = PyObject_CallNoArgs(PyTuple_GetItem(row, 1));
        ASSERT_EQ(result, nullptr);
        ExpectRuntimeErrorZero();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Instance)"));
        EXPECT_EQ(GetLastCallName(), PyObjectToText(PyTuple_GetItem(row, 2)));
    }
    Py_DECREF(rows);
}

TEST_F(ScriptViews, MapIDNeedsNoMap) {
    // Records a marker first; if the case recorded a call of its own, the check below would no
    // longer see "before".
    RecordScriptCall("before");
    PyObject* id = Call("unchecked_map_id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(PyLong_AsLong(id), 201);
    Py_DECREF(id);
    EXPECT_EQ(GetLastCallName(), "before");
}

TEST_F(ScriptViews, RefreshScriptOnlyQueuesTheReload) {
    const int before = FakeWorldBindings::Get().ReloadRequests;
    PyObject* result = Call("refresh_script");
    ASSERT_NE(result, nullptr);
    // The case returns this text only if the script carries on after asking for the reload.
    EXPECT_EQ(PyObjectToText(result), "still running");
    Py_DECREF(result);
    EXPECT_EQ(FakeWorldBindings::Get().ReloadRequests, before + 1);
}

TEST_F(ScriptViews, ApplySettingAppliesTheSettingsAgain) {
    const int before = FakeWorldBindings::Get().SettingApplies;
    // Py_XDECREF tolerates the null that Call returns after a failed case.
    Py_XDECREF(Call("apply_setting"));
    EXPECT_EQ(FakeWorldBindings::Get().SettingApplies, before + 1);
}

TEST_F(ScriptViews, TraceCollectsUntilItEnds) {
    RunScriptCase(s_Cases, "trace");
    // The trace must be switched off once the case ends.
    EXPECT_FALSE(CPythonScriptEx::GetInstance()->GetTraceState());
}
} // namespace
