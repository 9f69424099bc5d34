// A script call that sends one player many records within one frame, through the running server:
// every record reaches the GameServer once, for that player, in the order the script sent them, and
// the call's end mark comes after the last of them.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint16_t kIndex = 3;
constexpr uint32_t kSession = 0x53;

// The script's numbered record: 253/253, the number, then number % 40 zero bytes.
std::string Numbered(uint32_t number) {
    return Bytes({253, 253}) + Le(number, 4) + std::string(number % 40, '\0');
}
} // namespace

TEST(FrameSends, ManyRecordsOfOneFrameReachTheirPlayerCompleteAndInOrder) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    const int pool = LogIn(server, kIndex, kSession, SavedBody(1401, "Fay"));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, pool, kSession)) << server.OutputAndLog();

    // Two calls of 700 and 300 records; each runs within one frame, the first longer than one batch.
    uint32_t calls = 0;
    for (uint8_t hundreds : {7, 3}) {
        SCOPED_TRACE(int(hundreds));
        const uint32_t count = hundreds * 100u;
        const size_t from = server.GameServer().Received().size();
        ASSERT_TRUE(SendToPlayer(server, pool, kSession, kKindClient, Bytes({1, 4, hundreds})));
        const std::optional<size_t> mark =
            WaitForMark(server, from, kIndex, Bytes({254, 253}) + Le(count, 4));
        ASSERT_TRUE(mark) << server.OutputAndLog();
        ++calls;

        const std::vector<TestEnvelope> all = server.GameServer().Received();
        std::vector<std::string> numbered;
        for (size_t i = from; i < *mark; ++i) {
            const TestEnvelope& e = all[i];
            if (e.Payload.size() < 2 || static_cast<uint8_t>(e.Payload[0]) != 253)
                continue;
            EXPECT_EQ(e.Kind, kKindClient);
            EXPECT_EQ(e.PlayerIndex, kIndex);
            EXPECT_EQ(e.SessionID, kSession);
            EXPECT_EQ(e.SendFlag, 0);
            numbered.push_back(e.Payload);
        }
        ASSERT_EQ(numbered.size(), count);
        for (uint32_t n = 0; n < count; ++n)
            ASSERT_EQ(numbered[n], Numbered(n)) << "record " << n;
        // Nothing of the call arrives after its mark.
        for (size_t i = *mark + 1; i < all.size(); ++i)
            EXPECT_NE(static_cast<uint8_t>(all[i].Payload[0]), 253) << "a record after the mark";
    }
    EXPECT_EQ(calls, 2u);
}
