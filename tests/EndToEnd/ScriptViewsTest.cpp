// The scripts' views of the world in the running server: a class script run inside a copy's step
// reaches that copy, finds the players logged into it and reads them; a view kept past its
// player's logout fails its check and the server goes on.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

TEST(ScriptViews, ACopyScriptFindsLoggedInPlayersAndAKeptViewGoesStaleAtLogout) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "views"));
    const int a = LogIn(server, 1, 0x11, SavedBody(801, "Ann"));
    const int b = LogIn(server, 2, 0x22, SavedBody(802, "Ben"));
    ASSERT_GE(a, 0) << server.Log();
    ASSERT_GE(b, 0) << server.Log();

    // id, level and name from the player view, the id again through the object found by GetObj,
    // the copy the step runs, and the id through a free view bound by the player's handle.
    EXPECT_TRUE(server.WaitForText("view 801 37 Ann 801 0 801")) << server.OutputAndLog();
    EXPECT_TRUE(server.WaitForText("view 802 37 Ben 802 0 802")) << server.OutputAndLog();

    // Both leave without save; the script's kept view then fails its check with RuntimeError(0).
    ASSERT_TRUE(SendToPlayer(server, a, 0x11, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(SendToPlayer(server, b, 0x22, kKindDisconnect, Bytes({3, 0x5A, 0x02, 0, 0, 0})));
    ASSERT_TRUE(server.WaitForText("kept RuntimeError (0,)")) << server.OutputAndLog();
    EXPECT_EQ(server.Output().find("kept answered"), std::string::npos);
    ASSERT_TRUE(server.WaitForText("handle RuntimeError (0,)")) << server.OutputAndLog();
    EXPECT_EQ(server.Output().find("handle answered"), std::string::npos);
    EXPECT_NE(server.Log().find("assert fail: (m_Instance)"), std::string::npos) << server.Log();
    // The other kept view fails the same way on the next step, and the server keeps taking logins.
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::string out = server.Output();
        return out.find("kept RuntimeError (0,)") != out.rfind("kept RuntimeError (0,)");
    })) << server.OutputAndLog();
    EXPECT_GE(LogIn(server, 3, 0x33, SavedBody(803, "Cat")), 0) << server.Log();
    EXPECT_TRUE(server.WaitForText("view 803 37 Cat 803 0 803")) << server.OutputAndLog();
}
} // namespace
