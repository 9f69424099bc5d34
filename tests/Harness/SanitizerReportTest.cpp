/*
 * Checks FindSanitizerReport, which picks the report a sanitizer wrote out of a server's mixed
 * output and cuts it to a line limit. Output with no report, including text that only names a
 * sanitizer or says "runtime error", gives an empty string. It also checks that RunChild turns a
 * report in a child's output into a nonfatal failure of the running test, while clean output comes
 * back unchanged.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/SanitizerReport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// What the sanitizers write, as a server under the harness wrote it, among the server's own lines.
TEST(SanitizerReport, EveryKindOfReportIsFoundAndCleanOutputPasses) {
    // One sample of output, with the first line its report must open with.
    struct Case {
        const char* Name;
        const char* Output;
        const char* FirstLine; // the line the found report opens with, "" for none
    };
    // The clean samples include script errors and text that merely names the sanitizers, so a
    // match needs the report's own form and not just those words.
    const Case cases[] = {
        {"use after free",
         "InitPython 0\n"
         "=================================================================\n"
         "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6040000001d0 at pc 0x5555\n"
         "READ of size 64 at 0x6040000001d0 thread T0\n"
         "    #0 0x55d1 in __asan_memmove\n",
         "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6040000001d0 at pc 0x5555\n"},
        {"leak at exit",
         "Server Closed!\n\n"
         "=================================================================\n"
         "==77==ERROR: LeakSanitizer: detected memory leaks\n\n"
         "Direct leak of 48 byte(s) in 1 object(s) allocated from:\n",
         "==77==ERROR: LeakSanitizer: detected memory leaks\n"},
        {"undefined behaviour",
         "GameLogic/Logic/Player.cpp:120:17: runtime error: signed integer overflow: 2147483647 + 1 "
         "cannot be represented in type 'int'\n"
         "SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior GameLogic/Logic/Player.cpp:120:17\n",
         "GameLogic/Logic/Player.cpp:120:17: runtime error: signed integer overflow: 2147483647 + 1 "
         "cannot be represented in type 'int'\n"},
        {"undefined behaviour without a place", "<unknown>: runtime error: load of misaligned address\n",
         "<unknown>: runtime error: load of misaligned address\n"},
        {"a signal under the undefined-behaviour checker alone",
         "UndefinedBehaviorSanitizer:DEADLYSIGNAL\n"
         "==9==ERROR: UndefinedBehaviorSanitizer: SEGV on unknown address 0x000000000000\n",
         "==9==ERROR: UndefinedBehaviorSanitizer: SEGV on unknown address 0x000000000000\n"},
        {"a leak check that could not run", "==12==LeakSanitizer has encountered a fatal error.\n",
         "==12==LeakSanitizer has encountered a fatal error.\n"},
        {"the last line without its line end", "Start\n==1==ERROR: AddressSanitizer: SEGV on unknown address",
         "==1==ERROR: AddressSanitizer: SEGV on unknown address"},
        {"a clean close", "InitPython 0\nServer Stop OK!\nServer Closed!\n", ""},
        {"a script's error texts",
         "Traceback (most recent call last):\nRuntimeError: harness raised\n"
         "Script said: a runtime error: none\n"
         "AddressSanitizer is named here, LeakSanitizer too\n",
         ""},
        {"nothing written", "", ""},
    };
    // Only the first line of each report is compared; the third test covers the lines that follow.
    for (const Case& c : cases) {
        const std::string report = FindSanitizerReport(c.Output);
        // The report is cut after its first '\n'. When there is no '\n', as in the sample whose
        // last line has no line end, the whole report is kept.
        const std::string first =
            report.substr(0, report.find('\n') == std::string::npos ? report.size() : report.find('\n') + 1);
        EXPECT_EQ(first, c.FirstLine) << c.Name;
    }
}

TEST(SanitizerReport, TheReportOpensAtItsFirstLineAndKeepsTheLinesThatFollowUpToTheLimit) {
    // A leak report with 50 stack frames after it, behind an unrelated first line.
    std::string output = "a\n==3==ERROR: LeakSanitizer: detected memory leaks\n";
    for (int i = 0; i < 50; ++i)
        output += "    #" + std::to_string(i) + " frame\n";
    // The earliest report wins over a later one of another kind.
    output += "x.cpp:1:1: runtime error: later\n";
    // A limit of 3 counts the opening line: it keeps the opening line plus frames #0 and #1 and
    // drops the rest, including the later undefined-behaviour line.
    const std::string report = FindSanitizerReport(output, 3);
    EXPECT_EQ(report, "==3==ERROR: LeakSanitizer: detected memory leaks\n    #0 frame\n    #1 frame\n");
}

// A probe's report fails the test that ran it even where the test reads only its output.
TEST(SanitizerReport, AChildProcessThatReportsFailsTheTest) {
    // The child writes the report to stderr, which is merged into stdout. The test passes only if
    // RunChild records a nonfatal failure whose message contains that line.
    EXPECT_NONFATAL_FAILURE(
        RunChild("{ echo probe; echo '==7==ERROR: LeakSanitizer: detected memory leaks' >&2; } 2>&1"),
        "==7==ERROR: LeakSanitizer: detected memory leaks");
    // With no report the output comes back whole, with both streams in the order they were
    // written, and no failure is recorded.
    EXPECT_EQ(RunChild("{ echo probe; echo done >&2; } 2>&1").Output, "probe\ndone\n");
}
