// The logging library itself, loaded the way the server loads it.
#include "Platform/FileSystem.h"
#include "Platform/Interfaces/ILogger.h"
#include "Platform/SharedLibrary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {
// Counts every occurrence of fragment, overlapping ones included, because each search resumes one
// character past the last hit. For example, "aaa" holds "aa" twice.
size_t CountIn(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// Each test loads libQuillog.so and takes its single logger through GetLog. It points the logger
// at a ServerLog folder inside its own temporary folder, with MapA_1.txt as the file. TearDown
// hands the logger back through Log_Free.
class QuillogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Lib.Load("libQuillog.so")) << m_Lib.LastError();
        ASSERT_TRUE(m_Lib.Bind("GetLog", m_GetLog));
        ASSERT_TRUE(m_Lib.Bind("Log_Free", m_Free));
        m_Log = m_GetLog();
        // With an empty second argument the file lies directly in ServerLog, which is the path
        // FileText reads.
        m_Log->SetLogDir(PathAppend(m_Dir.Path(), "ServerLog").c_str(), "");
        m_Log->SetLogFile("MapA_1.txt");
    }
    void TearDown() override {
        // The flood test calls Log_Free itself and clears m_Free, so this guard keeps the logger
        // from being freed a second time.
        if (m_Free)
            m_Free();
    }
    std::string FileText() {
        std::string text;
        ReadWholeFile(PathAppend(m_Dir.Path(), "ServerLog/MapA_1.txt"), text);
        return text;
    }
    // The match runs from the tab before the level tag to the newline. A text that is only the
    // start of a logged line therefore does not count. Plain lines carry "-" as their tag.
    bool Logged(const std::string& level, const std::string& text) {
        return FileText().find("\t" + level + "\t" + text + "\n") != std::string::npos;
    }

    TempDir m_Dir;
    SharedLibrary m_Lib;
    GetLogFn m_GetLog = nullptr;
    Log_FreeFn m_Free = nullptr;
    ILogger* m_Log = nullptr;
};

// Write calls one ILogger method through a captureless lambda. Tag is the level word written in
// the file, and MaskBit is the bit of the level mask that gates the call. Several methods share a
// tag and a bit: Info writes as NOTICE, and ConfigError and Refusal write as WARNING.
struct LevelCase {
    const char* Name;
    void (*Write)(ILogger*, const char*);
    const char* Tag;
    int MaskBit;
};

const LevelCase kLevels[] = {
    {"Trace", [](ILogger* l, const char* t) { l->Trace("%s", t); }, "TRACE", 1},
    {"Notice", [](ILogger* l, const char* t) { l->Notice("%s", t); }, "NOTICE", 2},
    {"Info", [](ILogger* l, const char* t) { l->Info("%s", t); }, "NOTICE", 2},
    {"Warning", [](ILogger* l, const char* t) { l->Warning("%s", t); }, "WARNING", 3},
    {"ConfigError", [](ILogger* l, const char* t) { l->ConfigError("%s", t); }, "WARNING", 3},
    {"Refusal", [](ILogger* l, const char* t) { l->Refusal("%s", t); }, "WARNING", 3},
    {"Error", [](ILogger* l, const char* t) { l->Error("%s", t); }, "ERROR", 4},
    {"Fatal", [](ILogger* l, const char* t) { l->Fatal("%s", t); }, "FATAL", 5},
};
} // namespace

TEST_F(QuillogTest, OneOwnerOnlyFilePerProcessInThePrivateLogFolder) {
    m_Log->SetAppName("MapServerQT");
    m_Log->Notice("MAP SERVER START %s", "OK!");
    m_Log->WriteLine("SaveToDB begin...");
    m_Log->WriteLineF("%d%%", 50);
    // The permission bits are masked with 0777 below so that the file type bits do not take part
    // in the comparison.
    struct stat fileStat{}, dirStat{};
    ASSERT_EQ(stat(PathAppend(m_Dir.Path(), "ServerLog/MapA_1.txt").c_str(), &fileStat), 0);
    ASSERT_EQ(stat(PathAppend(m_Dir.Path(), "ServerLog").c_str(), &dirStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0777, 0600u);
    EXPECT_EQ(dirStat.st_mode & 0777, 0700u);
    EXPECT_NE(FileText().find("MapServerQT opened the log"), std::string::npos);
    EXPECT_TRUE(Logged("NOTICE", "MAP SERVER START OK!"));
    EXPECT_TRUE(Logged("-", "SaveToDB begin..."));
    EXPECT_TRUE(Logged("-", "50%"));
}

// Each level is written once with only its own bit set and once with every bit but its own. The
// counters must count both calls, while the masked counter sees only the hidden one.
// ResetErrorState at the top of each pass has to clear these counters, or they would grow from
// case to case. SetDebug is switched on so that Trace is not silenced for a reason other than the
// mask.
TEST_F(QuillogTest, EachLevelFollowsItsMaskBitAndItsCounters) {
    m_Log->SetDebug(true);
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.Name);
        m_Log->ResetErrorState();
        std::string shown = std::string(c.Name) + " shown";
        std::string hidden = std::string(c.Name) + " hidden";
        // For example, Warning has bit 3, so this mask is 0x08 and the next mask is 0xFF & ~0x08 =
        // 0xF7.
        m_Log->SetLevelMask(static_cast<uint8_t>(1u << c.MaskBit));
        c.Write(m_Log, shown.c_str());
        m_Log->SetLevelMask(static_cast<uint8_t>(0xFF & ~(1u << c.MaskBit)));
        c.Write(m_Log, hidden.c_str());
        EXPECT_TRUE(Logged(c.Tag, shown));
        EXPECT_FALSE(Logged(c.Tag, hidden));
        EXPECT_EQ(m_Log->GetMaskedCounter(), 1);
        bool isError = c.MaskBit >= 4;
        // Only Error and Fatal (bits 4 and 5) count as fatal errors. Both calls count, hidden or
        // not, but only the shown call counts as logged.
        EXPECT_EQ(m_Log->GetFatalErrorCount(), isError ? 2 : 0);
        EXPECT_EQ(m_Log->GetLoggedFatalErrorCount(), isError ? 1 : 0);
        EXPECT_EQ(m_Log->GetNoticeCounter(), c.MaskBit == 2 ? 2 : 0);
        EXPECT_EQ(m_Log->GetWarningCounter(), c.MaskBit == 3 ? 2 : 0);
        EXPECT_EQ(m_Log->GetErrorCounter(), c.MaskBit == 4 ? 2 : 0);
        EXPECT_EQ(m_Log->GetFatalCounter(), c.MaskBit == 5 ? 2 : 0);
    }
}

// A mask of 0 still lets WriteLine through. A full mask is not enough for Trace until the debug
// flag is on.
TEST_F(QuillogTest, PlainLinesIgnoreTheMaskAndTraceNeedsTheDebugFlag) {
    m_Log->SetLevelMask(0);
    m_Log->WriteLine("SaveToDB end.");
    EXPECT_TRUE(Logged("-", "SaveToDB end."));
    m_Log->SetLevelMask(0xFF);
    m_Log->Trace("quiet");
    m_Log->SetDebug(true);
    m_Log->Trace("loud");
    EXPECT_FALSE(Logged("TRACE", "quiet"));
    EXPECT_TRUE(Logged("TRACE", "loud"));
}

// Before any error the time is 0.0 and the text is empty. The first Error sets the text as
// formatted and a time stamp text of fixed length 19.
TEST_F(QuillogTest, ErrorStateKeepsTheLastErrorUntilReset) {
    EXPECT_EQ(m_Log->GetLastFatalErrorTime(), 0.0);
    EXPECT_STREQ(m_Log->GetLastErrorText(), "");
    m_Log->Error("assert fail: (%s)", "curPlayer");
    EXPECT_GT(m_Log->GetLastFatalErrorTime(), 40000.0); // a day count of this century
    EXPECT_STREQ(m_Log->GetLastErrorText(), "assert fail: (curPlayer)");
    EXPECT_EQ(strlen(m_Log->GetLastErrorTimeText()), 19u);
    m_Log->ResetErrorState();
    EXPECT_EQ(m_Log->GetFatalErrorCount(), 0);
    EXPECT_EQ(m_Log->GetLoggedFatalErrorCount(), 0);
    EXPECT_EQ(m_Log->GetLastFatalErrorTime(), 0.0);
    EXPECT_EQ(m_Log->GetErrorCounter(), 0);
    EXPECT_STREQ(m_Log->GetLastErrorText(), "");
    EXPECT_STREQ(m_Log->GetLastErrorTimeText(), "");
}

// The 300 warnings leave the counter at 255 instead of wrapping to 300 mod 256 = 44.
TEST_F(QuillogTest, CountersStopAt255) {
    for (int i = 0; i < 300; ++i)
        m_Log->Warning("w %d", i);
    EXPECT_EQ(m_Log->GetWarningCounter(), 255);
}

// The console callback gets the context pointer back with the channel and the text. The message
// sent before AttachConsole is neither delivered nor counted, so three calls give a counter of 2.
// An empty text is still delivered.
TEST_F(QuillogTest, ScriptMessagesReachTheConsoleCallback) {
    m_Log->ScriptMessage(0, "before anyone listens"); // no target yet: dropped quietly
    std::vector<std::pair<int, std::string>> got;
    m_Log->AttachConsole(
        [](void* ctx, int channel, const char* text) {
            static_cast<std::vector<std::pair<int, std::string>>*>(ctx)->emplace_back(channel, text);
        },
        &got);
    m_Log->ScriptError(0, "Func : OnDay , GameWorld Failed!");
    m_Log->ScriptMessage(2, "");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(0, std::string("Func : OnDay , GameWorld Failed!")));
    EXPECT_EQ(got[1], std::make_pair(2, std::string()));
    EXPECT_EQ(m_Log->GetScriptMessageCounter(), 2);
}

// The hook gets each error line's text through the context pointer. The Warning does not reach it
// and the Fatal does. The Error the hook writes itself is written to the file but is not passed
// back to the hook, so Seen holds exactly one entry.
TEST_F(QuillogTest, ErrorHookSeesErrorLinesButNeverItsOwn) {
    struct HookState {
        ILogger* Log;
        std::vector<std::string> Seen;
    } state{m_Log, {}};
    m_Log->SetErrorHook(
        [](void* ctx, const char* text) {
            auto* s = static_cast<HookState*>(ctx);
            s->Seen.push_back(text);
            s->Log->Error("hook saw %s", text); // would recurse without the guard
        },
        &state);
    m_Log->Warning("not an error");
    m_Log->Fatal("Fatal Error In OnCBeginVs, Message : %s, data : %s", "x", "01 02 ");
    ASSERT_EQ(state.Seen.size(), 1u);
    EXPECT_EQ(state.Seen[0], "Fatal Error In OnCBeginVs, Message : x, data : 01 02 ");
    EXPECT_TRUE(Logged("ERROR", "hook saw Fatal Error In OnCBeginVs, Message : x, data : 01 02 "));
}

// A plain file stands where the folder would be created, so both writes fail. The failures only
// raise the write failure counter. The Error still counts as a fatal error but not as a logged
// one.
TEST_F(QuillogTest, AnUnwritableFolderCountsFailuresInsteadOfFailingTheCaller) {
    std::string blocker = m_Dir.Write("blocker", "a file where the folder should be");
    m_Log->SetLogDir(blocker.c_str(), "sub");
    m_Log->Notice("lost");
    m_Log->Error("also lost");
    EXPECT_EQ(m_Log->GetWriteFailureCounter(), 2);
    EXPECT_EQ(m_Log->GetFatalErrorCount(), 1);
    EXPECT_EQ(m_Log->GetLoggedFatalErrorCount(), 0);
}

// MAPSERVER_ROOT is set before SetLogDir and the write. The Windows-style folder then ends up as
// ServerLog/Sub under that root.
TEST_F(QuillogTest, TheWindowsLogFolderLivesUnderTheDataRoot) {
    setenv("MAPSERVER_ROOT", m_Dir.Path().c_str(), 1);
    m_Log->SetLogDir("C:\\ServerLog\\", "Sub");
    m_Log->Notice("under the root");
    unsetenv("MAPSERVER_ROOT");
    std::string text;
    ASSERT_TRUE(ReadWholeFile(PathAppend(m_Dir.Path(), "ServerLog/Sub/MapA_1.txt"), text));
    EXPECT_NE(text.find("\tNOTICE\tunder the root\n"), std::string::npos);
}

// The 500 copies of each text are written 20 times, and 480 are held back. Every Error call still
// reaches the hook and the fatal count: 500 + 1 = 501. The error counter stops at 255. The
// distinct Error and both Notices are written as usual.
TEST_F(QuillogTest, AFloodOfOneTextIsWrittenTwentyTimesAndCountedButEveryLineReachesTheHook) {
    int hooked = 0;
    m_Log->SetErrorHook([](void* ctx, const char*) { ++*static_cast<int*>(ctx); }, &hooked);
    for (int i = 0; i < 500; ++i) {
        m_Log->Error("DbSaveServer is not open");
        m_Log->Warning("system packet type %d too short", 3);
    }
    m_Log->Error("another fault %d", 1);
    m_Log->Notice("notices are never held");
    m_Log->Notice("notices are never held");
    const std::string during = FileText();
    EXPECT_EQ(CountIn(during, "\tERROR\tDbSaveServer is not open\n"), 20u);
    EXPECT_EQ(CountIn(during, "\tWARNING\tsystem packet type 3 too short\n"), 20u);
    EXPECT_EQ(CountIn(during, "another fault 1"), 1u);
    EXPECT_EQ(CountIn(during, "notices are never held"), 2u);
    // Counted and hooked as if written.
    EXPECT_EQ(hooked, 501);
    EXPECT_EQ(m_Log->GetFatalErrorCount(), 501);
    EXPECT_EQ(m_Log->GetErrorCounter(), 255);
    EXPECT_STREQ(m_Log->GetLastErrorText(), "another fault 1");

    // The held lines are said when the logger goes (or when the period ends).
    m_Free();
    // This is cleared so TearDown does not call Log_Free again.
    m_Free = nullptr;
    const std::string after = FileText();
    EXPECT_NE(after.find("\t-\tHeld back 480 more times in the last period (20 written): DbSaveServer is not open\n"),
              std::string::npos)
        << after;
    EXPECT_NE(after.find("Held back 480 more times in the last period (20 written): system packet type 3 too short\n"),
              std::string::npos);
    // The search starts at the first summary, so it checks that no summary follows for the text
    // that was written only once.
    EXPECT_EQ(after.find("another fault 1\n", after.find("Held back")), std::string::npos);
}

// A file size limit of the current size plus 10 bytes lets the next write store part of its line
// and then fail. SIGXFSZ is ignored so the process is not stopped and the write returns an error
// instead. The limit and the handler are restored before the checks.
TEST_F(QuillogTest, AFileThatTakesPartOfALineIsCutBackToItsLastWholeLine) {
    m_Log->Notice("first line");
    const std::string before = FileText();
    ASSERT_FALSE(before.empty());
    // A file size limit stands in for a full disk: the write takes part of the line, then fails.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    // For example, if the file holds 60 bytes, the limit is 70, so only 10 bytes of the long line
    // fit.
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_Log->Notice("a line far longer than the ten bytes the disk has left for it");
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &old, nullptr);
    // The file is byte-for-byte what it was, so the partial line was removed.
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(m_Log->GetWriteFailureCounter(), 1);
    m_Log->Notice("after the disk has room again");
    EXPECT_TRUE(Logged("NOTICE", "after the disk has room again"));
}
