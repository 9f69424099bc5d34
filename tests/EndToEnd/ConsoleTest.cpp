// The console window of the running server, drawn by the offscreen platform: its players page
// lists the players that logged in, its NPC page the sample map's NPCs.
#include "tests/EndToEnd/PlayerLoginKit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <sys/stat.h>

namespace {
using namespace e2e;

// A drawn page's rows, each split into its cells.
std::vector<std::vector<std::string>> Rows(const std::string& page) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}
} // namespace

TEST(Console, ThePlayersPageListsTheLoggedInPlayers) {
    ServerHarness server;
    // The window leaves what its players page draws, and its picture, in the run folder.
    setenv("MAPSERVER_CONSOLE_SNAPSHOT", server.Folder().c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    unsetenv("MAPSERVER_CONSOLE_SNAPSHOT");
    const int ann = LogIn(server, 7, 0x1234, SavedBody(501, "Ann"));
    const int bob = LogIn(server, 8, 0x1235, SavedBody(502, "Bob", std::string(), 11));
    ASSERT_GE(ann, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();

    const std::string pagePath = server.Folder() + "/console-players.txt";
    ASSERT_TRUE(server.WaitUntil(
        [&] {
            const std::string page = ReadFile(pagePath);
            return !RowOf(page, "Ann").empty() && !RowOf(page, "Bob").empty();
        },
        ServerHarness::Ms(30000)))
        << ReadFile(pagePath);
    // Pool index, name, id, account, level and IP, then its link and position.
    const std::string row = RowOf(ReadFile(pagePath), "Ann");
    EXPECT_EQ(row.rfind(std::to_string(ann) + "\tAnn\t501\tacc501\t37\t10.0.0.7\t", 0), 0u) << row;
    EXPECT_NE(row.find("\t(10,12)\t"), std::string::npos) << row;
    EXPECT_NE(RowOf(ReadFile(pagePath), "Bob").find("\t(11,12)\t"), std::string::npos);

    // The picked copy's NPCs: map 1001's wolf point brings up three wolves (ids 1 to 3), which patrol.
    const std::string npcPath = server.Folder() + "/console-npcs.txt";
    ASSERT_TRUE(
        server.WaitUntil([&] { return Rows(ReadFile(npcPath)).size() == 3; }, ServerHarness::Ms(30000)))
        << ReadFile(npcPath);
    const std::vector<std::vector<std::string>> npcs = Rows(ReadFile(npcPath));
    for (size_t i = 0; i < npcs.size(); ++i) {
        ASSERT_GE(npcs[i].size(), 5u) << i;
        EXPECT_EQ(npcs[i][0], std::to_string(i) + "(" + std::to_string(i + 1) + ")");
        EXPECT_EQ(npcs[i][1], "5001");
        EXPECT_EQ(npcs[i][2], "Forest Wolf");
        int x = -1, y = -1;
        EXPECT_EQ(std::sscanf(npcs[i][3].c_str(), "(%d, %d)", &x, &y), 2) << npcs[i][3];
        EXPECT_EQ(npcs[i][4], "1"); // alive
    }

    struct stat picture {};
    EXPECT_EQ(stat((server.Folder() + "/console.png").c_str(), &picture), 0);
    EXPECT_GT(picture.st_size, 0);
}

// The debug page's "TestEurekaLog" raises a test exception and reports it (its log line with the
// call stack, its box); the server goes on with its players and takes the next login.
TEST(Console, TheTestExceptionIsReportedAndTheServerGoesOn) {
    ServerHarness server;
    setenv("MAPSERVER_CONSOLE_SNAPSHOT", server.Folder().c_str(), 1);
    setenv("MAPSERVER_CONSOLE_CLICK", "TestEurekaLog", 1);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    unsetenv("MAPSERVER_CONSOLE_SNAPSHOT");
    unsetenv("MAPSERVER_CONSOLE_CLICK");
    ASSERT_GE(LogIn(server, 7, 0x1234, SavedBody(501, "Ann")), 0) << server.Log();

    ASSERT_TRUE(server.WaitForText("Test exception: TestEurekaLog\r\nCall stack:", ServerHarness::Ms(30000)))
        << server.OutputAndLog();
    EXPECT_TRUE(server.IsRunning()) << server.OutputAndLog();
    EXPECT_EQ(server.Count("unhandled exception"), 0u) << server.OutputAndLog();
    // The box, drawn offscreen as a line of its own beside the report.
    EXPECT_TRUE(server.WaitForCount("Test exception: TestEurekaLog", 2)) << server.OutputAndLog();

    ASSERT_GE(LogIn(server, 8, 0x1235, SavedBody(502, "Bob", std::string(), 11)), 0) << server.OutputAndLog();
    const std::string pagePath = server.Folder() + "/console-players.txt";
    EXPECT_TRUE(server.WaitUntil(
        [&] {
            const std::string page = ReadFile(pagePath);
            return !RowOf(page, "Ann").empty() && !RowOf(page, "Bob").empty();
        },
        ServerHarness::Ms(30000)))
        << ReadFile(pagePath);
    EXPECT_TRUE(server.IsRunning());
}

// The client script list shows each entry's last run text ("处理信息", "<count> = <queue>") whole, as
// it does the caption and the total time: its column grows to its texts.
TEST(Console, TheScriptListShowsTheLastRunTextWhole) {
    ServerHarness server;
    setenv("MAPSERVER_CONSOLE_SNAPSHOT", server.Folder().c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    unsetenv("MAPSERVER_CONSOLE_SNAPSHOT");
    ASSERT_GE(LogIn(server, 7, 0x1234, SavedBody(501, "Ann")), 0) << server.Log();

    // Column 3 is the last run text; an entry that ran has one.
    const std::string pagePath = server.Folder() + "/console-scripts.txt";
    auto ranRows = [&] {
        std::vector<std::vector<std::string>> ran;
        for (const std::vector<std::string>& row : Rows(ReadFile(pagePath)))
            if (row.size() > 3 && row[3].find(" = ") != std::string::npos)
                ran.push_back(row);
        return ran;
    };
    ASSERT_TRUE(server.WaitUntil([&] { return !ranRows().empty(); }, ServerHarness::Ms(30000)))
        << ReadFile(pagePath);
    for (const std::vector<std::string>& row : ranRows()) {
        EXPECT_EQ(row[3].rfind("<cut>", 0), std::string::npos) << row[0] << ": " << row[3];
        EXPECT_EQ(row[0].rfind("<cut>", 0), std::string::npos) << row[0];
    }
}
