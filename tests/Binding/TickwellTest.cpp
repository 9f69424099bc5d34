// The timer library through the server's binding, with a fake script host behind the hook.
#include "Platform/FileSystem.h"
#include "Platform/Tickwell/TickwellConfig.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Stands in for the script host behind the timer hook. It records each call as "script.func(args)"
// and can run OnCall with the firing timer's name, so that a test can change timers from inside a
// firing.
struct FakeScriptHost {
    std::vector<std::string> Calls;
    std::function<void(const std::string& timer)> OnCall;
};

// Text arguments are quoted and numbers are not, joined by commas. For example, WorldTick gives
// "GameWorldTimer.OnWorldTick('WorldTick',0)". The first argument carries the timer's name, which
// is why OnCall is handed args[0].Text.
bool FakeRun(void* context, const char* scriptFile, const char* funcName, const TickwellArgs& args) {
    auto* host = static_cast<FakeScriptHost*>(context);
    std::string call = std::string(scriptFile) + "." + funcName + "(";
    for (size_t i = 0; i < args.size(); ++i)
        call += (i ? "," : "") + (args[i].IsText ? "'" + args[i].Text + "'" : std::to_string(args[i].Int));
    host->Calls.push_back(call + ")");
    if (host->OnCall)
        host->OnCall(args.empty() ? std::string() : args[0].Text);
    return true;
}

// The sample ini, as the tests below read it, has a WorldTick of 1000 ms, a SaveHint of 60000 ms
// with parameter 7, and EventOpen in a disabled Event group with a life cycle of 3.
std::string SampleIni() { return PathAppend(TestDataDir(), "Tickwell/TickwellConfig.ini"); }

using Calls = std::vector<std::string>;

class TickwellTest : public ::testing::Test {
protected:
    // Each test loads the sample with FakeRun as the hook and this host as its context. TearDown
    // stops the manager after every test, including failed ones.
    void SetUp() override { ASSERT_TRUE(LoadTickwell(SampleIni(), FakeRun, &m_Host)); }
    void TearDown() override { TickwellMgr_Stop(); }
    // The record is cleared first, so the result holds only the calls made during this tick.
    Calls Run(uint32_t tick) {
        m_Host.Calls.clear();
        TickwellMgr_Process(tick);
        return m_Host.Calls;
    }
    FakeScriptHost m_Host;
};
} // namespace

// The first Process call at 50000 anchors every timer, so WorldTick is due at 51000 and SaveHint
// at 50000 + 60000 = 110000, which is 59000 after 51000. At 110000 WorldTick is many intervals
// behind, yet it fires only once.
TEST_F(TickwellTest, GroupTimersFireThroughTheHookFromTheFirstTick) {
    EXPECT_EQ(Tickwell_GetTimerLeftTime("WorldTick"), 1000); // not anchored yet: the full interval
    EXPECT_EQ(Run(50000), Calls{});
    EXPECT_EQ(Run(50999), Calls{});
    EXPECT_EQ(Run(51000), Calls{"GameWorldTimer.OnWorldTick('WorldTick',0)"});
    EXPECT_EQ(Tickwell_GetTimerLeftTime("WorldTick"), 1000);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("SaveHint"), 59000);
    EXPECT_EQ(Run(110000),
              (Calls{"GameWorldTimer.OnWorldTick('WorldTick',0)", "GameWorldTimer.OnSaveHint('SaveHint',7)"}));
    // Far behind: one firing, no burst, and the next a whole interval later.
    EXPECT_EQ(Tickwell_GetTimerLeftTime("WorldTick"), 1000);
}

// A disabled group's timer has no left time until Tickwell_Start. Started 100 ms after the tick at
// 1000, EventOpen fires at 1100 and then every 5000 ms. It is removed after its third firing, long
// before the loop ends at 40000.
TEST_F(TickwellTest, DisabledGroupWaitsForStartAndEndsWithItsLifeCycle) {
    Run(1000);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("EventOpen"), -1);
    EXPECT_EQ(Tickwell_GetTimerLivecycle("EventOpen"), 3);
    Tickwell_Start("EventOpen", 100);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("EventOpen"), 100);
    int fired = 0;
    for (uint32_t t = 1100; t <= 40000; t += 100)
        for (const std::string& c : Run(t))
            fired += c == "EventTimer.OnOpen('EventOpen',1)";
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(Tickwell_GetTimerLivecycle("EventOpen"), -1); // gone after its last firing
    EXPECT_EQ(Tickwell_GetTimerLeftTime("EventOpen"), -1);
}

// The seven values are name, interval, script, function, parameter, life cycle and start.
// Registered at tick 0, Boss fires at 500. At tick 500 the left time is 500 + 200 = 700. With the
// correction replaced by -100 it is 400, so the next firing is due at 900. That firing ends the
// life cycle, and the correction of a timer that is gone reads 0.
TEST_F(TickwellTest, ScriptTimerWithItsSevenValuesAndATemporaryCorrection) {
    Run(0);
    Tickwell_RegPyTimer("Boss", 500, "BossTimer", "OnBoss", 9, 2, true);
    EXPECT_EQ(Tickwell_GetTimerLivecycle("Boss"), 2);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Boss"), 500);
    EXPECT_EQ(Run(500), Calls{"BossTimer.OnBoss('Boss',9)"});
    EXPECT_EQ(Tickwell_GetTimerLivecycle("Boss"), 1);
    Tickwell_SetTmpTimeCorrect("Boss", 200);
    EXPECT_EQ(Tickwell_GetTmpTimeCorrect("Boss"), 200);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Boss"), 700);
    Tickwell_SetTmpTimeCorrect("Boss", -100); // replaces the earlier correction
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Boss"), 400);
    EXPECT_EQ(Run(899), Calls{});
    EXPECT_EQ(Run(900), Calls{"BossTimer.OnBoss('Boss',9)"});
    EXPECT_EQ(Tickwell_GetTimerLivecycle("Boss"), -1);
    EXPECT_EQ(Tickwell_GetTmpTimeCorrect("Boss"), 0);
}

// Registered with only five values, the timer never ends and has not started. Start with 0 waits
// the full 300 ms, and Start with 50 at tick 300 fires at 350. Every bad registration below is
// refused: an empty name, a zero interval, an empty script, a null function, and a life cycle of 0
// or -2.
TEST_F(TickwellTest, StopStartDeleteAndBadRegistrations) {
    Run(0);
    Tickwell_RegPyTimer("Idle", 300, "S", "F", 0); // defaults: no end, not started
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Idle"), -1);
    EXPECT_EQ(Tickwell_GetTimerLivecycle("Idle"), -1);
    Tickwell_Start("Idle", 0);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Idle"), 300);
    Tickwell_Stop("Idle");
    EXPECT_EQ(Run(300), Calls{});
    Tickwell_Start("Idle", 50);
    EXPECT_EQ(Run(350), Calls{"S.F('Idle',0)"});
    Tickwell_Delete("Idle");
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Idle"), -1);
    // Anchored at 0 with 1000 ms, WorldTick fires once at tick 2000.
    EXPECT_EQ(Run(2000), Calls{"GameWorldTimer.OnWorldTick('WorldTick',0)"});
    // The unary plus turns each captureless lambda into a plain function pointer, so the braced
    // list has one element type.
    for (auto reg : {+[] { Tickwell_RegPyTimer("", 100, "S", "F", 0, -1, true); },
                     +[] { Tickwell_RegPyTimer("Z", 0, "S", "F", 0, -1, true); },
                     +[] { Tickwell_RegPyTimer("Z", 100, "", "F", 0, -1, true); },
                     +[] { Tickwell_RegPyTimer("Z", 100, "S", nullptr, 0, -1, true); },
                     +[] { Tickwell_RegPyTimer("Z", 100, "S", "F", 0, 0, true); },
                     +[] { Tickwell_RegPyTimer("Z", 100, "S", "F", 0, -2, true); }})
        reg();
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Z"), -1);
    Tickwell_Start(nullptr, 5); // unknown names change nothing
    Tickwell_SetTmpTimeCorrect("nobody", 5);
    EXPECT_EQ(Tickwell_GetTmpTimeCorrect("nobody"), 0);
}

// A's firing deletes B, which is due in the same tick, so B never fires. A's firing also replaces
// A itself. The new A, registered at 100 with 50 ms, fires at 150 with its own function and
// parameter.
TEST_F(TickwellTest, ScriptsMayChangeTimersFromInsideAFiring) {
    Run(0);
    Tickwell_RegPyTimer("A", 100, "S", "A", 1, -1, true);
    Tickwell_RegPyTimer("B", 100, "S", "B", 2, -1, true);
    m_Host.OnCall = [](const std::string& timer) {
        if (timer == "A") {
            Tickwell_Delete("B");
            Tickwell_Delete("A");
            Tickwell_RegPyTimer("A", 50, "S", "A2", 3, 1, true);
        }
    };
    EXPECT_EQ(Run(100), Calls{"S.A('A',1)"});
    m_Host.OnCall = nullptr;
    EXPECT_EQ(Tickwell_GetTimerLeftTime("B"), -1);
    EXPECT_EQ(Run(150), Calls{"S.A2('A',3)"});
}

// Anchored at 0xFFFFFF00, the timer is due 500 ms later. 256 ms reach the wrap, and the remaining
// 244 give 0xF4.
TEST_F(TickwellTest, TimersRunAcrossTheClockWrap) {
    Run(0xFFFFFF00u);
    Tickwell_RegPyTimer("Wrap", 500, "S", "W", 0, -1, true);
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Wrap"), 500);
    EXPECT_EQ(Run(0x000000F3u), Calls{});
    EXPECT_EQ(Run(0x000000F4u), Calls{"S.W('Wrap',0)"});
    EXPECT_EQ(Tickwell_GetTimerLeftTime("Wrap"), 500);
}

// The view callback gets each refresh as a table of rows. After TickwellView_Release a refresh
// delivers nothing, so only one table arrives. The ini timers come before the script timer, and
// the script timer has no group.
TEST_F(TickwellTest, ViewRowsGoToTheConsoleUntilReleased) {
    Run(0);
    Tickwell_RegPyTimer("Boss", 500, "BossTimer", "OnBoss", 9, 2, true);
    std::vector<TickwellRows> views;
    TickwellView_Init(
        [](void* ctx, const TickwellRows& rows) { static_cast<std::vector<TickwellRows>*>(ctx)->push_back(rows); },
        &views);
    TickwellView_Refresh();
    TickwellView_Release();
    TickwellView_Refresh();
    ASSERT_EQ(views.size(), 1u);
    const TickwellRows& rows = views[0];
    ASSERT_EQ(rows.size(), 5u); // titles, three ini timers, one script timer
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Group", "Name", "Script", "Function", "Interval", "LeftTime",
                                                 "LifeCycle", "TimeCorrect", "State", "Fired"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"Event", "EventOpen", "EventTimer", "OnOpen", "5000", "-1", "3", "0",
                                                 "Stopped", "0"}));
    EXPECT_EQ(rows[4],
              (std::vector<std::string>{"", "Boss", "BossTimer", "OnBoss", "500", "500", "2", "0", "Running", "0"}));
}

TEST(TickwellBinding, BadConfigIsReportedAndMakesNoTimers) {
    TempDir dir;
    LogCapture capture;
    FakeScriptHost host;
    std::string ini = dir.Write("TickwellConfig.ini", "[World]\nWorldTick=1000,S,F\nBroken=abc,S,F\n");
    ASSERT_TRUE(LoadTickwell(ini, FakeRun, &host));
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "Tickwell config " + ini + " error at line 3"));
    EXPECT_EQ(Tickwell_GetTimerLeftTime("WorldTick"), -1);
    std::string missing = PathAppend(dir.Path(), "none.ini");
    ASSERT_TRUE(LoadTickwell(missing, FakeRun, &host));
    EXPECT_TRUE(capture.Has(LogLevel::Warning, "Tickwell config " + missing + " can't be read"));
    TickwellMgr_Stop();
}

TEST(TickwellConfig, MalformedLines) {
    struct Case {
        const char* Text;
        int BadLine;
    } cases[] = {
        {"[G]\nT=100,S,F\n", 0},
        {"; only a comment\n\n", 0},
        {"T=100,S,F\n", 1},                    // timer outside a group
        {"[G]\nT=0,S,F\n", 2},                 // interval must be positive
        {"[G]\nT=100,S\n", 2},                 // function missing
        {"[G]\nT=100,S,F,1,0\n", 2},           // a life cycle of 0 would never fire
        {"[G]\nT=100,S,F,x\n", 2},             // param not a number
        {"[G]\nT=100,S,F,1,2,3\n", 2},         // too many values
        {"[G]\nEnable=2\n", 2},
        {"[G\n", 1},
        {"[G]\nT=100,S,F\n[H]\nT=5,S,F\n", 4}, // names are global
        {"[G]\nnot a key\n", 2},
    };
    // A result with BadLine 0 means success. Otherwise BadLine is the 1-based number of the first
    // bad line, and no groups are returned. A name already used in another group counts as bad.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TickwellConfigResult r = ParseTickwellConfig(c.Text);
        EXPECT_EQ(r.BadLine, c.BadLine);
        if (c.BadLine) {
            EXPECT_TRUE(r.Groups.empty());
        }
    }
    // A byte order mark, CRLF line ends and spaces around values are accepted. Enable=0 disables
    // the group. The five values are interval, script, function, parameter and life cycle, and the
    // parameter may be negative.
    TickwellConfigResult ok = ParseTickwellConfig("\xEF\xBB\xBF[G]\r\nEnable=0\r\nT = 100 , S , F , -4 , 5\r\n");
    ASSERT_EQ(ok.Groups.size(), 1u);
    EXPECT_FALSE(ok.Groups[0].Enabled);
    ASSERT_EQ(ok.Groups[0].Timers.size(), 1u);
    const TickwellTimerDef& t = ok.Groups[0].Timers[0];
    EXPECT_EQ(t.Name, "T");
    EXPECT_EQ(t.Interval, 100);
    EXPECT_EQ(t.ScriptFile, "S");
    EXPECT_EQ(t.FuncName, "F");
    EXPECT_EQ(t.Param, -4);
    EXPECT_EQ(t.LifeCycle, 5);
}
