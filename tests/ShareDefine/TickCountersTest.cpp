/*
 * Tests timing helpers against a clock pinned by SetClockOverride: the TickObj due rule including
 * wrap and stale readings, TickManager's indexed ticks, SecCounter rates, CFPSCounter and
 * CNetTraffic. It then checks DrawFilledCircle against a recording canvas and Singleton's first
 * use from several threads.
 */
#include "Platform/Clock.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/TickManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// Pins the clock for one test.
struct FixedClock {
    // Clearing the override in the destructor keeps a pinned time from reaching later tests.
    explicit FixedClock(uint32_t start) { SetClockOverride(start); }
    ~FixedClock() { ClearClockOverride(); }
    void Set(uint32_t ms) { SetClockOverride(ms); }
};
} // namespace

// Starting at 10000 with interval 500, a tick is due only when more than 500 ms have passed, so
// 10500 is not and 10501 is. A due answer moves the last time to now, so 11001 is not due and
// 11002 is. Interval 0 is always due.
TEST(TickObj, DueRule) {
    FixedClock clock(10000);
    TickObj tick;
    tick.SetInterval(500);
    struct Step {
        uint32_t now;
        bool due;
    } steps[] = {
        {10500, false}, {10501, true}, {11001, false}, {11002, true},
        {11000, false}, // a reading before the last due answer is not due
    };
    for (const Step& s : steps)
        EXPECT_EQ(tick.IsDue(s.now), s.due) << s.now;
    tick.SetInterval(0);
    EXPECT_TRUE(tick.IsDue(0));
    EXPECT_TRUE(tick.IsDue(0));
}

// Elapsed time is an unsigned difference. From 0xFFFFFC00, 0xFFFFFF00 is 768 ms later and not due;
// 0x10 is 1040 ms later and due. From there, 0x300 is 752 ms on, and 0x500 is 1264 ms on and due.
TEST(TickObj, KeepsTickingAcrossTheClockWrap) {
    FixedClock clock(0xFFFFFC00u); // 1024 ms before the wrap
    TickObj tick;
    tick.SetInterval(1000);
    EXPECT_FALSE(tick.IsDue(0xFFFFFF00u));
    EXPECT_TRUE(tick.IsDue(0x00000010u)); // 1040 ms later, past the wrap
    EXPECT_FALSE(tick.IsDue(0x00000300u));
    EXPECT_TRUE(tick.IsDue(0x00000500u));
}

// Only a difference inside kStaleWindowMs below 2^32 counts as a reading behind the last due time
// and is not due. Any other difference, however large, counts as time passed and is due.
TEST(TickObj, ATickLeftUnaskedForWeeksIsDueNotStale) {
    struct Case {
        uint32_t AskedAfter; // ms after the last due answer, as an unsigned difference
        bool Due;
    };
    const Case cases[] = {
        {0x80000000u, true},                        // 24.8 days unasked
        {0xC0000000u, true},                        // 37 days
        {0xFFFFFFFFu - TickObj::kStaleWindowMs, true}, // just outside the stale window
        {0u - TickObj::kStaleWindowMs, false},      // a reading one window behind
        {0xFFFFFFFFu, false},                       // a reading 1 ms behind
    };
    for (const Case& c : cases) {
        FixedClock clock(5000);
        TickObj tick;
        tick.SetInterval(3000);
        EXPECT_EQ(tick.IsDue(5000 + c.AskedAfter), c.Due) << c.AskedAfter;
    }
}

// SetTick(3, 200) creates ticks 0 to 3, and the gaps get a 1000 ms interval. An index past the end
// returns nullptr and logs an error. ResetAll sets each last time to the current clock.
TEST(TickManager, SetTickFillsGapsAndGetTickReportsMisses) {
    FixedClock clock(500);
    TickManager mgr;
    mgr.SetTick(3, 200);
    ASSERT_EQ(mgr.Count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mgr.GetTick(i)->GetInterval(), 1000u);
    EXPECT_EQ(mgr.GetTick(3)->GetInterval(), 200u);
    LogCapture log;
    EXPECT_EQ(mgr.GetTick(4), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "TickManager::GetTick 错误 : TickType = 4"));
    clock.Set(900);
    mgr.ResetAll();
    EXPECT_EQ(mgr.GetTick(2)->GetLast(), 900u);
}

// The first Add after Reset opens the window at 1000, and the rates cover 1000 to 2500. That gives
// 400 bytes x 1000 / 1500 = 266 with integer division, and 3 later events give 2 per second.
TEST(SecCounter, RatesOverTheWindow) {
    FixedClock clock(1000);
    SecCounter c(1000);
    EXPECT_EQ(c.GetText(), "0.00 kb/s, total: 0.00 kb Cnt: 0");
    c.Reset();
    c.Add(100); // opens the window at 1000
    clock.Set(1300);
    c.Add(100);
    clock.Set(1600);
    c.Add(100);
    clock.Set(2500);
    c.Add(100);
    EXPECT_EQ(c.ByteRate(), 266u);  // 400 x 1000 / 1500
    EXPECT_EQ(c.EventRate(), 2u);   // the opening add is not counted as an event of the window
    EXPECT_EQ(c.TotalBytes(), 400u);
    c.Reset();
    EXPECT_EQ(c.TotalBytes(), 0u);
}

// 30 ticks with the second starting at 1001 report 30. A single tick about two seconds later
// reports 1.
TEST(CFPSCounter, FramesPerWholeSecond) {
    FixedClock clock(0);
    CFPSCounter fps;
    EXPECT_EQ(fps.GetFPS(), 0);
    for (int i = 0; i < 29; ++i)
        fps.Tick();
    clock.Set(1001);
    fps.Tick();
    EXPECT_EQ(fps.GetFPS(), 30);
    clock.Set(1001 + 1999);
    fps.Tick();
    EXPECT_EQ(fps.GetFPS(), 1);
}

// Add counts only for a type that Begin has turned on, and End returns the total and zeroes it, so
// a second End gives 0. Type 4 is rejected with an error log; calls with 3 act on types 1 and 2 as
// the checks show.
TEST(CNetTraffic, BeginAddEnd) {
    LogCapture log;
    CNetTraffic t;
    EXPECT_FALSE(t.Add(10, 1));
    t.Begin(1);
    EXPECT_TRUE(t.IsOn(1));
    EXPECT_TRUE(t.Add(500, 1));
    EXPECT_FALSE(t.Add(7, 2));
    EXPECT_EQ(t.End(3), 500u);
    EXPECT_EQ(t.End(3), 0u);
    EXPECT_FALSE(t.IsOn(1));
    t.Begin(4);
    EXPECT_TRUE(log.Has(LogLevel::Error, "IsValidTrafficType!invalid traffic type = 4"));
    t.Begin(3);
    EXPECT_TRUE(t.IsOn(2));
}

#include "ShareDefine/DrawFilledCircle.h"
#include "ShareDefine/Singleton.h"

#include <thread>

namespace {
// Pen starts at 7 so the test can see it restored. Each ellipse records the pen colour in force
// when it was drawn.
struct RecordingCanvas : ICanvas {
    uint32_t Brush = 0, Pen = 7;
    std::vector<std::pair<uint32_t, std::vector<int>>> Ellipses; // pen colour at the time, corners
    void SetSolidBrush(uint32_t c) override { Brush = c; }
    uint32_t GetPenColour() const override { return Pen; }
    void SetPenColour(uint32_t c) override { Pen = c; }
    void Ellipse(int l, int t, int r, int b) override { Ellipses.push_back({Pen, {l, t, r, b}}); }
};

// Constructions are counted atomically because eight threads may construct at once.
struct Counted {
    Counted() { ++Made; }
    static inline std::atomic<int> Made{0};
};
} // namespace

// Centre (10,20) with radius 3 gives the box 7,17,13,23. With an outline, the pen takes the fill
// colour only for the draw and then goes back to 7.
TEST(DrawFilledCircle, OutlineUsesTheFillColourAndThePenIsRestored) {
    for (bool outline : {false, true}) {
        RecordingCanvas c;
        DrawFilledCircle(c, 0xFF0000, 10, 20, 3, outline);
        EXPECT_EQ(c.Brush, 0xFF0000u);
        ASSERT_EQ(c.Ellipses.size(), 1u);
        EXPECT_EQ(c.Ellipses[0].first, outline ? 0xFF0000u : 7u);
        EXPECT_EQ(c.Ellipses[0].second, (std::vector<int>{7, 17, 13, 23}));
        EXPECT_EQ(c.Pen, 7u);
    }
}

// Eight threads race on first use. Exactly one construction and one shared pointer must result.
TEST(Singleton, OneInstanceUnderConcurrentFirstUse) {
    std::vector<std::thread> threads;
    std::vector<Counted*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[static_cast<size_t>(i)] = SingletonEx::Singleton<Counted>::GetInstance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Counted::Made.load(), 1);
    for (Counted* p : seen)
        EXPECT_EQ(p, seen[0]);
}
