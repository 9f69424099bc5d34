// A player's data sent away while the GameServer link is down went nowhere: every road that sends the
// data and then clears the player (a script's change of map, a script's logout, the GameServer's
// logout, a second login of the account) keeps the player instead, with a line, and the real-time
// backup holds it with what it has now; after a hard kill the next start resends it with its items
// and its gold.
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {
const std::string kLogoutWithSave = Bytes({3, 0x59, 0x02, 0, 0, 1});
constexpr uint32_t kAnn = 1101;
constexpr uint32_t kSession = 0x11;
constexpr uint16_t kIndex = 1;
constexpr uint32_t kGoldAfterTheDrop = 654321;

// What Ann holds: herbs and a staff in her item pack.
std::string AnnsLists() {
    return ListsWithItems(ItemRecord(kAnn, 3001, 2, 0, "{}") + ItemRecord(kAnn, 4001, 2, 1, "{'3':['1']}"), 2);
}

// The roads that send a player's data away and then clear the player.
struct Road {
    const char* Name;
    const char* Switches; // harness_switches.txt beside "initok"
    const char* Step;     // what the held note does once the link is down (HarnessLinkDown.py)
    // What the GameServer sends while the note holds the frame step, before the drop; empty: nothing.
    std::function<TestEnvelope()> Waiting;
    std::vector<std::string> Lines; // what the log says of the road
};

// The case's name, not its bytes, in the test's listing.
void PrintTo(const Road& road, std::ostream* out) { *out << road.Name; }

const Road kRoads[] = {
    {"ScriptChangeOfMap", "", "remap", nullptr,
     {"Player::SendChangeMapRemap PlayerId = 1101: the remap was not sent"}},
    {"ScriptDisconnect", "", "disconnect", nullptr,
     {"Player::DoDisconnect PlayerId = 1101: the save was not sent, the player stays"}},
    {"LogoutSave", "logout", "none",
     [] {
         TestEnvelope e;
         e.SessionID = kSession;
         e.PlayerIndex = kIndex;
         e.Kind = kKindDisconnect;
         e.Payload = kLogoutWithSave;
         return e;
     },
     {"Player::DoDisconnect PlayerId = 1101: the save was not sent, the player stays"}},
    {"SecondLoginEviction", "", "none",
     [] {
         // Another character of Ann's account.
         TestEnvelope e;
         e.SessionID = 0x22;
         e.Kind = kKindLogin;
         const std::string body = WithAccount(SavedBody(1103, "Ann2"), "acc1101");
         e.Payload = LoginPayload(2, 0x22, body, Account(1101));
         return e;
     },
     {"Player::DoDisconnect PlayerId = 1101: the save was not sent, the player stays",
      "refused: the online session could not send its save"}},
};

class DataIntoADownLink : public ::testing::TestWithParam<Road> {
protected:
    void TearDown() override { LetTheHeldStepGo(m_Server); }

    ServerHarness m_Server{"harness", "DownLink" + std::to_string(getpid()) + "_1"};
};
} // namespace

// The link drops while the player's step waits; the step's data goes nowhere, so the player stays,
// and the kill that follows loses nothing of it.
TEST_P(DataIntoADownLink, ThePlayerStaysAndTheNextStartResendsItsItemsAndGold) {
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server, road.Switches));
    const std::string body = SavedBody(kAnn, "Ann", AnnsLists());
    const int pool = LogIn(m_Server, kIndex, kSession, body);
    ASSERT_GE(pool, 0) << m_Server.Log();

    if (std::string(road.Step) == "remap") {
        // The balance side answers the request while the link is up.
        EXPECT_EQ(RunOnPlayer(m_Server, pool, kSession, kIndex, 1, "p.ResetWorldPosReq(1001, 30, 40, 7, 2, 'hop')"),
                  "None");
        ASSERT_TRUE(SendToPlayer(m_Server, pool, kSession, kKindBalance,
                                 Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
        ASSERT_TRUE(m_Server.WaitForText("PlayerCanResetWorldPos " + std::to_string(pool) + " "))
            << m_Server.OutputAndLog();
    }

    // The note holds the frame step; what the GameServer sends now waits behind it, and the link drops.
    const TestEnvelope note = HeldStepNote(kSession, pool, road.Step, kGoldAfterTheDrop);
    ASSERT_TRUE(m_Server.GameServer().Send(note));
    ASSERT_TRUE(m_Server.WaitForText("linkdown held 1101")) << m_Server.OutputAndLog();
    if (road.Waiting) {
        TestEnvelope waiting = road.Waiting();
        if (waiting.Kind == kKindDisconnect)
            waiting.PlayerIndex = static_cast<uint16_t>(pool);
        ASSERT_TRUE(m_Server.GameServer().Send(waiting));
    }
    m_Server.GameServer().DropConnection();
    ASSERT_TRUE(m_Server.WaitForText("Disconnect From GameServer!")) << m_Server.Log();
    LetTheHeldStepGo(m_Server);

    ASSERT_TRUE(m_Server.WaitForText("linkdown " + std::string(road.Step) + " 1101 ")) << m_Server.OutputAndLog();
    for (const std::string& line : road.Lines)
        EXPECT_TRUE(m_Server.WaitForText(line)) << line << "\n" << m_Server.OutputAndLog();
    EXPECT_EQ(m_Server.Output().find("linkdown " + std::string(road.Step) + " 1101 gone"), std::string::npos)
        << "the player was cleared";

    // The backup holds the player as it is now, and no departed list leaves it out of the resend.
    const std::string expected = WithGold(body, kGoldAfterTheDrop);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BodyOf(LoadBackup(m_Server), kAnn) == expected; }))
        << "the backup does not hold the player with its gold\n"
        << m_Server.Log();
    EXPECT_FALSE(fs::exists(BackupPath(m_Server) + "_Departed"));

    // A hard kill, a new process and Start: the resend carries the player with its items and gold.
    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(m_Server, resent));
    EXPECT_TRUE(BodyOf(resent, kAnn) == expected) << "the resend lost the player's play since its last save";
}

INSTANTIATE_TEST_SUITE_P(Roads, DataIntoADownLink, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.Name); });
