// A player's data sent away while the GameServer link is down went nowhere: every road that sends the
// data and then clears the player (a script's change of map, a script's logout, the GameServer's
// logout, a second login of the account) keeps the player instead, with a line, and the real-time
// backup holds it with what it has now; after a hard kill the next start resends it with its items
// and its gold.
#include "ShareDefine/Binding/DataSaveWriter.h"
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
const std::string kResendHead = Bytes({0x51, 0x51, 0x01, 0x3C, 0, 0, 0, 0, 0});
const std::string kLogoutWithSave = Bytes({3, 0x59, 0x02, 0, 0, 1});
constexpr uint32_t kAnn = 1101;
constexpr uint32_t kSession = 0x11;
constexpr uint16_t kIndex = 1;
constexpr uint32_t kGoldAfterTheDrop = 654321;

// What Ann holds: herbs and a staff in her item pack.
std::string AnnsLists() {
    return ListsWithItems(ItemRecord(kAnn, 3001, 2, 0, "{}") + ItemRecord(kAnn, 4001, 2, 1, "{'3':['1']}"), 2);
}

std::string WithGold(std::string body, uint32_t gold) {
    tagDBPlayer record;
    const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(&record.Gold) -
                                          reinterpret_cast<const char*>(&record));
    body.replace(at, 4, Le(gold, 4));
    return body;
}

// The players' blobs of a decompressed backup record (empty when it holds none or does not read).
std::vector<std::string> BackupBlobs(const std::string& content) {
    std::vector<std::string> blobs;
    if (content.size() < 9)
        return blobs;
    const uint16_t count = static_cast<uint16_t>(static_cast<uint8_t>(content[7]) |
                                                 (static_cast<uint8_t>(content[8]) << 8));
    size_t at = 9;
    for (uint16_t i = 0; i < count && content.size() - at >= 4; ++i) {
        const uint32_t length = U32(content, at);
        at += 4;
        if (content.size() - at < length)
            break;
        blobs.push_back(content.substr(at, length));
        at += length;
    }
    return blobs;
}

// The saved body of the player's blob in a backup record, empty when it holds none.
std::string BodyOf(const std::string& content, uint32_t playerID) {
    constexpr size_t kBlobHead = 8;
    for (const std::string& blob : BackupBlobs(content))
        if (blob.size() >= kBlobHead + 4 && U32(blob, kBlobHead) == playerID)
            return blob.substr(kBlobHead);
    return std::string();
}

TestEnvelope Note(int pool, uint32_t number, const std::string& expression) {
    TestEnvelope e;
    e.SessionID = kSession;
    e.PlayerIndex = static_cast<uint16_t>(pool);
    e.Kind = kKindClient;
    e.Payload = Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
    return e;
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
    void TearDown() override { Go(); }
    std::string BackupPath() const {
        return m_Server.Folder() + "/ServerRealTimeBackup/MapServer/" + m_Server.Process();
    }
    std::string LoadBackup() const {
        std::string content;
        if (!fs::exists(BackupPath()) || !GetDataSaveWriter().LoadMemoryFile(content, BackupPath()))
            return std::string();
        return content;
    }
    // Lets the held note go on (and a failed test's server close).
    void Go() { std::ofstream(m_Server.Folder() + "/Script/harness_linkdown_go.txt") << "go\n"; }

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
    const TestEnvelope note = Note(pool, 2, "__import__('HarnessLinkDown').after_drop(p, '" + std::string(road.Step) + "', " +
                                    std::to_string(kGoldAfterTheDrop) + ")");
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
    Go();

    ASSERT_TRUE(m_Server.WaitForText("linkdown " + std::string(road.Step) + " 1101 ")) << m_Server.OutputAndLog();
    for (const std::string& line : road.Lines)
        EXPECT_TRUE(m_Server.WaitForText(line)) << line << "\n" << m_Server.OutputAndLog();
    EXPECT_EQ(m_Server.Output().find("linkdown " + std::string(road.Step) + " 1101 gone"), std::string::npos)
        << "the player was cleared";

    // The backup holds the player as it is now, and no departed list leaves it out of the resend.
    const std::string expected = WithGold(body, kGoldAfterTheDrop);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BodyOf(LoadBackup(), kAnn) == expected; }))
        << "the backup does not hold the player with its gold\n"
        << m_Server.Log();
    EXPECT_FALSE(fs::exists(BackupPath() + "_Departed"));

    // A hard kill, a new process and Start: the resend carries the player with its items and gold.
    m_Server.Kill();
    fs::remove(m_Server.ControlSocket());
    const size_t before = m_Server.GameServer().Received().size();
    ASSERT_TRUE(m_Server.Launch());
    ASSERT_TRUE(m_Server.WaitForStartedUp()) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.Control("start"));
    std::string resent;
    ASSERT_TRUE(m_Server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = m_Server.GameServer().Received();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].Kind == kKindBalance && all[i].Payload.compare(0, kResendHead.size(), kResendHead) == 0) {
                resent = all[i].Payload.substr(kResendHead.size());
                return true;
            }
        return false;
    })) << m_Server.OutputAndLog();
    EXPECT_TRUE(BodyOf(resent, kAnn) == expected) << "the resend lost the player's play since its last save";
}

INSTANTIATE_TEST_SUITE_P(Roads, DataIntoADownLink, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.Name); });
