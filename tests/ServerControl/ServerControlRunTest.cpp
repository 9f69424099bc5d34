/*
 * Runs the map server as a child process on sample install files and drives it through its Unix
 * control socket, as the map manager would. The first test points the settings table at a test
 * game server's port, then stops that listener so Start must keep retrying. It reopens the
 * listener once the retry message has shown for over half a second, waits for frames, sends Close
 * and checks the shutdown lines. The second test breaks the port cell so each Start ends in a
 * config error, and checks that a second Start is still accepted and that nothing starts. Each
 * stage moves forward only inside the output callback passed to server.Run.
 */
#include "GameLogic/Control/ControlChannel.h"
#include "GameLogic/Control/ControlDecoder.h"
#include "tests/GameServer/TestGameServer.h"
#include "tests/Server/ServerRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// Run parameters. The map name here matches the socket path, the log name and the save path
// checked below.
const std::vector<std::string> kParams = {"SampleMap_1", "1204", "0", "Script", "x"};

// Opens a stream socket to the control path, writes one encoded ControlMessage whose only set
// field is Number, and closes it. The result is true only when connect succeeds and the whole
// encoding goes out in one write.
bool SendControl(const std::string& path, uint32_t number) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-initialised and copying stops one byte short, so sun_path always ends in
    // a NUL; a path that is too long is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ControlMessage message;
    message.Number = number;
    const std::string bytes = ControlDecoder::Encode(message);
    // Because of the short-circuit, nothing is written when connect fails; the descriptor is
    // closed on both paths.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                    write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return ok;
}

// Counts occurrences that may overlap, because each search restarts one byte past the last match:
// "aa" in "aaa" counts 2.
size_t Count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}
} // namespace

// Stages: 0 sends Start once the socket exists, 1 waits out the retries and then opens the
// listener, 2 sends Close after frames, and 3 is done.
TEST(ServerControlRun, StartWaitsForTheGameServerThenFramesRunAndTheCloseMessageStopsTheServer) {
    TempDir dir;
    ServerInstall server(dir.Path());
    for (const char* part :
         {"MapServerConfig.ini", "TickwellConfig.ini", "Script.ini", "ServerScript.ini", "Script", "Map"})
        server.CopySample(part);
    TestGameServer gameServer;
    // Listening once picks a free port. Stopping right away means the server finds nobody on that
    // port at first, and Listen(port) later reopens the same port.
    ASSERT_TRUE(gameServer.Listen());
    const uint16_t port = gameServer.Port();
    gameServer.Stop();
    std::ifstream sample(std::string(MAPSERVER_SAMPLE_DIR) + "/MapServerSetting.txt");
    std::stringstream settings;
    settings << sample.rdbuf();
    std::string table = settings.str();
    // The search includes both tabs so it matches a whole cell. The 7 passed to replace is the
    // length of "\t19001\t", so only that cell changes.
    const size_t portCell = table.find("\t19001\t");
    ASSERT_NE(portCell, std::string::npos);
    table.replace(portCell, 7, "\t" + std::to_string(port) + "\t");
    server.Write("MapServerSetting.txt", table);
    // The world second of every copy shows on standard output.
    server.Write("Script/GameWorldEvents.py", "import sys\n"
                                              "def GameWorldProcess(tick):\n"
                                              "    print('world second', flush=True)\n"
                                              "def InitGameWorld(tick): pass\n"
                                              "def InitNPC(tick): pass\n"
                                              "def InitPlayer(tick): pass\n"
                                              "def InitItem(tick): pass\n"
                                              "def ReloadQuests(now): pass\n");

    // The server creates this socket. Stage 0 tests for it on every callback until it appears.
    const std::string socketPath = dir.Path() + "/run/SampleMap_1.sock";
    int stage = 0;
    Clock::time_point connecting;
    std::string beforeListening;
    auto run = server.Run(
        kParams,
        [&](const std::string& text) {
            switch (stage) {
            case 0: // started up: the map manager presses Start
                if (fs::exists(socketPath) && SendControl(socketPath, cmStart))
                    stage = 1;
                break;
            case 1: // Start keeps trying while no GameServer listens
                // While the retry message is absent, connecting keeps moving to the current time,
                // so the 500 ms count starts from the last callback before the message first
                // shows.
                if (text.find("Connecting Game Server...") == std::string::npos) {
                    connecting = Clock::now();
                } else if (Clock::now() - connecting > std::chrono::milliseconds(500)) {
                    // Snapshot taken before the listener exists. It must not already contain the
                    // OK line, which proves the server kept trying instead of succeeding early.
                    beforeListening = text;
                    // If Listen fails, stage stays 1 and the next callback tries again.
                    if (gameServer.Listen(port))
                        stage = 2;
                }
                break;
            case 2: // connected, frames run: the map manager closes the process
                // Two "world second" lines show the script's GameWorldProcess ran at least twice,
                // so frames are running before Close is sent.
                if (gameServer.IsConnected() && Count(text, "world second") >= 2 &&
                    SendControl(socketPath, cmClose))
                    stage = 3;
                break;
            default:
                break;
            }
            // Returning false keeps the run going until the child exits or the 60000 limit passes.
            return false; // until the process ends
        },
        60000);
    // Standard output and the map's log file are joined, so each expected line may come from
    // either.
    const std::string log = run.Output + server.ReadLog("SampleMap_1");
    ASSERT_EQ(stage, 3) << log;
    EXPECT_TRUE(run.Exited) << log;
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(beforeListening.find("Connecting Game Server...OK!"), std::string::npos) << beforeListening;
    // The shutdown sequence, including a save with no players, must appear in full after Close.
    for (const char* line : {"Connecting Game Server...OK!", "Starting Threads...OK", "Refreshing GUI...OK",
                             "Start Saving Player Data To save/SampleMap_1_Save, count = 0",
                             "Saving Players OK!", "Server Stop OK!", "Thread FreeAll...", "Server Closed!"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_GE(Count(run.Output, "world second"), 2u);
}

// The port cell gets text that is not a number, so loading the settings fails on every Start.
TEST(ServerControlRun, ASettingsErrorEndsStartWithNothingStartedAndStartStaysEnabled) {
    TempDir dir;
    ServerInstall server(dir.Path());
    for (const char* part :
         {"MapServerConfig.ini", "TickwellConfig.ini", "Script.ini", "ServerScript.ini", "Script", "Map"})
        server.CopySample(part);
    std::ifstream sample(std::string(MAPSERVER_SAMPLE_DIR) + "/MapServerSetting.txt");
    std::stringstream settings;
    settings << sample.rdbuf();
    std::string table = settings.str();
    const size_t portCell = table.find("\t19001\t");
    ASSERT_NE(portCell, std::string::npos);
    table.replace(portCell, 7, "\tnoport\t");
    server.Write("MapServerSetting.txt", table);

    const std::string socketPath = dir.Path() + "/run/SampleMap_1.sock";
    int starts = 0;
    auto run = server.Run(
        kParams,
        [&](const std::string& text) {
            // Start is pressed again once the first one failed: a Start left disabled would ignore it.
            const size_t errors = Count(text, "Config error:");
            // starts equals errors only after each earlier Start has produced its error, so Start
            // is sent once at first and once after the first failure, two at most.
            if (fs::exists(socketPath) && static_cast<size_t>(starts) == errors && starts < 2 &&
                SendControl(socketPath, cmStart))
                ++starts;
            // Returning true after the second error ends the wait with the process still running,
            // which the Exited check below expects.
            return errors >= 2;
        },
        30000);
    const std::string log = run.Output + server.ReadLog("SampleMap_1");
    EXPECT_FALSE(run.Exited) << log;
    EXPECT_EQ(Count(log, "Config error:"), 2u) << log;
    // None of the startup steps that follow a good settings load may appear.
    for (const char* line : {"Connecting Game Server...OK!", "Starting Threads...", "world second"})
        EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
}
