// Script tracking for the test report: the track list from its file, captured trace lines of
// tracked files handed to the coverage script, and the report it gives back.
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "tests/PythonHost/CoverageScript.h"
#include "tests/PythonHost/HostTestSupport.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> TrackNames(CPythonScriptEx* host) {
    std::vector<std::string> names;
    for (int i = 0; i < host->GetTrackFileCount(); ++i) {
        const tagPyTrackInfo* info = host->GetTrackFileAt(i);
        names.push_back(info->PyFileName + ":" + std::to_string(info->IsTrack));
    }
    return names;
}

class PythonTrack : public ::testing::Test {
protected:
    void SetUp() override {
        m_Host = TestHost();
        WriteCoverageScript();
    }
    void TearDown() override { m_Host->EnableTrack(false); }

    std::string Config(const std::string& content) {
        const std::string path = TestScriptRoot() + "/../TrackPyFile.txt";
        WriteText(path, content);
        return path;
    }

    CPythonScriptEx* m_Host = nullptr;
};
} // namespace

TEST_F(PythonTrack, TheTrackListIsReadLineByLine) {
    LogCapture log;
    const std::string path = Config(" Traced.py , 1 \r\nOther.py,0\r\nNoComma.py\r\nBad.py,x\r\n");
    EXPECT_TRUE(m_Host->LoadTrackCfg(path));
    EXPECT_EQ(TrackNames(m_Host), (std::vector<std::string>{"Traced.py:1", "Other.py:0", "Bad.py:0"}));
    EXPECT_EQ(log.Count("Error in LoadTrackCfg:[file]" + path + "[line]3 NoComma.py"), 1);
    EXPECT_EQ(log.Count("Error in LoadTrackCfg"), 1);

    // A name given twice in any case stops the reading there.
    EXPECT_FALSE(m_Host->LoadTrackCfg(Config("A.py,1\nB.py,1\nC.py,1\nD.py,1\nb.PY,0\nE.py,1\n")));
    EXPECT_EQ(m_Host->GetTrackFileCount(), 4);

    EXPECT_FALSE(m_Host->LoadTrackCfg(TestScriptRoot() + "/NoSuchTrack.txt"));
    EXPECT_EQ(m_Host->GetTrackFileCount(), 4);
    EXPECT_EQ(log.Count("Error in CPythonScriptEx::LoadTrackCfg:file "), 1);
}

TEST_F(PythonTrack, FilesAreAddedWhenTheCoverageScriptFindsThemAndRemovedByName) {
    ASSERT_TRUE(m_Host->LoadTrackCfg(Config("")));
    LogCapture log;
    EXPECT_TRUE(m_Host->AddTrackFile("/any/folder/Events.py", 1));
    EXPECT_FALSE(m_Host->AddTrackFile("EVENTS.PY", 0)); // already listed
    EXPECT_FALSE(m_Host->AddTrackFile("Missing.py", 1));
    EXPECT_EQ(log.Count("CPythonScriptEx::AddTrackFile:File[Missing.py] not found!"), 1);
    EXPECT_FALSE(m_Host->AddTrackFile("", 1));
    EXPECT_EQ(TrackNames(m_Host), std::vector<std::string>{"Events.py:1"});
    EXPECT_EQ(m_Host->GetTrackFileAt(0)->Key, "events.py");

    EXPECT_FALSE(m_Host->RemoveTrackFile("  "));
    EXPECT_TRUE(m_Host->RemoveTrackFile("other/events.PY"));
    EXPECT_FALSE(m_Host->RemoveTrackFile("Events.py"));
    EXPECT_EQ(m_Host->GetTrackFileCount(), 0);
}

TEST_F(PythonTrack, TheReportCoversTheCapturedLinesOfTrackedFilesOnly) {
    ASSERT_TRUE(m_Host->LoadTrackCfg(Config("traced.PY,1\nListed.py,0\n")));
    WriteText(TestScript("Listed.py"), "def Go():\n    return 1\n");
    m_Host->LoadFromFile(TestScript("Traced.py"));
    m_Host->LoadFromFile(TestScript("Listed.py"));
    m_Host->EnableTrack(true);
    m_Host->StartTrace();
    Py_XDECREF(m_Host->CallFunctionAndRelease(TestScript("Traced.py"), "Outer", nullptr));
    Py_XDECREF(m_Host->CallFunctionAndRelease(TestScript("Listed.py"), "Go", nullptr));
    m_Host->StopTrace();

    int traced = 0, listed = 0;
    for (const std::string& line : m_Host->GetCapturedLines()) {
        traced += line.rfind("[Traced.py,", 0) == 0;
        listed += line.rfind("[Listed.py,", 0) == 0;
    }
    ASSERT_GT(traced, 0);
    ASSERT_GT(listed, 0);

    LogCapture log;
    int processed = 0;
    m_Host->OnProcessMessages = [&] { ++processed; };
    EXPECT_EQ(m_Host->GetTestReport(), "report:Traced.py=" + std::to_string(traced));
    m_Host->OnProcessMessages = nullptr;
    EXPECT_EQ(processed, traced);
    // A listed file that is not tracked is logged as bad track info and not handed on.
    EXPECT_EQ(log.Count("CPythonScriptEx::GetTestReport x Bad Track Info:[Listed.py,"), listed);
    EXPECT_TRUE(m_Host->GetCapturedLines().empty());
    // The coverage script does not report on itself, and a report without lines only asks.
    EXPECT_EQ(m_Host->GetTestReport(), "report:");

    // Tracking off: trace lines go to the log and nothing is captured.
    m_Host->EnableTrack(false);
    log.Reset();
    m_Host->StartTrace();
    Py_XDECREF(m_Host->CallFunctionAndRelease(TestScript("Traced.py"), "Outer", nullptr));
    m_Host->StopTrace();
    EXPECT_TRUE(m_Host->GetCapturedLines().empty());
    EXPECT_GT(log.Count("[Traced.py, #4](Outer) PyTrace_CALL"), 0);
}
