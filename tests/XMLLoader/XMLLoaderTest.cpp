/*
 * Runs the XML loader's Python cases as one gtest each. The suite builds a module named _xmltest
 * that exposes take_log, and loads the case functions from XML_LOADER_CASES once. Each test gets a
 * fresh LogCapture in g_Log, runs one function by name, then collects garbage, clears the loader's
 * XML state and drops the capture.
 */
#include "GameLogic/PythonHost/PyText.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/Script/Registration/RegPythonInterface.h"
#include "GameLogic/Script/Views/XML/XMLLoaderFactory.h"
#include "tests/support/LogCapture.h"

#include <Python.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/ScriptCases.h"
#include "tests/support/ScriptModuleCases.h"
#include "tests/support/PythonLeakSuppressions.h"

namespace {
// The log lines of the running case; the cases read them through _xmltest.take_log().
std::unique_ptr<LogCapture> g_Log;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Notice:
        return "notice";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

// take_log() -> [(level, text)] since the last call.
PyObject* TakeLog(PyObject*, PyObject*) {
    // The capture is reset only after every line was appended, so a failed conversion returns
    // nullptr and keeps the lines for the next call.
    PyObject* list = PyList_New(0);
    if (!list || !g_Log)
        return list;
    for (const LogCapture::Line& line : g_Log->Lines()) {
        PyObject* text = MakePyText(line.Text);
        // A null text skips building the row and takes the failure path below.
        PyObject* row = text ? Py_BuildValue("(sO)", LevelName(line.Level), text) : nullptr;
        Py_XDECREF(text);
        if (!row || PyList_Append(list, row) != 0) {
            Py_XDECREF(row);
            Py_DECREF(list);
            return nullptr;
        }
        Py_DECREF(row);
    }
    g_Log->Reset();
    return list;
}

PyMethodDef g_Methods[] = {
    {"take_log", TakeLog, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};
PyModuleDef g_Module = {
    PyModuleDef_HEAD_INIT, "_xmltest", nullptr, -1, g_Methods, nullptr, nullptr, nullptr, nullptr};

class XMLLoader : public ::testing::Test {
protected:
    // The module is built once per suite, and TearDownTestSuite releases the reference.
    static void SetUpTestSuite() {
        s_Cases = SetUpScriptModuleCases([] { return PyModule_Create(&g_Module); }, "_xmltest", "xml_cases",
                                         XML_LOADER_CASES);
    }
    static void TearDownTestSuite() { Py_CLEAR(s_Cases); }

    void SetUp() override { g_Log = std::make_unique<LogCapture>(); }
    void TearDown() override {
        // Cyclic garbage is collected before ClearXML, so objects that only cycles still held are
        // gone first.
        PyGC_Collect();
        ClearXML();
        g_Log.reset();
    }

    static void Run(const char* function) { RunScriptCase(s_Cases, function); }

    static PyObject* s_Cases;
};
PyObject* XMLLoader::s_Cases = nullptr;

TEST_F(XMLLoader, CacheSharesOneDocumentPerKey) {
    Run("cache_cases");
}
TEST_F(XMLLoader, MissingAndMalformedFiles) {
    Run("missing_and_malformed_files");
}
TEST_F(XMLLoader, EmptyViewsAnswerNeutralValuesSilently) {
    Run("empty_views");
}
TEST_F(XMLLoader, NodeAndListEdges) {
    Run("node_and_list_edges");
}
TEST_F(XMLLoader, TreeChanges) {
    Run("tree_changes");
}
TEST_F(XMLLoader, GB2312FileRoundTrip) {
    Run("gb2312_round_trip");
}
TEST_F(XMLLoader, FailureLines) {
    Run("failure_lines");
}
TEST_F(XMLLoader, ViewsKeptPastTheirDocumentFailTheCheck) {
    Run("views_kept_past_their_document");
}
TEST_F(XMLLoader, ExternalEntitiesAreNotRead) {
    Run("external_entities");
}
} // namespace
