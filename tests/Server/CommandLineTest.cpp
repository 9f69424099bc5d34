/*
 * Tabulates the command-line helpers: map names derived from the process name, lenient and
 * throwing integer parsing, and the probe flag that answers without starting the server.
 */
#include "GameLogic/Server/CommandLine.h"
#include "Platform/Exception.h"

#include <gtest/gtest.h>

TEST(CommandLine, MapNameDropsTheLastUnderscorePart) {
    // The map name drops the final underscore part, so Map_1_2 gives Map_1, and a name with no
    // underscore gives an empty map name.
    const std::pair<const char*, const char*> cases[] = {
        {"Map_1_2", "Map_1"}, {"Map_1", "Map"}, {"MapA_B_3", "MapA_B"}, {"Map", ""},
        {"A__B", "A"},        {"_1", ""},       {"Map_", "Map"},        {"", ""},
    };
    for (const auto& [process, map] : cases)
        EXPECT_EQ(MapNameFromProcessName(process), map) << process;
}

// ParamToInt maps anything that is not an integer to 0, while StrToIntOrRaise throws Exception on
// empty or non-numeric text.
TEST(CommandLine, ParametersAreIntegersOrZero) {
    EXPECT_EQ(ParamToInt("1204"), 1204);
    EXPECT_EQ(ParamToInt("-3"), -3);
    EXPECT_EQ(ParamToInt("v2"), 0);
    EXPECT_EQ(ParamToInt(""), 0);
    EXPECT_EQ(StrToIntOrRaise("19001"), 19001);
    EXPECT_THROW(StrToIntOrRaise(""), Exception);
    EXPECT_THROW(StrToIntOrRaise("port"), Exception);
}

// The flag matches without regard to case, but only with its leading dash and only as the sole
// parameter after the program name. The bool decides the code written out: 0 for true, 1 for
// false.
TEST(CommandLine, ReporterProbeIsTheOnlyParameter) {
    int code = -5;
    EXPECT_TRUE(IsEurekaProbe({"MapServer", "-CheckEurekaActive"}, true, code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(IsEurekaProbe({"MapServer", "-checkEUREKAactive"}, false, code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(IsEurekaProbe({"MapServer", "-CheckEurekaActive", "x"}, true, code));
    EXPECT_FALSE(IsEurekaProbe({"MapServer"}, true, code));
    EXPECT_FALSE(IsEurekaProbe({"MapServer", "CheckEurekaActive"}, true, code));
}
