/*
 * Turns spaced hex text into packet bytes and runs tables of PacketCase entries, checking each
 * read's result against the log lines it wrote.
 */
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string Hex(const char* pairs) {
    std::string out;
    const char* p = pairs;
    // Spaces are skipped wherever they fall; a lone trailing digit records a test failure and
    // stops, returning the bytes built so far.
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        if (!p[1]) {
            ADD_FAILURE() << "odd hex digit in " << pairs;
            break;
        }
        // Each pair is parsed in base 16, so "FF" becomes 255 stored as a char.
        out.push_back(static_cast<char>(std::strtol(std::string(p, 2).c_str(), nullptr, 16)));
        p += 2;
    }
    return out;
}

void RunPacketCases(const std::vector<PacketCase>& cases) {
    for (const PacketCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh capture per case, so a warning from one case never counts for the next.
        LogCapture log;
        EXPECT_EQ(c.Read(c.Packet), c.Result);
        if (c.ErrorRecord) {
            const std::string prefix = std::string("Error in ") + c.ErrorRecord + " : ";
            // ASSERT returns from RunPacketCases itself, so a wrong line count also skips every
            // later case.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].Level, LogLevel::Warning);
            // rfind with position 0 returns 0 only when the text starts with the prefix.
            EXPECT_EQ(log.Lines()[0].Text.rfind(prefix, 0), 0u) << log.Lines()[0].Text;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].Text;
        }
        if (c.Check)
            c.Check();
    }
}
