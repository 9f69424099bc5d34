// The operator tools and the profile views of the console, without a display.
#include "GameLogic/Console/ConsoleTools.h"
#include "GameLogic/Console/ScriptTables.h"
#include "Platform/FileSystem.h"
#include "ShareDefine/Binding/Profile.h"
#include "ShareDefine/Binding/ProfileListView.h"
#include "tests/GameWorld/Manager/WorldFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(ConsoleTools, LogLevelMaskSetsBitOneAboveEachTickedItem) {
    struct Case {
        std::array<bool, 5> Checked;
        uint8_t Mask;
    } cases[] = {
        {{false, false, true, false, false}, 0x08}, // only the warnings
        {{true, true, true, true, true}, 0x3E},
        {{false, false, false, false, false}, 0x00},
        {{true, false, false, false, true}, 0x22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleTools::LogLevelMask(c.Checked), c.Mask);
}

TEST(ConsoleTools, TheAccessCodeIsTheWholeTrimmedMemo) {
    const std::string code = "3160294";
    EXPECT_TRUE(ConsoleTools::IsAccessCode("\r\n  3160294 \r\n\r\n", code));
    EXPECT_TRUE(ConsoleTools::IsAccessCode("3160294", code));
    EXPECT_FALSE(ConsoleTools::IsAccessCode("import sys\n3160294", code));
    EXPECT_FALSE(ConsoleTools::IsAccessCode("31602945", code));
    EXPECT_FALSE(ConsoleTools::IsAccessCode("", code));
    // Without a code in the settings nothing opens the button, not even an empty memo.
    EXPECT_FALSE(ConsoleTools::IsAccessCode("", ""));
    EXPECT_FALSE(ConsoleTools::IsAccessCode("3160294", ""));
}

// Alt+8 never reaches the memo, so the same memo switches Execute on and back off; any other text
// or a missing code leaves it as it was.
TEST(ConsoleTools, AltEightTogglesExecuteAndIsKeptFromTheMemo) {
    const std::string code = "3160294";
    struct Case {
        bool AltEight;
        const char* Memo;
        const char* Code;
        bool Before;
        bool Consumed;
        bool After;
    } cases[] = {
        {true, "\n3160294\n", "3160294", false, true, true},
        {true, "\n3160294\n", "3160294", true, true, false},
        {true, "import sys", "3160294", false, true, false},
        {true, "import sys", "3160294", true, true, true},
        {true, "3160294", "", false, true, false},
        {false, "3160294", "3160294", false, false, false},
    };
    for (const Case& c : cases) {
        const ConsoleTools::AccessKeyAnswer answer = ConsoleTools::AccessKey(c.AltEight, c.Memo, c.Code, c.Before);
        EXPECT_EQ(answer.Consumed, c.Consumed) << c.Memo << " " << c.Before;
        EXPECT_EQ(answer.ExecuteEnabled, c.After) << c.Memo << " " << c.Before;
    }
    // Pressed twice on an unchanged memo: back to the first state.
    bool enabled = false;
    for (int press = 0; press < 2; ++press)
        enabled = ConsoleTools::AccessKey(true, "3160294", code, enabled).ExecuteEnabled;
    EXPECT_FALSE(enabled);
}

namespace {
std::string ReadAll(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}
} // namespace

// A report is saved with CR LF lines and said so; a failed (empty) report is said to have failed
// and writes nothing, leaving an earlier report as it was.
TEST(ConsoleTools, GetTestReportSavesAReportAndNeverClaimsAFailedOne) {
    TempDir dir;
    const std::string path = dir.Path() + "/TestReport.txt";
    EXPECT_EQ(ConsoleTools::SaveTestReport("a.py 50%\nb.py 100%\r\n", path),
              "Save TestReport to file[" + path + "] OK!");
    EXPECT_EQ(ReadAll(path), "a.py 50%\r\nb.py 100%\r\n");

    const std::string failed = ConsoleTools::SaveTestReport("", path);
    EXPECT_EQ(failed.rfind("Error while saving test report to file[" + path + "]:\nException:", 0), 0u) << failed;
    // "OK!" and not "OK": the temporary folder's random name may hold the letters.
    EXPECT_EQ(failed.find("OK!"), std::string::npos) << failed;
    EXPECT_EQ(ReadAll(path), "a.py 50%\r\nb.py 100%\r\n");

    const std::string fresh = dir.Path() + "/Fresh.txt";
    EXPECT_NE(ConsoleTools::SaveTestReport("", fresh).find("Error while saving"), std::string::npos);
    EXPECT_FALSE(std::ifstream(fresh).good());
    // A folder that cannot be written: the write failure, no file.
    const std::string unwritable = dir.Path() + "/missing/TestReport.txt";
    EXPECT_NE(ConsoleTools::SaveTestReport("a.py 50%", unwritable).find("Error while saving"), std::string::npos);
    EXPECT_FALSE(std::ifstream(unwritable).good());
}

// The test exception is raised and reported with its stack, and nothing leaves the call.
TEST(ConsoleTools, TheTestExceptionIsReportedAndCaught) {
    LogCapture log;
    std::string box;
    EXPECT_NO_THROW(box = ConsoleTools::RaiseTestException());
    EXPECT_EQ(box, "Test exception: TestEurekaLog");
    EXPECT_EQ(log.Count("Test exception: TestEurekaLog\r\nCall stack:"), 1);
}

class ConsoleToolsWorld : public WorldFixture {};

TEST_F(ConsoleToolsWorld, TheAccessCodeComesFromTheSettingsRow) {
    EXPECT_EQ(ConsoleTools::AccessCodeSetting(), "");
    SelectSettings("ExecuteAccessCode", "3160294");
    EXPECT_EQ(ConsoleTools::AccessCodeSetting(), "3160294");
}

// "重读配置": the table is read again and applied; a table that cannot be read applies nothing.
TEST_F(ConsoleToolsWorld, ReloadConfigReadsTheTableAgainAndAppliesIt) {
    SelectSettings("ExecuteAccessCode", "1111");
    const int before = FakeWorldBindings::Get().SettingApplies;
    const std::string path = m_Dir.Write("MapServerSetting.txt", "Name\tExecuteAccessCode\nMapA_1\t2222\n");
    EXPECT_TRUE(ConsoleTools::ReloadConfig(path, "MapA_1"));
    EXPECT_EQ(ConsoleTools::AccessCodeSetting(), "2222");
    EXPECT_EQ(FakeWorldBindings::Get().SettingApplies, before + 1);
    EXPECT_FALSE(ConsoleTools::ReloadConfig(m_Dir.Path() + "/missing.txt", "MapA_1"));
    EXPECT_EQ(FakeWorldBindings::Get().SettingApplies, before + 1);
}

TEST_F(ConsoleToolsWorld, ATypedPacketIsReadByTheSystemPacketReaders) {
    LogCapture log;
    // Type 5 needs the data behind its skipped bytes: a two-byte packet is refused as too short.
    EXPECT_EQ(ConsoleTools::InjectTypedPacket("05 00"), 2);
    EXPECT_EQ(log.Count("system packet type 5 too short: 05 00"), 1) << log.Count("");
    // Nothing typed: an empty system packet.
    log.Reset();
    EXPECT_EQ(ConsoleTools::InjectTypedPacket(" \r\n"), 0);
    EXPECT_EQ(log.Count("empty system packet, kind 2"), 1);
    // Runs of blanks make zero bytes; the buffer holds one byte for every character.
    log.Reset();
    EXPECT_EQ(ConsoleTools::InjectTypedPacket("05    00"), 5);
    EXPECT_EQ(log.Count("system packet type 5 too short: 05 00 00 00 00"), 1);
}

TEST(ConsoleScripts, RowTextHelpers) {
    EXPECT_EQ(ScriptLoaderTable::TotalTimeText(3725000), "1Hour, 2Min, 5Sec");
    EXPECT_EQ(ScriptLoaderTable::TotalTimeText(0), "0Hour, 0Min, 0Sec");
    EXPECT_EQ(ScriptLoaderTable::ScriptOfCaption(" Quest.py ->OnTalk"), "Quest.py");
    // No "->": the empty name, which the tracker refuses.
    EXPECT_EQ(ScriptLoaderTable::ScriptOfCaption("Quest.py"), "");
}

TEST(ConsoleProfile, ListsAreSortedLargerFirstAndTheTreeNamesEachThread) {
    CProfile* profile = CProfile::GetInstance();
    for (int i = 0; i < 3; ++i) {
        profile->Begin("Frame");
        profile->Begin("Players");
        profile->End();
        profile->End();
    }
    profile->Begin("Save");
    profile->End();

    CProfileListView view;
    view.Refresh();
    // The view node (the root) and its three sections, by call count: Players and Frame 3, Save 1.
    ASSERT_EQ(view.GetCount(2), 4);
    EXPECT_EQ(view.GetRow(2, 0)->CallCount, 3u);
    EXPECT_EQ(view.GetRow(2, 2)->Name, "Save");
    EXPECT_EQ(view.GetRow(2, 3)->Name, "root");
    for (int kind : {0, 1, 2}) {
        EXPECT_EQ(view.GetRow(kind, -1), nullptr);
        EXPECT_EQ(view.GetRow(kind, view.GetCount(kind)), nullptr);
    }
    for (int i = 1; i < view.GetCount(1); ++i)
        EXPECT_GE(view.GetRow(1, i - 1)->TotalTime, view.GetRow(1, i)->TotalTime);
    // Any other kind reads the list by average time.
    EXPECT_EQ(view.GetRow(7, 0), view.GetRow(0, 0));

    std::vector<ProfileTreeLine> lines = ProfileTreeLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].Depth, 0);
    EXPECT_EQ(lines[0].Text.rfind("Thread:", 0), 0u);
    EXPECT_EQ(lines[1].Text.rfind("Frame - 最后一次耗时:", 0), 0u) << lines[1].Text;
    EXPECT_NE(lines[1].Text.find(" - 调用次数:3 - 占用率: "), std::string::npos) << lines[1].Text;
    EXPECT_EQ(lines[1].Text.back(), '%');
    EXPECT_EQ(lines[2].Depth, 2);
    EXPECT_EQ(lines[2].Text.rfind("Players - ", 0), 0u);
    EXPECT_EQ(lines[3].Text.rfind("Save - ", 0), 0u);
}
