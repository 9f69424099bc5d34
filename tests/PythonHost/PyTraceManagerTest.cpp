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

CModule* FindModule(CPackage* package, const std::string& name) {
    for (int i = 0; i < package->GetModuleCount(); ++i)
        if (package->GetModule(i)->GetName() == name)
            return package->GetModule(i);
    return nullptr;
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
