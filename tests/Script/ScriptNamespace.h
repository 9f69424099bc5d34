#pragma once
// One script namespace for the view tests: the outcome helper, then the test's own prelude; every view
// the scripts made must be gone when it closes.
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "tests/support/ScriptCases.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <string>

class ScriptNamespace {
public:
    void Open(const char* prelude) {
        m_ViewsBefore = ScriptViewBase::GetLiveCount();
        m_Names = PyDict_New();
        PyDict_SetItemString(m_Names, "__builtins__", PyEval_GetBuiltins());
        Exec(kOutcome);
        Exec(prelude);
    }
    void Close() {
        Py_CLEAR(m_Names);
        PyGC_Collect();
        EXPECT_EQ(ScriptViewBase::GetLiveCount(), m_ViewsBefore);
    }

    // Runs script statements in the namespace.
    void Exec(const std::string& code) {
        PyObject* done = PyRun_String(code.c_str(), Py_file_input, m_Names, m_Names);
        ASSERT_NE(done, nullptr) << code << "\n" << PendingPyErrorText();
        Py_DECREF(done);
    }

    // The outcome of one script expression, as its repr: ('ok', value), ('RuntimeError', (0,)) or
    // (exception type, text).
    std::string Run(const std::string& expression) {
        const std::string code = "repr(outcome(lambda: " + expression + "))";
        PyObject* result = PyRun_String(code.c_str(), Py_eval_input, m_Names, m_Names);
        if (!result)
            return "(script failed) " + PendingPyErrorText();
        std::string text = PyObjectToText(result);
        Py_DECREF(result);
        return text;
    }

    // Calls the namespace's function of that name with one argument.
    void Call(const char* function, PyObject* argument) {
        PyObject* done = PyObject_CallOneArg(PyDict_GetItemString(m_Names, function), argument);
        ASSERT_NE(done, nullptr) << PendingPyErrorText();
        Py_DECREF(done);
    }

    PyObject* Names() const { return m_Names; }

private:
    static constexpr const char* kOutcome = R"(
def outcome(call):
    try:
        return ("ok", call())
    except Exception as e:
        # NotImplementedError derives from RuntimeError: only the exact type is the script error.
        if type(e) is RuntimeError:
            return ("RuntimeError", e.args)
        return (type(e).__name__, str(e))
)";

    PyObject* m_Names = nullptr;
    int m_ViewsBefore = 0;
};
