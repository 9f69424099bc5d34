// The sample world of data/ as scripts/run.sh runs it, without any test fixture: its scripts declare
// the map ready once start-up completes, finish a login, show the player when its client has loaded
// the map, and hand its save back on logout.
#include "tests/EndToEnd/PlayerLoginKit.h"

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
using namespace e2e;

size_t CountStartingWith(ServerHarness& server, uint8_t kind, uint16_t index, const std::string& head) {
    size_t n = 0;
    for (const TestEnvelope& e : StartingWith(server, kind, head))
        n += e.PlayerIndex == index ? 1 : 0;
    return n;
}
} // namespace

TEST(SampleWorld, APlayerLogsInEntersTheWorldShowsOnTheConsoleAndLeavesWithItsSave) {
    ServerHarness server("");
    setenv("MAPSERVER_CONSOLE_SNAPSHOT", server.Folder().c_str(), 1);
    ASSERT_TRUE(server.Launch());
    unsetenv("MAPSERVER_CONSOLE_SNAPSHOT");
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();

    // The GameServer answers the registration and sends the data the first server asked for.
    ASSERT_TRUE(server.WaitForText("Requesting data, id = 1001")) << server.Log();
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x01\x01\x00\x00\x00", 5)));
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x60\0\0\0\0\0data", 10)));
    ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10)));
    ASSERT_TRUE(server.WaitForText("MAP SERVER START OK!")) << server.OutputAndLog();
    // The start function declares the map ready and the balance side hears it is prepared, once.
    ASSERT_TRUE(server.WaitForText("Map 1001 is ready: logins are taken")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, 0, Bytes({2, 0xE9, 0x03, 0, 0})).empty(); }))
        << server.OutputAndLog();
    EXPECT_EQ(StartingWith(server, 0, Bytes({2, 0xE9, 0x03, 0, 0})).size(), 1u);
    EXPECT_EQ(server.Count("pCurGameWorld == NULL"), 0u) << server.Log();

    // Silver is spent by type 3 whatever was saved (the login view stores it): saved with 3, the
    // player comes back as it came.
    std::string body = SavedBody(701, "Erin");
    body[offsetof(tagDBPlayer, UseSilverType)] = 3;
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();

    // The GameServer starts the initialisation: the login script finishes it.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("Player Erin (id 701) logged in at (10,12)")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] {
        return CountStartingWith(server, kKindClient, 4, Bytes({4, 3, 0})) == 1 &&
               CountStartingWith(server, kKindBalance, 4, Bytes({6})) == 1;
    })) << server.OutputAndLog();
    // The client got its player (the login view) before the end of the map load.
    const std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
    ASSERT_GE(client.size(), 2u);
    EXPECT_EQ(client[0].Payload.substr(0, 2), Bytes({1, 2}));
    EXPECT_EQ(client[0].Payload.size(), 549u);
    EXPECT_EQ(client.back().Payload, Bytes({4, 3, 0}));

    // The client reports its map loaded: the player enters the world and the console lists it online.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindClient, Bytes({1, 7, 0, 0xE9, 0x03})));
    ASSERT_TRUE(server.WaitForText("Player Erin (id 701) entered the world")) << server.OutputAndLog();
    const std::string pagePath = server.Folder() + "/console-players.txt";
    ASSERT_TRUE(server.WaitUntil([&] { return RowOf(ReadFile(pagePath), "Erin").find("\tOnline\t") != std::string::npos; },
                                 ServerHarness::Ms(30000)))
        << ReadFile(pagePath);
    EXPECT_EQ(RowOf(ReadFile(pagePath), "Erin").rfind(std::to_string(pool) + "\tErin\t701\t", 0), 0u);

    // A logout with save: what leaves is what came, and the script says so.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(server.WaitForText("Player Erin (id 701) logged out")) << server.OutputAndLog();
    std::string saved;
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0)
                saved = e.Payload;
        return !saved.empty();
    })) << server.OutputAndLog();
    ASSERT_GT(saved.size(), 9u);
    const std::string back = saved.substr(9);
    ASSERT_EQ(back.size(), body.size());
    for (size_t i = 0; i < body.size(); ++i)
        EXPECT_EQ(back[i], body[i]) << "the saved body differs from the login's at byte " << i;
    EXPECT_EQ(server.Count("Traceback"), 0u) << server.OutputAndLog();
}
