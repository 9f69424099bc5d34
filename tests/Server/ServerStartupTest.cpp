/*
 * Starts the real map server from a copy of the sample world and checks how it reacts to its
 * parameters and configuration. Each test gets a fresh temporary folder holding the installed
 * server, the sample settings, the configs and registration files, and the script and map folders.
 * A test may overwrite one of those files before it runs the server. It then judges the exit code,
 * the output together with the SampleMap_1 log, and which folders appear.
 */
#include "tests/Server/ServerRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Five parameters is the smallest count that starts the server; SampleMap_1 is also the name of
// the log file that Log reads.
const std::vector<std::string> kFullParams = {"SampleMap_1", "1204", "0", "Script", "x"};

// The sample world, installed beside the executable, with the test's changes on top.
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        m_Server = std::make_unique<ServerInstall>(m_Dir.Path());
        for (const char* part : {"MapServerSetting.txt", "MapServerConfig.ini", "TickwellConfig.ini", "Script.ini",
                                 "ServerScript.ini", "Script", "Map"})
            m_Server->CopySample(part);
    }
    // Output and log file are joined because a message may land in either one.
    std::string Log(const ServerInstall::Result& run) { return run.Output + m_Server->ReadLog("SampleMap_1"); }

    TempDir m_Dir;
    std::unique_ptr<ServerInstall> m_Server;
};
} // namespace

TEST_F(Startup, FewerThanFiveParametersShowTheTextAndStartNothing) {
    // With zero or four parameters the server prints the hint and keeps running, so the run ends
    // on the text match and the server is then killed.
    for (const auto& params : {std::vector<std::string>{}, std::vector<std::string>{"SampleMap_1", "1", "0", "Script"}}) {
        auto run = m_Server->Run(params, "Start Me By MapManager Plz! :)", 20000);
        EXPECT_FALSE(run.Exited) << run.Output; // the window stays open
        EXPECT_NE(run.Output.find("Start Me By MapManager Plz! :)"), std::string::npos) << run.Output;
        EXPECT_FALSE(fs::exists(m_Dir.Path() + "/ServerLog")); // not even the logger was loaded
        EXPECT_FALSE(fs::exists(m_Dir.Path() + "/ServerRealTimeBackup"));
    }
}

TEST_F(Startup, ReporterProbeAnswersAtOnce) {
    for (const char* probe : {"-CheckEurekaActive", "-checkeurekaactive"}) {
        // In either case of letters, the probe exits with code 0 before any log folder is made.
        auto run = m_Server->Run({probe});
        EXPECT_TRUE(run.Exited) << run.Output;
        EXPECT_EQ(run.ExitCode, 0) << probe;
        EXPECT_FALSE(fs::exists(m_Dir.Path() + "/ServerLog"));
    }
}

TEST_F(Startup, SampleWorldStartsAndWaitsForStart) {
    // The backup folder is made late in the start-up, after the map.
    std::string backup = m_Dir.Path() + "/ServerRealTimeBackup/MapServer";
    // The run stops as soon as the backup folder exists; the server must still be running at that
    // point.
    auto run = m_Server->Run(
        kFullParams, [&backup](const std::string&) { return fs::is_directory(backup); }, 30000);
    std::string log = Log(run);
    EXPECT_FALSE(run.Exited) << log;
    EXPECT_NE(log.find("VERSION_NO:153518004, SERVER_DATA_VERSION_NO:60, GAMESERVER_DATA_VERSION_NO:94"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Map Init MapID = 1001"), std::string::npos) << log;
    // The log must name map 1001 and never report a missing map ID.
    EXPECT_EQ(log.find("No MapID !"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(backup));
}

TEST_F(Startup, RegistrationFilesFromTheCommandLineOnlyWithSevenParameters) {
    struct Case {
        std::vector<std::string> extra;
        const char* warned; // path named by the warning, or nullptr for none
    };
    std::string dir = m_Dir.Path();
    // Without its settings row the server ends right after reading the registration files.
    m_Server->Write("MapServerSetting.txt", "ServerName\tedt_ip\nOtherMap_1\t127.0.0.1\n");
    // With six parameters neither file is read and nothing is warned. With seven, each missing
    // file is warned about by its full path in the server folder. Every run exits with 255 because
    // of the rewritten settings table.
    const Case cases[] = {
        {{"Missing.ini"}, nullptr},
        {{"Missing.ini", "ServerScript.ini"}, "Missing.ini"},
        {{"Script.ini", "NoServer.ini"}, "NoServer.ini"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> params = kFullParams;
        params.insert(params.end(), c.extra.begin(), c.extra.end());
        fs::remove_all(dir + "/ServerLog");
        auto run = m_Server->Run(params);
        std::string log = Log(run);
        EXPECT_EQ(run.ExitCode, 255) << log;
        if (c.warned) {
            EXPECT_NE(log.find("Can't find script config file:" + dir + "/" + c.warned), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("Can't find script config file:"), std::string::npos) << log;
        }
    }
}

TEST_F(Startup, ASettingsTableWithoutThisRowExits255) {
    // A settings table that has no SampleMap_1 row makes the server exit on its own with code 255.
    m_Server->Write("MapServerSetting.txt", "ServerName\tedt_ip\nOtherMap_1\t127.0.0.1\n");
    auto run = m_Server->Run(kFullParams);
    EXPECT_TRUE(run.Exited) << Log(run);
    EXPECT_EQ(run.ExitCode, 255) << Log(run);
}

TEST_F(Startup, ABadPackConfigurationExits1) {
    // Both pack configurations, one with a count of zero and one with these pack counts, must make
    // the server exit with code 1.
    for (const char* ini : {"[RolePackConfig]\nPackTypeCnt=0\n", "[RolePackConfig]\nPackTypeCnt=2\nPackCnt00=2000\nPackCnt01=1\n"}) {
        m_Server->Write("MapServerConfig.ini", ini);
        auto run = m_Server->Run(kFullParams);
        EXPECT_TRUE(run.Exited) << Log(run);
        EXPECT_EQ(run.ExitCode, 1) << ini << Log(run);
    }
}
