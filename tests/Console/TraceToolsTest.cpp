// The trace window's tools over the trace model and a small script tree: which actions are enabled,
// the shown report's save, the save of every traced file with its total, and the demonstration calls.
#include "GameLogic/Console/TraceTools.h"
#include "GameLogic/PythonHost/PyTraceManager.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/CoverageScript.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool operator==(const TraceTools::ActionStates& a, const TraceTools::ActionStates& b) {
    return a.BeginTrace == b.BeginTrace && a.StopTrace == b.StopTrace && a.SaveReport == b.SaveReport &&
           a.TimedRefresh == b.TimedRefresh && a.SaveAll == b.SaveAll && a.TimedSaveAll == b.TimedSaveAll;
}
} // namespace

TEST(TraceTools, ReportsAreSavedToTheirFilesAndTheActionsFollowTheTraceState) {
    TestHost();
    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    std::vector<std::string> errors;
    manager->SetErrorHandler([&](const std::string& text, int level) {
        errors.push_back(std::to_string(level) + ":" + text);
    });
    CPackage* root = LoadTestScriptTree(manager);
    ASSERT_NE(root, nullptr);
    CModule* traced = FindModule(root, "Traced.py");
    CModule* inner = FindModule(root, "Inner.py");
    ASSERT_NE(traced, nullptr);
    ASSERT_NE(inner, nullptr);
    const std::string base = TestScriptRoot().substr(0, TestScriptRoot().find_last_of('/')) + "/TestReport";
    std::filesystem::remove_all(base);

    // Nothing traced: only "开始跟踪"; the timed save is switched off with its button.
    TraceTools::ActionStates idle;
    idle.BeginTrace = true;
    EXPECT_TRUE(TraceTools::UpdateActions(*manager) == idle);
    EXPECT_FALSE(TraceTools::SaveShownReport(*manager));
    TraceTools::SaveAllReports(*manager);
    // The total goes over the first root whatever is traced.
    EXPECT_EQ(ReadAll(base + "/TotalCoverage.txt"), manager->GetRoot(0)->GetFolderPath() + "||0|0|\r\n");

    // Two traced files: every file report is asked for saving and written, then the total.
    manager->SetTraceMode(traced, tmFile);
    manager->SetTraceMode(inner, tmFile);
    TraceTools::ActionStates tracedFiles = idle;
    tracedFiles.SaveAll = tracedFiles.TimedSaveAll = true;
    EXPECT_TRUE(TraceTools::UpdateActions(*manager) == tracedFiles);
    TraceTools::SaveAllReports(*manager);
    EXPECT_EQ(ReadAll(base + "/Traced.py_Report.txt"), "Traced.py||1|1|tobiel\r\n");
    EXPECT_EQ(ReadAll(base + "/sub/Inner.py_Report.txt"), "Inner.py||1|1|tobiel\r\n");
    EXPECT_EQ(ReadAll(base + "/TotalCoverage.txt"), manager->GetRoot(0)->GetFolderPath() + "||0|0|\r\n");
    // Saving every report leaves the shown one as it was.
    EXPECT_EQ(manager->GetReportModule(), nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // A shown file report, then a shown function report: each is asked again and saved to its file.
    std::string text;
    manager->GetFileTraceReport(traced, text, true, 0);
    TraceTools::ActionStates shown = tracedFiles;
    shown.SaveReport = shown.TimedRefresh = true;
    EXPECT_TRUE(TraceTools::UpdateActions(*manager) == shown);
    EXPECT_EQ(TraceTools::RefreshShownReport(*manager), "Traced.py||1|0|");
    std::filesystem::remove(base + "/Traced.py_Report.txt");
    EXPECT_TRUE(TraceTools::SaveShownReport(*manager));
    EXPECT_EQ(ReadAll(base + "/Traced.py_Report.txt"), "Traced.py||1|1|tobiel\r\n");
    manager->SetCurModule(traced);
    int outer = -1;
    for (int i = 0; i < traced->GetFunctionCount(); ++i)
        if (traced->GetFunction(i)->Name == "Outer")
            outer = i;
    ASSERT_GE(outer, 0);
    manager->GetFunTraceReport(outer, text, 0);
    EXPECT_TRUE(TraceTools::SaveShownReport(*manager));
    EXPECT_EQ(ReadAll(base + "/Traced.py!Outer_Report.txt"), "Traced.py|Outer|1|1|tobiel\r\n");

    // A report folder that cannot be made: each file is a warning, nothing is written, nothing fails.
    std::filesystem::remove_all(base);
    std::ofstream(base) << "in the way";
    TraceTools::SaveAllReports(*manager);
    EXPECT_FALSE(TraceTools::SaveShownReport(*manager));
    // The trace index is in file-name order.
    EXPECT_EQ(errors, (std::vector<std::string>{"0:获取" + inner->GetFullPath() + "报告路径为空",
                                                "0:获取" + traced->GetFullPath() + "报告路径为空"}));
    std::filesystem::remove(base);

    // Out of tracing, the report is no longer valid and the actions go back.
    manager->SetNoneTraceMode(traced);
    manager->SetNoneTraceMode(inner);
    EXPECT_TRUE(TraceTools::UpdateActions(*manager) == idle);
    EXPECT_EQ(TraceTools::RefreshShownReport(*manager), "");
}

TEST(TraceTools, DemonstrationButtonsCallTheDemoScript) {
    // The window's script folder is on the interpreter's search path, as the sample world's is.
    TestHost();
    std::filesystem::copy_file(std::string(MAPSERVER_SAMPLE_SCRIPT_DIR) + "/" + TraceTools::kDemoScript,
                               TestScript(TraceTools::kDemoScript),
                               std::filesystem::copy_options::overwrite_existing);
    struct Case {
        size_t Which;
        const char* Shown;
    } cases[] = {
        {1, "71"},                          // Calc(20, 3, 11)
        {2, "2"},                           // findchar of "T" in "PyTraceDemo"
        {3, "Calc = 71, findchar = 2"},     // CallOther
    };
    for (const Case& c : cases) {
        std::string shown;
        ASSERT_TRUE(TraceTools::CallDemo(TestScriptRoot(), c.Which, shown)) << c.Which;
        EXPECT_EQ(shown, c.Shown);
    }
    std::string table;
    ASSERT_TRUE(TraceTools::CallDemo(TestScriptRoot(), 0, table));
    EXPECT_EQ(table.substr(0, 19), "1*1=1\n1*2=2 2*2=4\n1");
    EXPECT_EQ(table.substr(table.size() - 6), "9*9=81");
    std::string untouched = "before";
    EXPECT_FALSE(TraceTools::CallDemo(TestScriptRoot(), 4, untouched));
    EXPECT_EQ(untouched, "before");
}

TEST(TraceTools, TheScriptFolderComesFromTheManagerSettingsOrBesideTheExecutable) {
    TempDir exe;
    EXPECT_EQ(TraceTools::ScriptFolder(exe.Path()), exe.Path() + "/Script");
    exe.Write("MapServerManager.ini", "[MapManager]\nedtScriptPath=D:\\game\\Script\\\n");
    EXPECT_EQ(TraceTools::ScriptFolder(exe.Path()), "D:/game/Script/");
    exe.Write("MapServerManager.ini", "[MapManager]\nedtScriptPath=\n");
    EXPECT_EQ(TraceTools::ScriptFolder(exe.Path()), exe.Path() + "/Script");
}

// A script missing at its first call is looked up again after a reload, not on every call; and
// Stop stops the trace even when the coverage script cannot clear its results.
TEST(TraceTools, AMissingScriptIsFoundAfterAReloadAndStopAlwaysStops) {
    CPythonScriptEx* host = TestHost();
    const std::string late = TestScript("LateCoverage.py");
    std::filesystem::remove(late);
    PyObject* result = host->CallFunctionAndRelease(late, "Answer", nullptr);
    EXPECT_EQ(result, nullptr);
    WriteText(late, "def Answer():\n    return 42\n");
    // Added, but no load has run since: still missing, without an import on every call.
    result = host->CallFunctionAndRelease(late, "Answer", nullptr);
    EXPECT_EQ(result, nullptr);
    // Any load (the scripts reloaded) makes the next call look again.
    ASSERT_TRUE(host->LoadFromFile(TestScript("Traced.py")));
    result = host->CallFunctionAndRelease(late, "Answer", nullptr);
    ASSERT_NE(result, nullptr) << (host->GetMessages().empty() ? "" : host->GetMessages().back());
    EXPECT_EQ(PyLong_AsLong(result), 42);
    Py_DECREF(result);

    CPyTraceManager* manager = CPyTraceManager::GetInstance();
    ASSERT_NE(LoadTestScriptTree(manager), nullptr);
    const std::string coverage = TestScript("PythonTrack.py");
    ASSERT_TRUE(host->LoadFromFile(coverage));
    // The coverage script loses its "Clear": Stop stops all the same.
    WriteText(coverage, "def DoTrack(file, function, line, value):\n    pass\n");
    ASSERT_TRUE(host->LoadFromFile(coverage));
    manager->BeginTrace();
    ASSERT_TRUE(manager->IsTracing());
    manager->StopTrace([] { return true; });
    EXPECT_FALSE(manager->IsTracing());
    WriteCoverageScript();
    host->LoadFromFile(coverage);
}
