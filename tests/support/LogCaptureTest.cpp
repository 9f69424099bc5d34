// The tests' log capture against library threads that log while it comes and goes.
#include "Platform/ServerLog.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

// A library thread that loaded the sink just before a capture ended writes to it afterwards, as
// LogLine does between its load and its call: the line goes nowhere and nothing the capture owned is
// touched; lines after the end reach the sink the capture replaced.
TEST(LogCapture, ALineOfAWriterThatLoadedTheSinkBeforeTheEndIsDropped) {
    LogCapture outer;
    ILogSink* loaded = nullptr;
    {
        auto inner = std::make_unique<LogCapture>();
        LogNotice("inside");
        loaded = GetLogSink();
        EXPECT_EQ(inner->Count("inside"), 1);
    }
    ASSERT_NE(loaded, nullptr);
    loaded->WriteLine(LogLevel::Notice, "late");
    LogNotice("after");
    EXPECT_EQ(outer.Count("inside"), 0);
    EXPECT_EQ(outer.Count("late"), 0);
    EXPECT_EQ(outer.Count("after"), 1);
}
