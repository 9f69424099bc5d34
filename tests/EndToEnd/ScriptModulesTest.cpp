#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

// A start function that imports the three constants modules and reads its quest data through the
// XML loader, as game scripts do.
TEST(ScriptModules, TheStartFunctionReadsConstantsAndAnXMLFileOfTheScriptFolder) {
    ServerHarness server;
    server.Write("Script/harness_switches.txt", "modules");
    // 任务 in GB2312: the name reaches the script as text.
    server.Write("Script/harness_quest.xml",
                 "<?xml version=\"1.0\" encoding=\"gbk\"?>\n<Quest id=\"7\" name=\"\xc8\xce\xce\xf1\"/>\n");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("reload"));
    ASSERT_TRUE(server.WaitForText("xml ")) << server.OutputAndLog();
    const std::string output = server.Output();
    EXPECT_NE(output.find("constants 1 1 10 65416"), std::string::npos) << output;
    EXPECT_NE(output.find("xml True \xe4\xbb\xbb\xe5\x8a\xa1"), std::string::npos) << output;
}
