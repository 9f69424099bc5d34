// Logins that were on their way while a session of the character left with its save: they carry the
// GameServer's copy from before that save, and the map must not go on from it. A login with other
// data is taken as always.
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {
using namespace e2e;

constexpr uint32_t kAda = 901;
constexpr uint32_t kBob = 902;
constexpr uint32_t kBobby = 904; // another character of Bob's account
constexpr uint32_t kStaff = 4001;
constexpr uint32_t kAdaGold = 400;
constexpr uint32_t kBobGold = 200;
constexpr uint32_t kPaid = 200;

constexpr const char* kPacks =
    "[RolePackConfig]\nPackTypeCnt=6\nPackCnt00=10\nPackCnt01=10\nPackCnt02=10\nPackCnt03=10\nPackCnt04=10\n"
    "PackCnt05=10\n";

size_t GoldOffset() {
    tagDBPlayer record;
    return static_cast<size_t>(reinterpret_cast<const char*>(&record.Gold) - reinterpret_cast<const char*>(&record));
}

std::string WithGold(std::string body, uint32_t gold) {
    body.replace(GoldOffset(), 4, Le(gold, 4));
    return body;
}

uint32_t SavedGold(const std::string& body) { return U32(body, GoldOffset()); }

bool Client(ServerHarness& server, int pool, uint32_t session, const std::string& bytes) {
    return SendToPlayer(server, pool, session, kKindClient, bytes);
}

std::string LockPacket(uint32_t gold) { return Bytes({10, 4, 1}) + Le(gold, 4) + std::string(12, '\0'); }

TestEnvelope Login(uint32_t index, uint32_t session, const std::string& body, uint32_t account) {
    TestEnvelope login;
    login.SessionID = session;
    login.Kind = kKindLogin;
    login.Payload = LoginPayload(index, session, body, Account(account));
    return login;
}

size_t SaveCount(ServerHarness& server, uint32_t id) {
    const auto saves = SavesByPlayer(server);
    const auto at = saves.find(id);
    return at == saves.end() ? 0 : at->second.size();
}

// The answer to a GameServer index: a login answer (kind 4) or a refusal (kind 3), none yet.
std::optional<TestEnvelope> AnswerTo(ServerHarness& server, uint16_t index) {
    for (const TestEnvelope& e : server.GameServer().Received())
        if ((e.Kind == kKindLogin || e.Kind == kKindDisconnect) && e.PlayerIndex == index)
            return e;
    return std::nullopt;
}

// Ada hands Bob her staff and 200 gold in a finished trade.
void Trade(ServerHarness& server, int ada, int bob) {
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 1}) + Le(kBob, 4)));
    ASSERT_TRUE(server.WaitForText("trade asked 901 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 2}) + Le(kAda, 4) + Bytes({1})));
    ASSERT_TRUE(server.WaitForText("trade started")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 3, 0})));
    ASSERT_TRUE(server.WaitForText("trade put 901 0 True 1")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, LockPacket(kPaid)));
    ASSERT_TRUE(Client(server, bob, 0x55, LockPacket(0)));
    ASSERT_TRUE(server.WaitForText("trade locked 902")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, ada, 0x44, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade waiting 901")) << server.OutputAndLog();
    ASSERT_TRUE(Client(server, bob, 0x55, Bytes({10, 5, 1})));
    ASSERT_TRUE(server.WaitForText("trade done ([], [4001])")) << server.OutputAndLog();
}

struct InFlight {
    const char* what;
    uint32_t firstID;      // the character of the first login, at GameServer index 6
    const char* firstName;
    bool firstRefused;
};

// The GameServer's copy of Bob from before the trade: the logins in flight carry it.
std::string BobBefore() { return WithGold(SavedBody(kBob, "Bob"), kBobGold); }

// Ada (the staff, 400 gold) and Bob (200 gold) enter and Ada hands Bob the staff and 200 gold.
void EnterAndTrade(ServerHarness& server, const std::string& switches, int& ada, int& bob) {
    server.Write("MapServerConfig.ini", kPacks);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, switches));
    const std::string staff = ItemRecord(kAda, kStaff, 2, 0, "{}");
    ada = Enter(server, 4, 0x44, WithGold(SavedBody(kAda, "Ada", ListsWithItems(staff, 1)), kAdaGold));
    bob = Enter(server, 5, 0x55, BobBefore());
    ASSERT_GE(ada, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("tradelist 901 ended")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("tradelist 902 ended")) << server.OutputAndLog();
    ASSERT_NO_FATAL_FAILURE(Trade(server, ada, bob));
}

void ExpectRefusedAsARelogin(ServerHarness& server, uint16_t index) {
    const TestEnvelope answer = *AnswerTo(server, index);
    EXPECT_EQ(answer.Kind, kKindDisconnect) << "the older data was taken\n" << server.Log();
    EXPECT_EQ(answer.Payload, Bytes({1, 5})) << "refused as a relogin";
    EXPECT_NE(server.Log().find("login index = " + std::to_string(index) +
                                ", id = 902 refused: it carries the data its last session here logged in with"),
              std::string::npos)
        << server.Log();
}

void TwoLoginsAfterATrade(const InFlight& c) {
    ServerHarness server;
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterAndTrade(server, "trade", ada, bob));
    const std::string bobBefore = BobBefore();

    // Both in one write: the second was on its way before the first was answered.
    const std::string first =
        c.firstID == kBob ? bobBefore : WithAccount(SavedBody(c.firstID, c.firstName), "acc" + std::to_string(kBob));
    ASSERT_TRUE(server.GameServer().SendBurst({Login(6, 0x66, first, kBob), Login(7, 0x77, bobBefore, kBob)}));
    ASSERT_TRUE(server.WaitUntil([&] { return AnswerTo(server, 6) && AnswerTo(server, 7); }))
        << server.OutputAndLog();
    EXPECT_EQ(AnswerTo(server, 6)->Kind, c.firstRefused ? kKindDisconnect : kKindLogin);
    ExpectRefusedAsARelogin(server, 7);

    // The pushed-out session's save holds the trade; a login that carries it goes on from it.
    ASSERT_TRUE(server.WaitUntil([&] { return SaveCount(server, kBob) >= 1; })) << server.Log();
    const std::string bobSave = SavesByPlayer(server).at(kBob).front();
    EXPECT_EQ(SavedGold(bobSave), kBobGold + kPaid);
    EXPECT_EQ(CountText(bobSave, "GUID-4001"), 1u);
    const int again = Enter(server, 8, 0x88, bobSave);
    ASSERT_GE(again, 0) << "a login with newer data is taken\n" << server.Log();
    ASSERT_TRUE(server.WaitForCount("tradelist 902 ended", 2)) << server.OutputAndLog();
    ASSERT_TRUE(LogOut(server, again, 0x88));
    ASSERT_TRUE(server.WaitUntil([&] { return SaveCount(server, kBob) >= 2; })) << server.Log();
    ASSERT_TRUE(LogOut(server, ada, 0x44));
    ASSERT_TRUE(server.WaitUntil([&] { return SaveCount(server, kAda) >= 1; })) << server.Log();

    // Over the GameServer's last save of every character, the staff stands once and the gold of Ada
    // and Bob adds up to the 600 they started with.
    const std::map<uint32_t, std::vector<std::string>> saves = SavesByPlayer(server);
    std::string last;
    for (const auto& [id, list] : saves)
        last += list.back();
    EXPECT_EQ(CountText(last, "GUID-4001"), 1u);
    EXPECT_EQ(SavedGold(saves.at(kAda).back()) + SavedGold(saves.at(kBob).back()), kAdaGold + kBobGold);
    EXPECT_EQ(SavedGold(saves.at(kBob).back()), kBobGold + kPaid);
    EXPECT_EQ(CountText(saves.at(kBob).back(), "GUID-4001"), 1u);
}
} // namespace

// The character's own login is refused after the online session's save, and one of another character
// of the account pushes that session out with its save; either way the login that follows with the
// data from before the trade is refused, and the next login, which carries the save, is taken.
TEST(LoginInFlight, ALoginWithTheDataOfASessionThatLeftWithANewerSaveIsRefused) {
    const InFlight cases[] = {
        {"the same character twice", kBob, "Bob", true},
        {"another character of the account, then the character", kBobby, "Bobby", false},
    };
    for (const InFlight& c : cases) {
        SCOPED_TRACE(c.what);
        TwoLoginsAfterATrade(c);
    }
}

// Bob leaves by a change of map right after the trade: the remap carries his newer data as a logout
// save would, so a login still carrying his copy from before the trade is refused; a login with the
// data the remap carried is taken. Across what the GameServer last had of both, the staff stands
// once and the gold adds up.
TEST(LoginInFlight, ALoginWithTheDataOfASessionThatLeftByChangeOfMapIsRefused) {
    ServerHarness server;
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterAndTrade(server, "trade remap", ada, bob));
    ASSERT_TRUE(server.WaitForText("remap asked " + std::to_string(bob))) << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, bob, 0x55, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    ASSERT_TRUE(server.WaitForText("remap gone " + std::to_string(bob))) << server.OutputAndLog();
    std::string carried;
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindBalance)) {
            tagMGPlayerRemap remap;
            if (e.SendFlag == 1 && !e.Payload.empty() && e.Payload[0] == 4 &&
                remap.ReadData(e.Payload.data(), static_cast<int>(e.Payload.size())) != 0 && remap.PlayerID == kBob)
                carried.assign(remap.Data.begin(), remap.Data.end());
        }
        return !carried.empty();
    })) << server.OutputAndLog();
    EXPECT_EQ(SavedGold(carried), kBobGold + kPaid);
    EXPECT_EQ(CountText(carried, "GUID-4001"), 1u);

    ASSERT_TRUE(server.GameServer().Send(Login(7, 0x77, BobBefore(), kBob)));
    ASSERT_TRUE(server.WaitUntil([&] { return AnswerTo(server, 7).has_value(); })) << server.OutputAndLog();
    ExpectRefusedAsARelogin(server, 7);

    ASSERT_GE(Enter(server, 8, 0x88, carried), 0) << "a login with newer data is taken\n" << server.Log();
    ASSERT_TRUE(LogOut(server, ada, 0x44));
    ASSERT_TRUE(server.WaitUntil([&] { return SaveCount(server, kAda) >= 1; })) << server.Log();
    const std::string adaSave = SavesByPlayer(server).at(kAda).back();
    EXPECT_EQ(CountText(adaSave + carried, "GUID-4001"), 1u);
    EXPECT_EQ(SavedGold(adaSave) + SavedGold(carried), kAdaGold + kBobGold);
}
