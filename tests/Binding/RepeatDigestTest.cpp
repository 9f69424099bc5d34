// The digest behind the logger's held-back lines and the error hook's one call stack per text.
#include "Platform/RepeatDigest.h"

#include <gtest/gtest.h>

#include <string>

TEST(RepeatDigest, TellsTheFirstLinesOfATextPerPeriodAndCountsTheRest) {
    struct Case {
        uint32_t Told;
        int Lines;
        int Passed;
        uint32_t Held;
    };
    for (const Case& c : {Case{1, 1, 1, 0}, Case{1, 5000, 1, 4999}, Case{20, 19, 19, 0}, Case{20, 500, 20, 480}}) {
        RepeatDigest digest(c.Told, false);
        int passed = 0;
        for (int i = 0; i < c.Lines; ++i)
            passed += digest.Note("DbSaveServer is not open", 1000 + static_cast<uint32_t>(i));
        EXPECT_EQ(passed, c.Passed) << c.Told << " " << c.Lines;
        // Not before the period ends, unless forced.
        EXPECT_TRUE(digest.Roll(1000 + RepeatDigest::kPeriodMs - 1).empty());
        const auto held = digest.Roll(1000 + RepeatDigest::kPeriodMs);
        if (c.Held == 0) {
            EXPECT_TRUE(held.empty());
        } else {
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].Text, "DbSaveServer is not open");
            EXPECT_EQ(held[0].Count, c.Held);
        }
        // A new period tells the text again.
        EXPECT_TRUE(digest.Note("DbSaveServer is not open", 500000));
    }
}

TEST(RepeatDigest, TheTableIsBoundedAndTheClockMayWrap) {
    for (bool tellUntracked : {false, true}) {
        RepeatDigest digest(1, tellUntracked);
        const uint32_t start = 0xFFFFFF00u; // wraps within the period
        for (size_t i = 0; i < RepeatDigest::kMaxTexts; ++i)
            EXPECT_TRUE(digest.Note("text " + std::to_string(i), start));
        EXPECT_EQ(digest.Note("one more text", start), tellUntracked);
        EXPECT_EQ(digest.Note("yet another", start), tellUntracked);
        EXPECT_FALSE(digest.IsDue(start + 1000));
        EXPECT_TRUE(digest.IsDue(start + RepeatDigest::kPeriodMs));
        const auto held = digest.Roll(start + 1000, true);
        if (tellUntracked) {
            EXPECT_TRUE(held.empty());
        } else {
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].Text, "");
            EXPECT_EQ(held[0].Count, 2u);
        }
    }
    // Texts are told apart by their first 256 characters: a long tail does not open a new entry.
    RepeatDigest digest(1, false);
    const std::string head(RepeatDigest::kKeyLength, 'x');
    EXPECT_TRUE(digest.Note(head + "one tail", 1));
    EXPECT_FALSE(digest.Note(head + "another tail", 1));
    EXPECT_TRUE(digest.Note(head.substr(1), 1));
}
