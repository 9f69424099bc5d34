/*
 * Tests CConfigEx, which loads a tab-separated table whose header row names the keys and whose
 * first column names the rows, then reads typed cells from one selected row. Reads with no
 * selection, or of an empty cell, return the caller's default without logging; a missing key or a
 * bad value logs a warning. A failed load logs its reason and keeps the previous table and
 * selection, while a successful reload drops the selection. StrToInt accepts signed decimal and
 * hex with 0x, X or $ prefixes within 32 bits.
 */
#include "ShareDefine/ConfigEx.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {
// Two rows with a trailing empty cell each and CRLF endings. The "$10" port is hex, so it reads as
// 16, and MapB_1's Flag of 0 reads as false.
const char kGood[] = "Name\tedt_ip\tedt_port\tFlag\tEmpty\n"
                     "MapA_1\t127.0.0.1\t9000\t2\t\r\n"
                     "MapB_1\t10.0.0.1\t$10\t0\t\r\n";
}

TEST(CConfigEx, LoadsSelectsAndReads) {
    TempDir dir;
    LogCapture log;
    CConfigEx cfg;
    // No row is selected yet, so the default comes back; the empty log check below shows nothing
    // was logged.
    EXPECT_EQ(cfg.GetInt("edt_port", 5), 5); // before any selection: default, no log
    ASSERT_TRUE(cfg.LoadFromFile(dir.Write("MapServerSetting.txt", kGood)));
    EXPECT_EQ(cfg.RowCount(), 2);
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_TRUE(cfg.SelectConfig("MapB_1"));
    EXPECT_EQ(cfg.GetString("edt_ip", "x"), "10.0.0.1");
    EXPECT_EQ(cfg.GetInt("edt_port", 0), 16);
    EXPECT_FALSE(cfg.GetBool("Flag", true));
    // An empty cell counts as absent and gives the default for both string and int reads.
    EXPECT_EQ(cfg.GetString("Empty", "dflt"), "dflt");
    EXPECT_EQ(cfg.GetInt("Empty", 9), 9);
    ASSERT_TRUE(cfg.SelectConfig("MapA_1"));
    EXPECT_TRUE(cfg.GetBool("Flag", false));
    EXPECT_TRUE(log.Lines().empty());

    std::string path = cfg.FileName();
    // For a missing key GetString returns an empty string rather than the default, and logs a
    // warning.
    EXPECT_EQ(cfg.GetString("Nope", "dflt"), "");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Config file " + path + " can not find conig key = Nope"));
    EXPECT_EQ(cfg.GetInt("Nope", 4), 4);
    EXPECT_FALSE(cfg.GetBool("Nope", false));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Config file " + path + " can not find config key = Nope"));

    // A failed select also drops the earlier MapA_1 selection: the later GetInt falls back to 3.
    EXPECT_FALSE(cfg.SelectConfig("MapC_1"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Config file " + path + " can not find config name = MapC_1"));
    EXPECT_EQ(cfg.GetInt("edt_port", 3), 3);
}

// Leading spaces are accepted but trailing ones are not. $FFFFFFFF wraps to -1, 2147483648
// overflows, and INT32_MIN is still accepted. Any failure puts the input text into err.
TEST(CConfigEx, Conversions) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"-5", true, -5},     {"  12", true, 12},        {"+7", true, 7},          {"0x1F", true, 31},
        {"X10", true, 16},    {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647},
        {"12a", false, 0},    {"", false, 0},            {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},
        {"1 ", false, 0},     {"$", false, 0},           {"yes", false, 0},        {"0x100000000", false, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        std::string err;
        EXPECT_EQ(CConfigEx::StrToInt(c.text, v, err), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_NE(err.find(c.text), std::string::npos);
    }
}

// "12a" is not an int and "yes" is not a bool, so each read returns its default and logs exactly
// one line, three in total.
TEST(CConfigEx, InvalidValuesLogAndDefault) {
    TempDir dir;
    CConfigEx cfg;
    std::string path = dir.Write("s.txt", "Name\tA\tB\nrow\t12a\tyes\n");
    ASSERT_TRUE(cfg.LoadFromFile(path));
    ASSERT_TRUE(cfg.SelectConfig("row"));
    LogCapture log;
    EXPECT_EQ(cfg.GetInt("A", 8), 8);
    EXPECT_EQ(cfg.GetInt2("A", 9), 9);
    EXPECT_TRUE(cfg.GetBool("B", true));
    ASSERT_EQ(log.Lines().size(), 3u);
    // GetInt and GetInt2 both log under the GetInt name; only "error =" versus "err =" tells their
    // lines apart.
    EXPECT_EQ(log.Lines()[0].Text.rfind("CConfigEx::GetInt!Invalid config value. file " + path + " error = ", 0), 0u);
    EXPECT_EQ(log.Lines()[1].Text.rfind("CConfigEx::GetInt!Invalid config value. file " + path + " err = ", 0), 0u);
    EXPECT_EQ(log.Lines()[2].Text.rfind("CConfigEx::GetBool!Invalid config value. file " + path + " err = ", 0), 0u);
}

TEST(CConfigEx, BadFilesFailWithTheirTextAndKeepTheLoadedTable) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        std::string text; // %s stands for the path
    } cases[] = {
        {"header.txt", "Name\tA\n", "Not available config in config file:%s"},
        {"cells.txt", "Name\tA\nrow\t1\t\n", "Invalid config in %s:Value count(3) is not equal to key count(2), config line = 1"},
        {"blank.txt", "Name\tA\nrow\t1\n\nrow2\t2\n", "Invalid config in %s:Value count(1) is not equal to key count(2), config line = 2"},
        {"noname.txt", "Name\tA\n\t1\n", "Config file %s line 1 config name should not be empty!"},
        {"duprow.txt", "Name\tA\nrow\t1\r\nrow\t2\r\n", "Config file %s line 2 column 1 have duplicate congfig key name:A!"},
        {"dupkey.txt", "Name\tA\tA\nrow\t1\t2\n", "Config file %s line 1 column 2 have duplicate congfig key name:A!"},
    };
    for (const Case& c : cases) {
        CConfigEx cfg;
        // A good table with a selection is loaded first, so each failed load can be shown to leave
        // it readable.
        ASSERT_TRUE(cfg.LoadFromFile(dir.Write("good.txt", kGood)));
        ASSERT_TRUE(cfg.SelectConfig("MapA_1"));
        std::string path = dir.Write(c.name, c.content);
        LogCapture log;
        EXPECT_FALSE(cfg.LoadFromFile(path)) << c.name;
        std::string expected = c.text;
        // The %s marker is swapped for the real temporary path before matching the warning.
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_TRUE(log.Has(LogLevel::Warning, expected)) << c.name;
        // The running settings survive a failed reload.
        EXPECT_EQ(cfg.GetInt("edt_port", 0), 9000) << c.name;
    }

    CConfigEx cfg;
    LogCapture log;
    std::string missing = dir.Path() + "/missing.txt";
    // A missing path and a directory both fail with their own warnings.
    EXPECT_FALSE(cfg.LoadFromFile(missing));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Config file:" + missing + " not exist!"));
    EXPECT_FALSE(cfg.LoadFromFile(dir.Path()));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Config file:" + dir.Path() + " is a directory!"));
}

// Reloading even the same file clears the selection, so reads fall back to defaults until
// SelectConfig is called again.
TEST(CConfigEx, SuccessfulReloadDropsTheSelection) {
    TempDir dir;
    CConfigEx cfg;
    std::string path = dir.Write("s.txt", kGood);
    ASSERT_TRUE(cfg.LoadFromFile(path));
    ASSERT_TRUE(cfg.SelectConfig("MapA_1"));
    ASSERT_TRUE(cfg.LoadFromFile(path));
    EXPECT_FALSE(cfg.HasSelection());
    EXPECT_EQ(cfg.GetInt("edt_port", 1), 1);
}
