/*
 * Checks the shared helper routines against fixed answers: Base64 encoding and decoding with their
 * stopping rules, byte prepending, GUID text shape, date encoding and formatting, integer and
 * float point distances, recursive folder listing, and the millisecond timer and call-stack texts.
 * Each test stands on its own. The folder test writes into a TempDir that goes away with it.
 */
#include "Platform/DateTime.h"
#include "ShareDefine/Utility.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <random>

TEST(Base64, KnownTextsAndStops) {
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64Encode("foo"), "Zm9v");
    // Decoding stops at the space, so only the first four-character group comes back.
    EXPECT_EQ(Base64Decode("Zm9v YmFy"), "foo");
    // Padding ends decoding, so the group after "==" is ignored.
    EXPECT_EQ(Base64Decode("Zg==Zm9v"), "f");
    EXPECT_EQ(Base64Decode("Zm9vY"), "foo"); // a single leftover character gives nothing
}

TEST(Base64, RoundTripOfBytesWithZeros) {
    std::mt19937 gen(7);
    for (int len = 0; len < 64; ++len) {
        std::string s(static_cast<size_t>(len), '\0');
        for (char& c : s)
            c = static_cast<char>(gen() % 4 == 0 ? 0 : gen());
        EXPECT_EQ(Base64Decode(Base64Encode(s)), s) << len;
    }
}

TEST(Utility, PrependAndGuid) {
    // The value 1 is laid out low byte first in four bytes.
    EXPECT_EQ(PrependDWord("", 1), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(PrependByte("ab", 0), std::string("\0ab", 3));
    std::string g = CreateGUIDString();
    // 32 hex digits plus three dashes; the dashes at 8, 13 and 18 make groups of 8, 4, 4 and 16.
    ASSERT_EQ(g.size(), 35u);
    EXPECT_EQ(g[8], '-');
    EXPECT_EQ(g[13], '-');
    EXPECT_EQ(g[18], '-');
    EXPECT_EQ(g.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
    EXPECT_NE(g, CreateGUIDString());
}

TEST(Utility, DateTexts) {
    DateTimeParts p{2024, 3, 5, 7, 8, 9, 0};
    TDateTime v = EncodeDateTime(p);
    EXPECT_EQ(DateTimeText(v), "2024-3-5 7:8:9");
    EXPECT_EQ(DateTimeToISOText(v), "2024-03-05T07:08:09");
    EXPECT_EQ(SafeTimeToStr(v), "7:08:09");
    EXPECT_EQ(SafeTimeToStr(1e300), "");
    // Day 0 is 1899-12-30 at midnight. 1900-01-01 is two days on, and noon adds 0.5, giving 2.5.
    EXPECT_DOUBLE_EQ(EncodeDateTime(DateTimeParts{1899, 12, 30, 0, 0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(DateTimeParts{1900, 1, 1, 12, 0, 0, 0}), 2.5);
    DateTimeParts back;
    ASSERT_TRUE(DecodeDateTime(v, back));
    EXPECT_EQ(back.Year, 2024);
    EXPECT_EQ(back.Second, 9);
}

TEST(Utility, Distances) {
    EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
    // The integer distance of the diagonal, about 1.414, comes out as 1.
    EXPECT_EQ(PointDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(PointDistance(2, 2, 2, 2), 0);
    EXPECT_NEAR(PointDistanceF(0, 0, 1, 1), 1.41421f, 1e-4);
    // Wild coordinates from a peer: no overflow, the distance is cut to the largest int.
    EXPECT_EQ(PointDistance(-2000000000, 0, 2000000000, 0), 2147483647);
    // 2000000000 still fits below the int limit, so it is exact.
    EXPECT_EQ(PointDistance(-1000000000, 0, 1000000000, 0), 2000000000);
}

TEST(Utility, SubDirectoriesDepthFirst) {
    TempDir dir;
    dir.Write("b/inner/f", "");
    dir.Write("a/f", "");
    dir.Write("file", "");
    TextList out;
    ListSubDirectories(dir.Path(), out, true);
    // Only folders are listed. a comes before b although b was written first, and each parent
    // comes before its child.
    EXPECT_EQ(out, (TextList{dir.Path() + "/a", dir.Path() + "/b", dir.Path() + "/b/inner"}));
}

TEST(Utility, TimeCountAndStacks) {
    CTimeCount t;
    EXPECT_EQ(t.Elapsed(), 0.0);
    t.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(t.Elapsed(), 20.0); // milliseconds, not seconds or ticks
    // rfind with position 0 tests that the text starts with the header.
    EXPECT_EQ(GetCallStackByLevelsAsText(0, 5).rfind("Recent Call Stack:\r\n", 0), 0u);
    EXPECT_EQ(GetLastExceptionCallStackAsText().rfind("Exception Call Stack:\r\n", 0), 0u);
}
