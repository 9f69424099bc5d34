/*
 * Tests text and byte helpers: Crc32Update against zlib's crc32, including continuing from a
 * running value; hex dumping, masking and parsing; splitting, plus searching and lowercasing that
 * step over double-byte trail bytes; recursive file search by extension; six-bit text encoding;
 * and game text to UTF-8 conversion.
 */
#include "ShareDefine/Crc32.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

// A fixed seed keeps the buffers the same on every run. Sizes sit around 8 and on both sides of
// 65536. Splitting at size/3 checks that feeding the first part's result into the second gives the
// whole-buffer CRC.
TEST(Crc32, EqualsZlibOnRandomBuffersWithContinuation) {
    std::mt19937 gen(42);
    for (uint32_t size : {0u, 1u, 7u, 8u, 9u, 63u, 1000u, 65537u}) {
        std::vector<unsigned char> buf(size);
        for (auto& b : buf)
            b = static_cast<unsigned char>(gen());
        uint32_t expected = static_cast<uint32_t>(crc32(0L, buf.data(), size));
        EXPECT_EQ(Crc32Update(0, buf.data(), size), expected) << size;
        uint32_t split = size / 3;
        uint32_t running = Crc32Update(0, buf.data(), split);
        EXPECT_EQ(Crc32Update(running, buf.data() + split, size - split), expected) << size;
    }
    // A fixed non-zero start continues like zlib's continuation from that value.
    const char data[] = "backup";
    EXPECT_EQ(Crc32Update(0xFF88, data, 6), static_cast<uint32_t>(crc32(0xFF88, (const Bytef*)data, 6)));
}

TEST(Crc32, EdgeCases) {
    const char x[] = "x";
    // A null buffer gives 0 whatever the length, while a zero length returns the start value
    // unchanged.
    EXPECT_EQ(Crc32Update(0x1234, nullptr, 10), 0u);
    EXPECT_EQ(Crc32Update(0x1234, x, 0), 0x1234u);
    EXPECT_EQ(Crc32OfString("123456789"), 0xCBF43926u); // the standard check value
}

TEST(Hex, DumpAndMask) {
    const unsigned char two[] = {0x00, 0xAB};
    // HexDump puts a space after every byte, including the last one. BytesToHex writes no spaces
    // and ends the text with a NUL, so "00AB" fits in buf.
    EXPECT_EQ(HexDump(two, 2), "00 AB ");
    EXPECT_EQ(HexDump(two, 0), "");
    char buf[8];
    BytesToHex(buf, two, 2, 0);
    EXPECT_STREQ(buf, "00AB");
    const unsigned char rec[] = {1, 2, 3, 4, 5};
    HexMaskRange mask[] = {{1, 2}, {4, 10}};
    // Masked bytes print as "**". The range starting at 4 runs past the 5-byte record and is cut
    // at its end.
    EXPECT_EQ(HexDumpMasked(rec, 5, mask, 2), "01 ** ** 04 ** ");
}

// Tokens are split on whitespace, and each gives one byte. "1FF" keeps its low byte 0xFF, while a
// bad token or one beyond 32 bits gives 0x00. Blank text gives no bytes.
TEST(Hex, ListToBytes) {
    struct Case {
        std::string text;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {" 1f  2 ", {0x1F, 0x00, 0x02}},
        {"1FF", {0xFF}},
        {"   ", {}},
        {"\t0A zz 10\r\n", {0x0A, 0x00, 0x10}},
        {"123456789", {0x00}}, // beyond 32 bits does not convert
    };
    for (const Case& c : cases) {
        unsigned char out[16] = {};
        int n = HexListToBytes(out, c.text);
        ASSERT_EQ(n, static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_EQ(std::vector<unsigned char>(out, out + n), c.bytes) << c.text;
    }
}

// A trailing separator yields a final empty piece, and empty text yields one empty piece.
TEST(Text, SplitFindBeforeAfter) {
    struct Case {
        std::string text, sep;
        TextList pieces;
    } cases[] = {
        {"a\tb\t", "\t", {"a", "b", ""}},
        {"", "\t", {""}},
        {"abc", ",", {"abc"}},
        {"a,;b", ",;", {"a", "b"}},
        {"a,xb", ",;", {"a", "b"}}, // found by the first character only, then the separator's length is cut
    };
    for (const Case& c : cases) {
        TextList out;
        SplitString(c.text, c.sep, out);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    // 0xB0 0x5F is one double-byte character whose trail byte equals "_".
    EXPECT_EQ(FindCharPos("\xB0_a_b", '_'), 4);
    EXPECT_EQ(FindCharPos("ab\ncd_", '_'), 0);
    EXPECT_EQ(FindCharPos("", '_'), 0);
    EXPECT_EQ(TextBefore("a_b", "_"), "a");
    EXPECT_EQ(TextAfter("a_b", "_"), "b");
    EXPECT_EQ(TextBefore("ab", "_"), "");
    EXPECT_EQ(TextAfter("ab", "_"), "");
    // LowerAnsi lowers ASCII letters only outside double-byte pairs.
    EXPECT_EQ(LowerAnsi("AB\xB0\x41Z"), "ab\xB0\x41z"); // the trail byte 0x41 is no letter
}

// Matching ignores case and goes into sub only when the last argument is true. Full paths come
// back in the order listed.
TEST(Text, FindFilesByExt) {
    TempDir dir;
    for (const char* name : {"x.py", "y.PY", "z.p", "noext", "sub/w.py", "sub/v.txt"})
        dir.Write(name, "");
    TextList found;
    FindFilesByExt(dir.Path(), ".py", found, true);
    TextList expected = {dir.Path() + "/sub/w.py", dir.Path() + "/x.py", dir.Path() + "/y.PY",
                         dir.Path() + "/z.p"};
    EXPECT_EQ(found, expected);
    // found is not cleared between calls, so the second call's results are appended.
    FindFilesByExt(dir.Path(), "*.*", found, false);
    EXPECT_EQ(found.size(), 8u); // 4 from before plus the four plain files of the top folder
}

// n bytes encode to ceil(8n/6) characters, each one of the 64 from '0' to 'o'; for example, 3
// bytes give 4 characters. A character outside that range makes decoding return an empty string.
// EncodeSixBit writes no more than the output size it is given.
TEST(SixBit, RoundTripAndRejection) {
    for (std::string s : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
                          std::string("\x00\xFF\x80pass", 7)}) {
        std::string enc = EncodeSixBitText(s);
        EXPECT_EQ(enc.size(), (s.size() * 8 + 5) / 6);
        for (char c : enc)
            EXPECT_TRUE(c >= '0' && c <= 'o');
        EXPECT_EQ(DecodeSixBitText(enc), s);
    }
    EXPECT_EQ(DecodeSixBitText("ab!c"), "");
    char out[2];
    EXPECT_EQ(EncodeSixBit("abcdef", 6, out, 2), 2);
}

// Bytes that form no character, or a lead byte cut off at the end, become U+FFFD, and NUL bytes
// pass through.
TEST(TextHelpers, GameTextToUtf8) {
    struct Case {
        std::string Game;
        std::string Utf8;
    };
    const Case cases[] = {
        {"Ann 42", "Ann 42"},
        {"\xd5\xc5\xc8\xfd", "\xe5\xbc\xa0\xe4\xb8\x89"},                // 张三
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},                             // no character: U+FFFD
        {"x\xd5", "x\xef\xbf\xbd"},                                     // cut after a lead byte
        {std::string("n\0m", 3), std::string("n\0m", 3)},               // NUL kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameTextToUtf8(c.Game), c.Utf8) << c.Game;
    // Longer than the converter's buffer: 300 times 0xB0 0xB0 (U+978D), then a lone lead byte.
    std::string expected;
    for (int i = 0; i < 300; ++i)
        expected += "\xe9\x9e\x8d";
    expected += "\xef\xbf\xbd";
    // 600 bytes form 300 two-byte characters, then the lone final byte becomes U+FFFD, so
    // conversion must stay correct across chunk boundaries.
    std::string game(600, '\xb0');
    game += "\xa1";
    EXPECT_EQ(GameTextToUtf8(game), expected);
}
