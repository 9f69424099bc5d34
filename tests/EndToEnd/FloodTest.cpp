// What a broken or hostile GameServer can send the running server: a flood of one bad system packet
// costs about what its refusal costs and leaves a short log; a burst of large frames leaves no
// lasting memory behind.
#include "ShareDefine/SanitizerBuild.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using Ms = std::chrono::milliseconds;
using namespace e2e;

namespace {
constexpr uint8_t kKindSystem = 0;
constexpr uint8_t kKindHeartbeat = 7;

// Resident memory of the process in KiB (0 when it cannot be read); "VmRSS" or the peak, "VmHWM".
long MemoryKiB(pid_t pid, const std::string& field = "VmRSS") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

size_t Lines(const std::string& text) { return CountText(text, "\n"); }

// The sum of the numbers that stand between head and tail in the text's lines.
size_t SumOfCounts(const std::string& text, const std::string& head, const std::string& tail) {
    size_t sum = 0;
    for (size_t at = text.find(tail); at != std::string::npos; at = text.find(tail, at + 1)) {
        const size_t start = text.rfind(head, at);
        if (start != std::string::npos && text.rfind('\n', at) < start)
            sum += std::stoul(text.substr(start + head.size(), at - start - head.size()));
    }
    return sum;
}

TestEnvelope SystemPacket(const std::string& payload, uint8_t kind = kKindSystem) {
    TestEnvelope e;
    e.Kind = kind;
    e.Payload = payload;
    return e;
}
} // namespace

TEST(GameServerFlood, OneBadPacketByTheThousandAndABurstOfLargeFramesLeaveTheServerAsItWas) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));

    // 5,000 crash-data updates the map server has no use for: each is an error line of one text.
    const size_t sizeBefore = server.Log().size();
    const std::string bad = Bytes({81}) + std::string(15, '\x01');
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(server.GameServer().Send(SystemPacket(bad)));
    // The login behind them is answered; the whole flood left a few hundred lines at most.
    ASSERT_GE(LogIn(server, 1, 0x11, SavedBody(701, "Ann")), 0) << server.Log().substr(0, 20000);
    // (On a slow machine the flood may straddle the end of a minute: twice the lines, two stacks.)
    const std::string flood = server.Log().substr(sizeBefore);
    EXPECT_LT(Lines(flood), 300u);
    const size_t written = CountText(flood, "\tDbSaveServer is not oepn");
    EXPECT_TRUE(written == 20 || written == 40) << written;
    const size_t stacks = CountText(flood, "Recent Call Stack");
    EXPECT_TRUE(stacks == 1 || stacks == 2) << stacks;

    // A burst of 1 MiB heartbeats in one write, which the server ignores, then a packet that shows
    // they were all taken: the resident memory comes back near where it was.
    const long before = MemoryKiB(server.Pid());
    ASSERT_GT(before, 0);
    ASSERT_TRUE(server.GameServer().SendBurst(
        std::vector<TestEnvelope>(300, SystemPacket(std::string(1 << 20, '\x07'), kKindHeartbeat))));
    ASSERT_TRUE(server.GameServer().Send(SystemPacket(Bytes({239}) + std::string(15, '\0'))));
    ASSERT_TRUE(server.WaitForText("system packet type 239 for no player", Ms(120000))) << server.Log();
    long after = 0;
#if defined(MAPSERVER_ASAN)
    // AddressSanitizer keeps freed memory in its quarantine: the resident size says nothing there.
    constexpr bool kResidentSizeTells = false;
#else
    constexpr bool kResidentSizeTells = true;
#endif
    EXPECT_TRUE(!kResidentSizeTells || server.WaitUntil(
        [&] {
            after = MemoryKiB(server.Pid());
            return after <= before + 50 * 1024;
        },
        Ms(60000)))
        << "resident " << before << " KiB before the burst, " << after << " KiB after";
    std::cout << "[ memory  ] resident before the burst " << before << " KiB, peak "
              << MemoryKiB(server.Pid(), "VmHWM") << " KiB, after " << after << " KiB" << std::endl;

    // The repeats are said: the hook's when the controllers stop, the logger's when it goes.
    // Every one of the 5,000 is accounted for.
    ASSERT_TRUE(server.Control("stop"));
    ASSERT_TRUE(server.WaitForText("Server Stop OK!")) << server.Log();
    EXPECT_EQ(SumOfCounts(server.Log(), "Log error repeated ", " times, its call stack written once: DbSaveServer is not oepn") +
                  stacks,
              5000u)
        << server.Log().substr(sizeBefore);
    ASSERT_TRUE(server.Control("close"));
    ASSERT_TRUE(server.WaitExit().has_value());
    EXPECT_EQ(SumOfCounts(server.Log(), "Held back ", " more times in the last period (20 written): DbSaveServer is not oepn") +
                  written,
              5000u);
}

// The largest frames a GameServer sends, by the hundred: 150 heartbeats of 8 MiB, which the server
// ignores. Each round's memory comes back within 50 MB of where it stood, and so does the next
// round's: what one burst gave back is not kept for the next.
TEST(GameServerFlood, BurstsOfEightMiBFramesLeaveNoLastingMemory) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
#if defined(MAPSERVER_ASAN)
    // AddressSanitizer keeps freed memory in its quarantine: the resident size says nothing there,
    // and one round shows the frames pass.
    constexpr bool kResidentSizeTells = false;
    constexpr int kRounds = 1;
#else
    constexpr bool kResidentSizeTells = true;
    constexpr int kRounds = 2;
#endif
    constexpr long kSlackKiB = 50000000 / 1024;
    const TestEnvelope heartbeat = SystemPacket(std::string(8 << 20, '\x07'), kKindHeartbeat);
    const long before = MemoryKiB(server.Pid());
    ASSERT_GT(before, 0);
    for (int round = 1; round <= kRounds; ++round) {
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(server.GameServer().Send(heartbeat)) << "round " << round << ", frame " << i;
        // A packet behind them shows they were all taken.
        ASSERT_TRUE(server.GameServer().Send(SystemPacket(Bytes({239}) + std::string(15, '\0'))));
        ASSERT_TRUE(server.WaitForCount("system packet type 239 for no player", static_cast<size_t>(round),
                                        Ms(120000)))
            << server.Log();
        long after = 0;
        EXPECT_TRUE(!kResidentSizeTells || server.WaitUntil(
            [&] {
                after = MemoryKiB(server.Pid());
                return after <= before + kSlackKiB;
            },
            Ms(60000)))
            << "round " << round << ": resident " << before << " KiB before the bursts, " << after
            << " KiB after";
        std::cout << "[ memory  ] round " << round << ": resident before " << before << " KiB, peak "
                  << MemoryKiB(server.Pid(), "VmHWM") << " KiB, after " << after << " KiB" << std::endl;
    }
    ASSERT_TRUE(server.Control("close"));
    ASSERT_TRUE(server.WaitExit().has_value());
}

TEST(GameServerFlood, ABackupThatCannotBeWrittenIsTriedAgainOnAGrowingPause) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    // A folder where the backup file should be: every write of it fails, as on a full disk.
    const std::string backup = server.Folder() + "/ServerRealTimeBackup/MapServer/" + server.Process();
    std::filesystem::remove_all(backup);
    std::filesystem::create_directories(backup + "/in the way");
    ASSERT_GE(LogIn(server, 1, 0x11, SavedBody(702, "Bea")), 0) << server.Log();

    // The lost link asks for a backup: tried at once, after 1 s and after 2 s more, each failure said once.
    server.GameServer().DropConnection();
    ASSERT_TRUE(server.WaitForText("next try in 4000 ms")) << server.Log();
    const std::string log = server.Log();
    const size_t tries = CountText(log, "RealTimeBackup failed!Interval");
    EXPECT_GE(tries, 3u);
    EXPECT_LE(tries, 4u) << "a try every frame";
    EXPECT_EQ(CountText(log, "the backup request is kept: next try in"), tries);
    EXPECT_LT(log.find("next try in 1000 ms"), log.find("next try in 2000 ms"));
    EXPECT_LT(log.find("next try in 2000 ms"), log.find("next try in 4000 ms"));

    // Room again: the next try writes the player's backup.
    std::filesystem::remove_all(backup);
    ASSERT_TRUE(server.WaitForText("RealTimeBackup OK!")) << server.Log();
    EXPECT_TRUE(std::filesystem::is_regular_file(backup));

    // A player whose save file cannot be written on close: the line says why, and the process ends
    // with a failure code instead of 0.
    std::filesystem::create_directories(server.Folder() + "/save/" + server.Process() + "_Save/702_Bea.mdat/x");
    server.Signal(SIGTERM);
    EXPECT_EQ(server.WaitExit(), 4) << server.Log();
    EXPECT_NE(server.Log().find("702_Bea.mdat (Is a directory)"), std::string::npos) << server.Log();
    EXPECT_NE(server.Log().find("Saving Players: 0 saved, 1 not saved"), std::string::npos);
}
