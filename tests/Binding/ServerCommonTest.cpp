// The process-wide helpers of the logging front and the shared-define arithmetic.
#include "Platform/DateTime.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/ExceptionName.h"
#include "ShareDefine/Binding/OldLogFiles.h"
#include "ShareDefine/Binding/Profile.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
#include "ShareDefine/Binding/UserLog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// EscapePercent doubles each '%'. CleanLogText drops '%', CR, LF and tab, as the cases show:
// "a\r\nb\t50%" becomes "ab50", and "%%d" becomes "d" when cleaned and "%%%%d" when escaped.
TEST(ServerCommon, EscapeAndCleanTexts) {
    struct Case {
        const char* In;
        const char* Escaped;
        const char* Cleaned;
    } cases[] = {
        {"", "", ""},
        {"plain", "plain", "plain"},
        {"50%", "50%%", "50"},
        {"a\r\nb\t50%", "a\r\nb\t50%%", "ab50"},
        {"%%d", "%%%%d", "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(EscapePercent(c.In), c.Escaped);
        EXPECT_EQ(CleanLogText(c.In), c.Cleaned);
    }
}

// These values are process-wide. The first checks only hold if nothing earlier in the test process
// set them. Passing nullptr to SetLastCallName brings back the empty text.
TEST(ServerCommon, ProcessWideValuesKeepWhatWasSet) {
    EXPECT_EQ(GetLastCallName(), "");
    SetLastCallName("IPY_GameWorld::IsTrueDebug");
    EXPECT_EQ(GetLastCallName(), "IPY_GameWorld::IsTrueDebug");
    SetLastCallName(nullptr);
    EXPECT_EQ(GetLastCallName(), "");
    EXPECT_EQ(GetExeDir(), "");
    SetExeDir("/opt/mapserver/");
    EXPECT_EQ(GetExeDir(), "/opt/mapserver/");
    EXPECT_EQ(IsTrueDebug(), 1);
}

namespace {
// Scans the per-thread managers held by the CProfile singleton for the one whose thread ID equals
// the caller's gettid(). It returns nullptr when this thread has none.
CZK_ProfileManager* ThisThreadsProfile() {
    CProfile* profile = CProfile::GetInstance();
    for (int i = 0; i < profile->GetCount(); ++i)
        if (profile->GetAt(i)->GetThreadID() == static_cast<uint32_t>(gettid()))
            return profile->GetAt(i);
    return nullptr;
}
} // namespace

// The switch guards every bracket: nothing is recorded until the console's creation sets it.
TEST(ServerCommon, ProfileSectionsRecordOnlyWhileProfilingIsOn) {
    { ProfileSection off("Off"); }
    // While profiling is off, the section does not even create a manager for this thread.
    EXPECT_EQ(ThisThreadsProfile(), nullptr);
    SetProfilingEnabled(true);
    {
        // The two sections nest, so Call becomes a child of Frame. Their destructors run in
        // reverse order, closing Call and then Frame, which leaves the root current again.
        ProfileSection frame("Frame");
        ProfileSection call("Call");
    }
    CZK_ProfileManager* manager = ThisThreadsProfile();
    ASSERT_NE(manager, nullptr);
    CZK_ProfileNode* frame = manager->GetRoot()->GetChild("Frame");
    EXPECT_EQ(frame->GetCallCount(), 1);
    EXPECT_EQ(frame->GetChild("Call")->GetCallCount(), 1);
    EXPECT_EQ(manager->GetCurrent(), manager->GetRoot());
}

// A bare manager follows the same tree rules without the process switch or the singleton.
TEST(Profile, TreeRules) {
    CZK_ProfileManager manager;
    manager.Begin("A");
    manager.Begin("A"); // directly inside itself: one call, the same node
    EXPECT_EQ(manager.GetCurrent()->GetName(), "A");
    manager.Begin("X");
    manager.End();
    manager.End();
    manager.Begin("B");
    manager.Begin("X"); // one label under two parents: two nodes
    manager.End();
    manager.End();
    manager.End(); // more ends than begins keep the root current
    CZK_ProfileNode* root = manager.GetRoot();
    EXPECT_EQ(manager.GetCurrent(), root);
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(root->GetChild("A")->GetCallCount(), 1);
    EXPECT_NE(root->GetChild("A")->GetChild("X"), root->GetChild("B")->GetChild("X"));
    // The root sums its direct children's last times; a child of a parent without time shows 100.
    EXPECT_DOUBLE_EQ(root->GetLastTime(), root->GetChild("A")->GetLastTime() + root->GetChild("B")->GetLastTime());
    CZK_ProfileNode lone("lone", nullptr);
    // A node whose parent has no time reports 100 percent rather than dividing by zero.
    EXPECT_EQ(lone.GetChild("c")->GetPercent(), 100);
    manager.SetName("");
    // An empty name falls back to "ProfileSample".
    EXPECT_EQ(manager.GetName(), "ProfileSample");
    manager.Reset();
    // Reset removes the children. The root pointer taken earlier is still the manager's root and
    // stays usable.
    EXPECT_EQ(root->GetChildCount(), 0);
}

// End on a thread that never called Begin creates no manager for that thread.
TEST(Profile, AThreadThatOnlyEndsGetsNoTree) {
    std::thread([] {
        CProfile::GetInstance()->End();
        EXPECT_EQ(ThisThreadsProfile(), nullptr);
    }).join();
}

// The marker file is created beside the test executable. The first lookup finds it. After unlink
// the lookup still answers true, because the result is cached. The test therefore relies on
// nothing in this process having called IsDebugMarkerPresent before, since a cached false would
// fail the first check.
TEST(ServerCommon, DebugMarkerIsLookedUpOnce) {
    std::string marker = PathAppend(GetExecutableFolder(), kDebugMarkerFileName);
    ASSERT_FALSE(PathFileExists(marker)) << "a developer marker lies beside the tests";
    FILE* f = fopen(marker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    bool first = IsDebugMarkerPresent();
    unlink(marker.c_str());
    EXPECT_TRUE(first);
    EXPECT_TRUE(IsDebugMarkerPresent()); // cached: the file is gone
}

TEST(ServerCommon, ExceptionNames) {
    struct Case {
        uint32_t Code;
        const char* Name;
    } cases[] = {
        {0xC0000005, "ACCESS_VIOLATION"},
        {0xC00000FD, "STACK_OVERFLOW"},
        {0x80000003, "BREAKPOINT"},
        {0xC0000094, "INTEGER_DIVIDE_BY_ZERO"},
        {0xC0000090, "FLOAT_INVALID_OPERATION"},
        {0x0EEDFADE, "DELPHI_EXCEPTION"},
        {0x0EEFFACE, "CPP_EXCEPTION"},
        {0, "UNKNOWN_EXCEPTION"},
        {0xC0000007, "UNKNOWN_EXCEPTION"},
        {0xFFFFFFFF, "UNKNOWN_EXCEPTION"},
    };
    // Codes outside the table, including 0 and 0xFFFFFFFF, map to UNKNOWN_EXCEPTION.
    for (const Case& c : cases)
        EXPECT_STREQ(GetExceptionName(c.Code), c.Name) << std::hex << c.Code;
}

// Negative item data gives type 1, while zero and positive give 0. The cases fit a pet ID of id *
// 10 + index + 1: MakePetID(1000, 2) = 10003, and ExtractPetIndex(10003, 1000) = 10003 - 10000 - 1
// = 2.
TEST(ServerCommon, SharedDefineArithmetic) {
    EXPECT_EQ(GetItemUserDataType(-3), 1);
    EXPECT_EQ(GetItemUserDataType(4), 0);
    EXPECT_EQ(GetItemUserDataType(0), 0);
    EXPECT_EQ(MakePetID(1000, 2), 10003);
    EXPECT_EQ(ExtractPetIndex(10003, 1000), 2);
    EXPECT_EQ(MakeRolePetPackIndex(4), 26);
    EXPECT_TRUE(JobCanUseItem(33, 2));
    EXPECT_FALSE(JobCanUseItem(0, 2));
    EXPECT_TRUE(JobCanUseItem(31, INT_MIN));
    // Plain 32-bit wrap-around, as the peers compute it.
    EXPECT_EQ(MakePetID(INT_MAX, 0), static_cast<int>(static_cast<uint32_t>(INT_MAX) * 10u + 1u));
    // 429496729 * 10 + 7 + 1 = 4294967298 wraps to 2 in 32 bits. Extraction wraps the same way and
    // still recovers 7.
    EXPECT_EQ(ExtractPetIndex(MakePetID(429496729, 7), 429496729), 7);
}

// Only names ending in .log, in any letter case, are candidates; x.log.bak and keep.txt are not.
// The folder named old.log is not deleted and not counted.
TEST(OldLogFiles, DeletesOnlyLogsOlderThanSevenWholeDays) {
    TempDir dir;
    for (const char* name : {"a.log", "B.LOG", "x.log.bak", "keep.txt"})
        dir.Write(name, "x");
    ASSERT_EQ(mkdir(PathAppend(dir.Path(), "old.log").c_str(), 0700), 0);
    std::string folder = dir.Path() + "/";
    TDateTime base = Now();
    EXPECT_EQ(DeleteOldLogFiles(folder, 7, base + 7 + 23.0 / 24), 0);
    EXPECT_EQ(DeleteOldLogFiles(folder, 0, base - 7 - 23.0 / 24), 0); // a clock set back counts the same
    EXPECT_EQ(DeleteOldLogFiles(folder, 7, base + 8), 2);
    EXPECT_FALSE(PathFileExists(PathAppend(dir.Path(), "a.log")));
    EXPECT_FALSE(PathFileExists(PathAppend(dir.Path(), "B.LOG")));
    EXPECT_TRUE(PathFileExists(PathAppend(dir.Path(), "x.log.bak")));
    EXPECT_TRUE(PathFileExists(PathAppend(dir.Path(), "keep.txt")));
    EXPECT_TRUE(PathIsDirectory(PathAppend(dir.Path(), "old.log"))); // tried, refused, not counted
    // A folder that does not exist deletes nothing and returns 0.
    EXPECT_EQ(DeleteOldLogFiles(PathAppend(dir.Path(), "missing/"), 7), 0);
}

// The name carries the process ID so that test runs at the same time do not share a file. The
// content includes a 0 byte, so the write goes by length. The second, shorter save must replace
// the file rather than append to it.
TEST(UserLog, DumpIsWrittenOwnerOnlyBesideTheExecutable) {
    std::string name = "test-dump-" + std::to_string(getpid());
    std::string path = PathAppend(GetExecutableFolder(), "UserLogs/" + name);
    const char bytes[] = {1, 0, 2, 3};
    SaveUserLog(name, bytes, 4);
    SaveUserLog(name, bytes, 3); // replaces
    std::string content;
    ASSERT_TRUE(ReadWholeFile(path, content));
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    unlink(path.c_str());
    EXPECT_EQ(content, std::string(bytes, 3));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each failure leaves one Error line starting with "StreamFileSave", the name and the reason, and
// nothing else. A negative length is refused before any file is created.
TEST(UserLog, FailureIsOnlyLogged) {
    LogCapture capture;
    const char bytes[] = {1, 2};
    SaveUserLog("no-such-folder/dump", bytes, 2);
    SaveUserLog("bad-length", bytes, -1);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].Level, LogLevel::Error);
    EXPECT_EQ(capture.Lines()[0].Text.rfind("StreamFileSave no-such-folder/dump No such file or directory 0 ", 0), 0u)
        << capture.Lines()[0].Text;
    EXPECT_EQ(capture.Lines()[1].Text.rfind("StreamFileSave bad-length invalid length 0 ", 0), 0u);
    EXPECT_FALSE(PathFileExists(PathAppend(GetExecutableFolder(), "UserLogs/bad-length")));
}

// The dump folder holds at most a count of files and a sum of bytes: past either a dump is not
// written, and only the first such dump is logged until one is written again. A dump that replaces
// a file of its name counts without that file.
TEST(UserLog, DumpsStopAtTheBudgetAndSaySoOnce) {
    // The budget is 3 files and 100 bytes. a and b take 80 bytes. c would reach 120 and d 101, so
    // both are refused, but only c's refusal is logged. e brings the total to exactly 100 in 3
    // files, and its write re-arms the notice. f would be a fourth file and is logged again.
    // Rewriting a gives 100 - 40 + 40 = 100, which is allowed.
    TempDir dir;
    const std::string folder = PathAppend(dir.Path(), "UserLogs");
    const UserLogBudget budget{3, 100};
    const struct {
        const char* Name;
        int Length;
        bool Written;
        int Lines; // budget lines so far
    } steps[] = {
        {"a", 40, true, 0},  {"b", 40, true, 0},
        {"c", 40, false, 1}, // 120 bytes
        {"d", 21, false, 1}, // 101 bytes, said already
        {"e", 20, true, 1},  // exactly 100 bytes in 3 files
        {"f", 0, false, 2},  // a fourth file
        {"a", 40, true, 2},  // replaces a's 40 bytes
    };
    const std::string bytes(64, 'u');
    LogCapture log;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        EXPECT_EQ(SaveUserLogWithin(folder, step.Name, bytes.data(), step.Length, budget), step.Written);
        EXPECT_EQ(log.Count("no more dumps are written (at most 3 files, 100 bytes)"), step.Lines);
        // a's file exists from the first step on, so it is expected to be present at every step
        // that names it.
        EXPECT_EQ(PathFileExists(PathAppend(folder, step.Name)), step.Written || step.Name[0] == 'a');
    }
    EXPECT_EQ(ListDirectory(folder).size(), 3u);
    // The logged state is the one at c's refusal: two files and 80 bytes.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "UserLogs holds 2 files, 80 bytes: no more dumps are written "
                                           "(at most 3 files, 100 bytes)"));
    EXPECT_EQ(log.Count("StreamFileSave"), 0);
}
