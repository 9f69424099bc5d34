/*
 * Checks how CIniFile parses text from memory and from files, and checks its strict decimal
 * reader. The first test feeds it CRLF text with a key before any section, a comment, a malformed
 * line, a duplicate key, a section repeated with different case, and a last line without a
 * newline. It then reads strings and integers with defaults. The other tests tabulate ParseDecimal
 * inputs and show that a failed file load clears earlier content.
 */
#include "GameLogic/ScriptLoader/IniFile.h"

#include <gtest/gtest.h>

TEST(IniFile, ReadsWindowsAuthoredText) {
    CIniFile ini;
    ini.LoadFromText("stray=before any section\r\n"
                     "; comment line\r\n"
                     "[First]\r\n"
                     "  Name =  Value with blanks  \r\n"
                     "Count=12\r\n"
                     "Bad=12a\r\n"
                     "no equals sign here\r\n"
                     "Name=second value is ignored\r\n"
                     "[ second ]\r\n"
                     "Key=\xC4\xE3\r\n"
                     "[FIRST]\r\n"
                     "Extra=1\n"
                     "[Empty]");
    // Section names are trimmed and matched without regard to case, so [FIRST] merges into First
    // instead of adding a fourth section, while the bodiless [Empty] still counts.
    EXPECT_EQ(ini.GetSections(), (TextList{"First", "second", "Empty"}));
    const struct {
        const char* Section;
        const char* Key;
        const char* Expected;
    } strings[] = {
        {"First", "Name", "Value with blanks"}, {"first", "NAME", "Value with blanks"},
        {"First", "Extra", "1"},                {"Second", "key", "\xC4\xE3"},
        {"First", "Missing", "<default>"},      {"Nowhere", "Name", "<default>"},
        {"First", "stray", "<default>"},
    };
    // Lookups ignore the case of both section and key, and values are trimmed. The key before any
    // section and the second Name are not kept, so those reads give the default.
    for (const auto& c : strings)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected) << c.Section << "/" << c.Key;
    EXPECT_EQ(ini.ReadInteger("First", "Count", 7), 12);
    // A key that is present but is not a clean decimal yields 0 rather than the default; only a
    // missing key returns the default 7.
    EXPECT_EQ(ini.ReadInteger("First", "Bad", 7), 0);
    EXPECT_EQ(ini.ReadInteger("First", "Missing", 7), 7);
}

TEST(IniFile, IntegersAreStrictDecimal) {
    const struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"0", true, 0},           {"254", true, 254},         {"-3", true, -3},
        {"+4", true, 4},          {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0}, {"", false, 0},
        {"-", false, 0},          {"abc", false, 0},          {"0x10", false, 0},
        {"12 3", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(CIniFile::ParseDecimal(c.Text, value), c.Ok) << c.Text;
        // The value is compared only when parsing succeeds. Results past the int32 range, a sign
        // alone, hex and inner blanks all fail.
        if (c.Ok) {
            EXPECT_EQ(value, c.Value) << c.Text;
        }
    }
}

TEST(IniFile, AFileThatCannotBeReadIsEmpty) {
    CIniFile ini;
    ini.LoadFromText("[Old]\nA=1\n");
    // The failed load must drop the [Old] section that was read earlier, not keep it.
    EXPECT_FALSE(ini.LoadFromFile("/nonexistent/Script.ini"));
    EXPECT_TRUE(ini.GetSections().empty());
}
