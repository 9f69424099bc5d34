#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {
// The frame ticks a class was called with, from its "<class> <tick>" lines; a tick counts once.
std::vector<int64_t> Ticks(const std::string& output, const std::string& name) {
    std::vector<int64_t> ticks;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + " ", 0) == 0) {
            const int64_t tick = std::stoll(line.substr(name.size() + 1));
            if (ticks.empty() || ticks.back() != tick)
                ticks.push_back(tick);
        }
    return ticks;
}

std::vector<int64_t> Gaps(const std::vector<int64_t>& ticks) {
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back(static_cast<int64_t>(static_cast<uint32_t>(ticks[i] - ticks[i - 1])));
    return gaps;
}

struct SettingsCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Cells; // key, value ("-" removes the key)
    const char* Class;                                      // whose tick gaps show the setting
    int64_t MinGap;                                         // every gap at least this
    int64_t SomeGapBelow;                                   // at least one gap below this
    const char* Logged;                                     // a line the apply must write, or nullptr
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.Name; }

class Settings : public ::testing::TestWithParam<SettingsCase> {};
} // namespace

TEST_P(Settings, TheSettingsRowTunesTheRunningServer) {
    const SettingsCase& c = GetParam();
    ServerHarness server;
    // One copy: the copies' controllers keep ticks of their own, so several copies would interleave
    // their calls and hide each copy's period.
    server.Write("Map/MapID.txt",
                 std::string("Name\tMapID\tDataMapID\tDisplayName\tFileName\tCopyCount\tMaxCopyCount\tMapNo\tMapValue\t"
                             "MapFlag\tLineNo\tArea\tIsDefault\tDefaultValue1\tSubMapID\tDefaultValue2\tDefaultValue3\n") +
                     server.Process() + "\t1001\t1001\tSample Vale\tsamplemap\t1\t1\t11\t0\t0\t1\t1001\t1\t0\t0\t0\t0\n");
    for (const auto& [key, value] : c.Cells) {
        if (std::string(value) == "-")
            server.RemoveSetting(key);
        else
            server.SetSetting(key, value);
    }
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return Ticks(server.Output(), c.Class).size() >= 7; },
                                 std::chrono::milliseconds(30000)))
        << server.OutputAndLog();
    // The first call may come before the settings were applied.
    std::vector<int64_t> gaps = Gaps(Ticks(server.Output(), c.Class));
    gaps.erase(gaps.begin());
    ASSERT_FALSE(gaps.empty());
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), c.MinGap) << server.Output();
    EXPECT_LT(*std::min_element(gaps.begin(), gaps.end()), c.SomeGapBelow) << server.Output();
    if (c.Logged) {
        EXPECT_NE(server.Log().find(c.Logged), std::string::npos) << server.Log();
    }
}

// Until a player logs in, the step runs once per idle period; the cases shorten it so the keys they
// show are not hidden behind it.
// Until a player logs in, the step runs once per idle period; the cases shorten it so the keys they
// show are not hidden behind it.
INSTANTIATE_TEST_SUITE_P(
    KeyFamilies, Settings,
    ::testing::Values(
        SettingsCase{"IdlePeriod", {{"labIdleDefaultProcessInterval", "10"}, {"edtRefreshTick", "0"}},
                     "NPCRefreshControler", 0, 500, nullptr},
        SettingsCase{"WorldSecond", {{"labIdleDefaultProcessInterval", "10"}, {"edtGameWorldProcessTick", "200"}},
                     "GameWorldProcess", 200, 900, nullptr},
        SettingsCase{"NPCControlerTicks", {{"labIdleDefaultProcessInterval", "10"}, {"edtRefreshTick", "300"}},
                     "NPCRefreshControler", 300, 900, nullptr},
        SettingsCase{"FrameRate",
                     {{"labIdleDefaultProcessInterval", "10"}, {"labProcessFPS", "4"}, {"edtRefreshTick", "0"}},
                     "NPCRefreshControler", 250, 900, nullptr},
        // A bad or missing cell is said with its key and the keys after it still apply.
        SettingsCase{"BadValue",
                     {{"labIdleDefaultProcessInterval", "10"}, {"edtPlayerTick", "abc"}, {"edtRefreshTick", "300"}},
                     "NPCRefreshControler", 300, 900,
                     "config error:edtPlayerTick = \"abc\" is not a number, 250 is used"},
        SettingsCase{"MissingKey",
                     {{"labIdleDefaultProcessInterval", "10"}, {"labPlayerSyn", "-"}, {"edtRefreshTick", "300"}},
                     "NPCRefreshControler", 300, 900, "config error:labPlayerSyn is missing, 500 is used"},
        SettingsCase{"BadSaveTime",
                     {{"labIdleDefaultProcessInterval", "10"}, {"SaveToDBTime", "25:00"}, {"edtRefreshTick", "300"}},
                     "NPCRefreshControler", 300, 900, "保存到DB的时间格式不正确！请重新设置！示例 1:00:00"}));
