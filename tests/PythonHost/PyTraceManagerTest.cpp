// The trace model over a small script tree: the scan, the trace modes of files and functions, the
// trace function handing traced events to the coverage script, and the coverage it answers.
#include "GameLogic/PythonHost/PyTraceManager.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/CoverageScript.h"
#include "tests/support/TempDir.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

namespace {
std::vector<std::string> ModuleNames(const CPackage* package) {
    std::vector<std::string> names;
    for (int i = 0; i < package->GetModuleCount(); ++i)
        names.push_back(package->GetModule(i)->GetName());
    return names;
}

int FunctionIndex(const CModule* module, const std::string& name) {
    for (int i = 0; i < module->GetFunctionCount(); ++i)
        if (module->GetFunction(i)->Name == name)
            return i;
    return -1;
}

std::string Switches() {
    PyObject* result = TestHost()->CallFunction(TestScript("PythonTrack.py"), "Switches", nullptr);
    std::string text = result != nullptr ? PyUnicode_AsUTF8(result) : "";
    Py_XDECREF(result);
    return text;
}

void CallOuter() {
    Py_XDECREF(TestHost()->CallFunctionAndRelease(TestScript("Traced.py"), "Outer", nullptr));
}
} // namespace

TEST(PyTraceManager, TraceModesAndCoverageOverAScriptTree) {
    TestHost();
    WriteCoverageScript();
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    std::vector<std::string> errors;
    manager->SetErrorHandler([&](const std::string& text, int level) {
        errors.push_back(std::to_string(level) + ":" + text);
    });

    // The scan: files of the extension in any case, folders but ".svn" and ".settings".
    TempDir plain;
    for (const char* file :
         {"a.py", "B.PY", "c.pyx", "noext", "d.txt", ".svn/e.py", ".Settings/f.py", "sub/g.py"})
        plain.Write(file, "x = 1\n");
    CPackage* first = manager->LoadDir(plain.Path());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ModuleNames(first), (std::vector<std::string>{"B.PY", "a.py"}));
    ASSERT_EQ(first->GetPackageCount(), 1);
    EXPECT_EQ(first->GetPackage(0)->GetName(), "sub");
    EXPECT_EQ(ModuleNames(first->GetPackage(0)), std::vector<std::string>{"g.py"});
    EXPECT_EQ(manager->LoadDir(plain.Path() + "/"), nullptr); // loaded already
    EXPECT_EQ(manager->LoadDir(plain.Path() + "/none"), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"1:非法文件夹：" + plain.Path() + "/none,无法打开！"});
    EXPECT_EQ(first->GetCaption(), plain.Path().substr(plain.Path().find_last_of('/') + 1) + "  (0.00%)");

    // The fixture scripts as the second root: its coverage script serves from now on.
    CPackage* root = manager->LoadDir(TestScriptRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(manager->GetScriptPath(), TestScriptRoot() + "/PythonTrack.py");
    CModule* traced = FindModule(root, "Traced.py");
    ASSERT_NE(traced, nullptr);
    ASSERT_TRUE(manager->SetCurModule(traced));
    EXPECT_FALSE(manager->SetCurModule(traced)); // current already
    ASSERT_EQ(traced->GetFunctionCount(), 2);
    EXPECT_EQ(traced->GetFunction(0)->Name, "Inner"); // sorted on first display
    const int inner = FunctionIndex(traced, "Inner");

    // One function on: the file is traced by function; off again: not traced.
    manager->SwitchFunTraceState(inner);
    EXPECT_EQ(traced->GetTraceMode(), tmFunction);
    EXPECT_EQ(manager->FindTraced("Traced.py"), traced);
    manager->SwitchFunTraceState(inner);
    EXPECT_EQ(traced->GetTraceMode(), tmNone);
    EXPECT_EQ(manager->GetTraceCount(), 0);
    EXPECT_EQ(Switches(), "Traced.py:Inner:1,Traced.py:Inner:0");

    // A file traced whole ignores function switches and tells the script nothing.
    manager->SetTraceMode(traced, tmFile);
    manager->SwitchFunTraceState(inner);
    EXPECT_EQ(traced->GetFunction(inner)->Traced, 0);
    EXPECT_EQ(Switches(), "Traced.py:Inner:1,Traced.py:Inner:0");

    // Traced whole: every line of Outer and Inner reaches the script (5 of 10 lines).
    manager->BeginTrace();
    CallOuter();
    traced->RefreshCoverage(2);
    EXPECT_EQ(traced->GetCaption(), "Traced.py  (50.00%)");
    EXPECT_DOUBLE_EQ(root->GetCoverage(), 50.0); // climbed to its folder
    EXPECT_EQ(traced->GetTotalLineCount(), 10);

    // A declined stop changes nothing; a stop clears the results and the first root's modes only.
    manager->StopTrace([] { return false; });
    EXPECT_TRUE(manager->IsTracing());
    manager->StopTrace([] { return true; });
    EXPECT_FALSE(manager->IsTracing());
    EXPECT_EQ(traced->GetTraceMode(), tmFile);

    // By function, with Inner alone: its call, line and return (2 of 10 lines).
    manager->SetTraceMode(traced, tmFunction);
    manager->SwitchFunTraceState(inner);
    manager->BeginTrace();
    CallOuter();
    traced->RefreshCoverage(0);
    EXPECT_EQ(traced->GetCaption(), "Traced.py  (20.00%)");
    manager->StopTrace([] { return true; });

    // Out of tracing: its traced functions are switched off in the script too.
    manager->SetNoneTraceMode(traced);
    EXPECT_EQ(traced->GetTraceMode(), tmNone);
    EXPECT_EQ(traced->GetFunction(inner)->Traced, 0);
    EXPECT_EQ(Switches(), "Traced.py:Inner:1,Traced.py:Inner:0,Traced.py:Inner:1,Traced.py:Inner:0");
    EXPECT_EQ(manager->GetTraceCount(), 0);
    EXPECT_EQ(errors.size(), 1u);
}

namespace {
std::string Reloaded() {
    PyObject* result = TestHost()->CallFunction(TestScript("PythonTrack.py"), "Reloaded", nullptr);
    std::string text = result != nullptr ? PyUnicode_AsUTF8(result) : "";
    Py_XDECREF(result);
    return text;
}
} // namespace

TEST(PyTraceManager, ReportsOfAFunctionAFileAndTheFirstRootAndTheirFiles) {
    TestHost();
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    std::vector<std::string> errors;
    manager->SetErrorHandler([&](const std::string& text, int level) {
        errors.push_back(std::to_string(level) + ":" + text);
    });
    CPackage* root = LoadTestScriptTree(manager);
    ASSERT_NE(root, nullptr);
    CModule* traced = FindModule(root, "Traced.py");
    ASSERT_NE(traced, nullptr);
    manager->SetCurModule(traced);
    const int inner = FunctionIndex(traced, "Inner");
    EXPECT_FALSE(manager->CanGetFunReport(inner));
    EXPECT_FALSE(manager->CanGetFileReport(traced));
    EXPECT_FALSE(manager->CanGetFileReport(root));

    manager->SetTraceMode(traced, tmFile);
    EXPECT_TRUE(manager->CanGetFunReport(inner));
    std::string text;
    manager->GetFunTraceReport(inner, text, 0);
    EXPECT_EQ(text, "Traced.py|Inner|1|0|");
    EXPECT_EQ(manager->GetReportModule(), traced);
    EXPECT_EQ(manager->GetReportMode(), rmFunction);
    manager->RefreshTraceReport(text, 1);
    EXPECT_EQ(text, "Traced.py|Inner|1|1|tobiel");
    // A file report only for saving leaves the shown report as it was.
    manager->GetFileTraceReport(traced, text, false, 1);
    EXPECT_EQ(text, "Traced.py||1|1|tobiel");
    EXPECT_EQ(manager->GetReportMode(), rmFunction);
    manager->GetFunTraceReport(99, text, 0);
    EXPECT_EQ(text, "Py文件：" + traced->GetFullPath() + "找不到函数：!");
    manager->GetTotalReport(text);
    EXPECT_EQ(text, manager->GetRoot(0)->GetFolderPath() + "||0|0|");

    // Report files live beside the script folder, below "TestReport".
    const std::string base = TestScriptRoot().substr(0, TestScriptRoot().find_last_of('/')) + "/TestReport/";
    EXPECT_EQ(manager->GetReportFilePath(traced, ""), base + "Traced.py_Report.txt");
    EXPECT_EQ(manager->GetReportFilePath(traced, "Outer"), base + "Traced.py!Outer_Report.txt");
    EXPECT_EQ(manager->GetReportRootDir(), base);

    // Saved reports go back to the script; one it rejects gives a warning and the rest go on.
    WriteText(base + "Traced.py_Report.txt", "file\n");
    WriteText(base + "Traced.py!Outer_Report.txt", "outer\n");
    manager->ReloadLastReport(traced);
    EXPECT_EQ(Reloaded(), "Traced.py_Report.txt:tobiel,Traced.py!Outer_Report.txt:tobiel");
    EXPECT_EQ(errors, std::vector<std::string>{"0:测试报告：" + base + "Traced.py!Outer_Report.txt， 未通过验证，报告内容已经被忽略！"});

    // Taken out of tracing, it is no longer the report module.
    manager->SetNoneTraceMode(traced);
    EXPECT_EQ(manager->GetReportModule(), nullptr);
    EXPECT_FALSE(manager->IsReportValid());
    manager->RefreshTraceReport(text, 0);
    EXPECT_EQ(text, "");
}
