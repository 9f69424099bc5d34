/*
 * Launches the map server through ServerHarness and checks how start-up treats its parameters and
 * configuration. It covers the waiting text with too few parameters, the reporter probe's
 * immediate exit, the sample world's log and backup folder, and the exit codes for
 * registration-file and pack-configuration errors. It also checks that a second process of the
 * same name is refused and that an unwritable log folder is reported. Every case builds a fresh
 * harness, so nothing carries from one case to the next, and each waits for text or exit before it
 * inspects files and logs.
 */
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

TEST(Startup, FewerThanFiveParametersShowTheTextStartNothingAndTheWindowJustCloses) {
    // An empty list and a four-parameter list both fall short of five parameters, so both must
    // take the same waiting path.
    for (const auto& params : {std::vector<std::string>{}, std::vector<std::string>{"SampleMap_1", "1", "0", "Script"}}) {
        ServerHarness server;
        ASSERT_TRUE(server.Launch(params));
        ASSERT_TRUE(server.WaitForText("Start Me By MapManager Plz! :)")) << server.Output();
        EXPECT_TRUE(server.IsRunning()); // the window stays open
        EXPECT_FALSE(fs::exists(server.Folder() + "/ServerLog")); // not even the logger was loaded
        EXPECT_FALSE(fs::exists(server.Folder() + "/ServerRealTimeBackup"));
        // Closing a window that never started anything just closes it.
        server.Signal(SIGTERM);
        EXPECT_EQ(server.WaitExit(), 0) << server.Output();
    }
}

TEST(Startup, ReporterProbeAnswersAtOnce) {
    // Both spellings must give the same answer. Exiting 0 with no ServerLog shows the probe
    // answers before the logger is set up.
    for (const char* probe : {"-CheckEurekaActive", "-checkeurekaactive"}) {
        ServerHarness server;
        ASSERT_TRUE(server.Launch({probe}));
        EXPECT_EQ(server.WaitExit(), 0) << probe;
        EXPECT_FALSE(fs::exists(server.Folder() + "/ServerLog"));
    }
}

TEST(Startup, SampleWorldStartsAndWaitsForStart) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    const std::string log = server.Log();
    // The three version numbers are matched as one line, so their order and separators are part of
    // the check.
    EXPECT_NE(log.find("VERSION_NO:153518004, SERVER_DATA_VERSION_NO:60, GAMESERVER_DATA_VERSION_NO:94"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Map Init MapID = 1001"), std::string::npos) << log;
    EXPECT_EQ(log.find("No MapID !"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(server.Folder() + "/ServerRealTimeBackup/MapServer"));
    EXPECT_FALSE(server.GameServer().IsConnected()); // nothing connects before Start
}

TEST(Startup, RegistrationFilesFromTheCommandLineOnlyWithSevenParameters) {
    struct Case {
        std::vector<std::string> extra;
        const char* warned; // path named by the warning, or nullptr for none
    };
    // With the default five parameters, one extra makes six and no warning appears even though
    // Missing.ini does not exist. Two extras make seven, and then the first missing name is
    // warned. In the third case it is the second name that is warned.
    const Case cases[] = {
        {{"Missing.ini"}, nullptr},
        {{"Missing.ini", "ServerScript.ini"}, "Missing.ini"},
        {{"Script.ini", "NoServer.ini"}, "NoServer.ini"},
    };
    for (const Case& c : cases) {
        ServerHarness server;
        // Without its settings row the server ends right after reading the registration files.
        server.Write("MapServerSetting.txt", "ServerName\tedt_ip\nOtherMap_1\t127.0.0.1\n");
        ASSERT_TRUE(server.Launch(server.Params(c.extra)));
        // Exit 255 comes from the missing settings row. That happens after the registration files
        // are read, so any warning is already in the log.
        EXPECT_EQ(server.WaitExit(), 255) << server.OutputAndLog();
        const std::string log = server.Log();
        if (c.warned) {
            // The warned path is the server folder joined with the given name, so names from the
            // command line are resolved against that folder.
            EXPECT_NE(log.find("Can't find script config file:" + server.Folder() + "/" + c.warned), std::string::npos)
                << log;
        } else {
            EXPECT_EQ(log.find("Can't find script config file:"), std::string::npos) << log;
        }
    }
}

// Pack types past what a saved item can name, or a negative count, are refused like a bad total.
TEST(Startup, ABadPackConfigurationExits1) {
    const struct {
        const char* Ini;
        const char* Line;
    } rows[] = {
        {"[RolePackConfig]\nPackTypeCnt=0\n", " PackTypeCnt ==0 ,Please Check the Config for PackCount"},
        {"[RolePackConfig]\nPackTypeCnt=2\nPackCnt00=2000\nPackCnt01=1\n", "PackTotalCount > Def_PackTotalMaxCount"},
        {"[RolePackConfig]\nPackTypeCnt=257\n", "PackTypeCnt = 257 is outside 1 to 256"},
        {"[RolePackConfig]\nPackTypeCnt=2147483647\n", "PackTypeCnt = 2147483647 is outside 1 to 256"},
        {"[RolePackConfig]\nPackTypeCnt=-1\n", "PackTypeCnt = -1 is outside 1 to 256"},
        {"[RolePackConfig]\nPackTypeCnt=2\nPackCnt00=-3000\nPackCnt01=4000\n", "PackCnt00 = -3000 is below 0"},
    };
    // The second row totals 2000 + 1 = 2001, which trips the total check. In the last row, -3000 +
    // 4000 = 1000 would pass as a total, so the negative count is refused by its own check.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Ini);
        ServerHarness server;
        server.Write("MapServerConfig.ini", row.Ini);
        ASSERT_TRUE(server.Launch());
        EXPECT_EQ(server.WaitExit(), 1) << server.OutputAndLog();
        // The message may land on standard output or in the log, so both are searched together.
        EXPECT_NE(server.OutputAndLog().find(std::string("GameWorldManager::InitPackConfig() ") + row.Line),
                  std::string::npos)
            << server.OutputAndLog();
    }
}

TEST(Startup, ASecondServerOfTheSameNameIsRefusedAndTheFirstStaysControllable) {
    ServerHarness server;
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    const std::string firstLog = server.Log();

    // The second process runs from the same folder with the same name.
    const std::string exe = server.Folder() + "/MapServer";
    // The second process gets the same folder, root and process name, plus enough parameters to
    // get past the five-parameter check. timeout bounds a hang, and 2>&1 captures standard error
    // into the text read below.
    const std::string command = "cd '" + server.Folder() + "' && QT_QPA_PLATFORM=offscreen MAPSERVER_ROOT='" +
                                server.Folder() + "' timeout 30 '" + exe + "' " + server.Process() + " 1204 0 Script x 2>&1";
    FILE* second = popen(command.c_str(), "r");
    ASSERT_NE(second, nullptr);
    std::string said;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, second))
        said += buffer;
    const int status = pclose(second);
    // If timeout has to stop the process, timeout exits with 124, so only a real exit with status
    // 1 passes.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    EXPECT_NE(said.find(server.Process() + " is already running"), std::string::npos) << said;
    EXPECT_EQ(server.Log(), firstLog); // the second wrote nothing into the first's log

    // A clean close after the refusal shows the first server still answers control commands.
    ASSERT_TRUE(server.Control("close"));
    EXPECT_EQ(server.WaitExit(), 0) << server.OutputAndLog();
}

TEST(Startup, AnUnwritableLogFolderIsSaidOnStandardError) {
    ServerHarness server;
    // A plain file named ServerLog takes the place of the log folder, so the folder cannot be
    // created.
    server.Write("ServerLog", "a file where the log folder belongs");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForText("cannot be written")) << server.Output();
    // Exactly one report is expected, not one per attempted log line.
    EXPECT_EQ(CountText(server.Output(), "cannot be written"), 1u) << server.Output();
}
