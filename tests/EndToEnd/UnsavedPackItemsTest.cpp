// The save writes the packs from type 1 upward, so a saved item naming pack 0 could not be kept in
// pack 0 even where the map configures it (the sample world does, with 100 slots): placed there, it
// would be in no save. The login leaves it unplaced with the line of the other records the map cannot
// place, and every logout save writes it back unchanged after the placed items.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {
using namespace e2e;

const std::string kLogoutWithSave = Bytes({3, 0x59, 0x02, 0, 0, 1});
const std::string kKept = " (the record is kept and saved back unchanged)";
} // namespace

TEST(UnsavedPackItems, AnItemOfPackZeroComesBackInEveryLogoutSave) {
    ServerHarness server{"harness", "PackZero" + std::to_string(getpid()) + "_1"};
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "logout"));
    constexpr uint32_t kID = 951;
    // Pack 1 first: the save writes the placed items, then what the login kept.
    const std::string items =
        ListsWithItems(ItemRecord(kID, 3001, 1, 0, "{}") + ItemRecord(kID, 4001, 0, 0, "{'7':['2']}"), 2);
    const std::string body = SavedBody(kID, "Zed", items);
    const std::string refusal = "951 Player::ReadInitData , 人物物品出错! : ";

    std::string login = body;
    for (uint32_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int pool = LogIn(server, 30 + round, 0x500 + round, login);
        ASSERT_GE(pool, 0) << server.Log();
        EXPECT_TRUE(server.WaitUntil([&] {
            const std::string log = server.Log();
            size_t lines = 0;
            for (size_t at = log.find(refusal); at != std::string::npos; at = log.find(refusal, at + 1)) {
                const std::string line = log.substr(at, log.find('\n', at) - at);
                lines += line.ends_with(kKept) ? 1 : 0;
            }
            return lines == round;
        })) << server.Log();

        const size_t before = server.GameServer().Received().size();
        ASSERT_TRUE(SendToPlayer(server, pool, 0x500 + round, kKindDisconnect, kLogoutWithSave));
        std::string saved;
        ASSERT_TRUE(server.WaitUntil([&] {
            const std::vector<TestEnvelope> all = server.GameServer().Received();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].Kind == kKindDisconnect && all[i].SendFlag == 1 && all[i].Payload.size() > 13 &&
                    all[i].Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(all[i].Payload, 9) == kID) {
                    saved = all[i].Payload.substr(9);
                    return true;
                }
            return false;
        })) << server.OutputAndLog();
        EXPECT_EQ(CountText(saved, "GUID-4001"), 1u) << "the item of pack 0 is not in the save";
        EXPECT_EQ(CountText(saved, "GUID-3001"), 1u);
        EXPECT_TRUE(saved == body) << "the logout save is not the login's data: " << saved.size() << " bytes";
        login = saved;
    }
}
