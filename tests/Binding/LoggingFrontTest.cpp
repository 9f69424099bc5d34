// The server side of the logger: the bound library, the log sink it installs and the player lines.
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/Log4Vorn.h"
#include "ShareDefine/Binding/QuillogProxy.h"
#include "Platform/ServerLog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Binds the logger and sends its output to MapA_1.txt in a temporary folder. TearDown frees the
// logger, so each test binds a fresh one.
class LoggingFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Log = GetLog();
        m_Log->SetLogDir(m_Dir.Path().c_str(), "");
        m_Log->SetLogFile("MapA_1.txt");
    }
    void TearDown() override { Log_Free(); }
    std::string FileText() {
        std::string text;
        ReadWholeFile(PathAppend(m_Dir.Path(), "MapA_1.txt"), text);
        return text;
    }
    bool Logged(const std::string& level, const std::string& text) {
        // A line must hold the level and the text between tabs and end in a newline; whatever
        // comes before the level is not checked.
        return FileText().find("\t" + level + "\t" + text + "\n") != std::string::npos;
    }

    TempDir m_Dir;
    ILogger* m_Log = nullptr;
};

struct PlayerLineCase {
    const char* Name;
    void (*Write)();
    const char* Level;
    const char* Line;
};

// The index is written in hex and the id in decimal: 26 becomes 0x1a and -1 becomes 0xffffffff.
// "%%" in the format becomes one %, while % inside an argument string is copied unchanged.
// PlayerInfo logs at NOTICE level.
const PlayerLineCase kPlayerLines[] = {
    {"WarningWithPercent", [] { GetLog4Vorn()->PlayerWarning(26, 77, "rate %d%% of %s", 50, "x%y"); }, "WARNING",
     "0x1a\t77\trate 50% of x%y"},
    {"InfoFromSpecialPacket", [] { GetLog4Vorn()->PlayerInfo(0, 0, "%s", "system"); }, "NOTICE", "0x0\t0\tsystem"},
    {"ErrorNegativeIndex", [] { GetLog4Vorn()->PlayerError(-1, -5, "bad %s", "%d"); }, "ERROR",
     "0xffffffff\t-5\tbad %d"},
};
} // namespace

TEST_F(LoggingFrontTest, PlayerLinesCarryIndexIdAndTextWithPercentAsWritten) {
    for (const PlayerLineCase& c : kPlayerLines) {
        SCOPED_TRACE(c.Name);
        c.Write();
        EXPECT_TRUE(Logged(c.Level, c.Line)) << FileText();
    }
}

TEST_F(LoggingFrontTest, EmptyOrNullFormatWritesNothing) {
    // A marker line is written first, so the file exists and later calls can be compared against
    // its text.
    GetLog4Vorn()->PlayerInfo(1, 2, "%s", "marker");
    std::string before = FileText();
    const char* noFormat = nullptr;
    const char* emptyFormat = "";
    // Formats that are not literals are what this case is about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    GetLog4Vorn()->PlayerInfo(1, 2, noFormat);
    GetLog4Vorn()->PlayerWarning(1, 2, emptyFormat);
    GetLog4Vorn()->PlayerError(1, 2, emptyFormat);
#pragma GCC diagnostic pop
    // Neither the null format nor the empty formats may add anything to the file.
    EXPECT_EQ(FileText(), before);
}

// Notice, warning and error lines go to the file at their levels. Only the script message reaches
// the attached console callback, on channel 0.
TEST_F(LoggingFrontTest, BindingInstallsTheSinkForServerLogLines) {
    std::vector<std::pair<int, std::string>> got;
    m_Log->AttachConsole(
        [](void* ctx, int channel, const char* text) {
            static_cast<std::vector<std::pair<int, std::string>>*>(ctx)->emplace_back(channel, text);
        },
        &got);
    LogNotice("Map Init MapID = %d", 1001);
    LogWarning("Can't find script config file:%s", "/x/Script.ini");
    LogError("Load %s failed!", "libZoneSharedTables.so");
    LogScriptMessage(0, "Traceback (most recent call last)");
    EXPECT_TRUE(Logged("NOTICE", "Map Init MapID = 1001"));
    EXPECT_TRUE(Logged("WARNING", "Can't find script config file:/x/Script.ini"));
    EXPECT_TRUE(Logged("ERROR", "Load libZoneSharedTables.so failed!"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 0);
    EXPECT_EQ(got[0].second, "Traceback (most recent call last)");
}

TEST_F(LoggingFrontTest, FreeingTheLoggerTakesTheSinkAway) {
    // The sink is set while the logger is bound, cleared by Log_Free and set again by the next
    // GetLog.
    EXPECT_NE(GetLogSink(), nullptr);
    Log_Free();
    EXPECT_EQ(GetLogSink(), nullptr);
    m_Log = GetLog(); // TearDown frees it again
    EXPECT_NE(GetLogSink(), nullptr);
}
