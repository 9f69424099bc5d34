// What the scripts tell a player's client through its view, through the running server: each case is
// one script call on Ann's view, the record it makes (Cmd/SubCmd and every byte) and who receives it:
// Ann alone, Ann and Ben beside her (the sight), or the GameServer. The values the save holds come
// back with the next login, and the next player of Ann's pool entry inherits none of her lists.
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/EndToEnd/SharedWorldTest.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kAnnID = 1301;
constexpr uint32_t kBenID = 1302;
constexpr uint16_t kAnnIndex = 1;
constexpr uint16_t kBenIndex = 2;
constexpr uint32_t kAnnSession = 0x31;
constexpr uint32_t kBenSession = 0x32;
constexpr uint8_t kKindGameServer = 6;

// Who got a record: a player's client by its GameServer index, or the GameServer itself.
struct Delivery {
    uint8_t Kind;
    uint16_t Index;
    std::string Payload;
    bool operator==(const Delivery& other) const {
        return Kind == other.Kind && Index == other.Index && Payload == other.Payload;
    }
};

std::ostream& operator<<(std::ostream& out, const Delivery& d) {
    out << "kind " << int(d.Kind) << " index " << d.Index << " bytes";
    for (unsigned char c : d.Payload)
        out << ' ' << int(c);
    return out;
}

Delivery ToAnn(const std::string& bytes) { return {kKindClient, kAnnIndex, bytes}; }
Delivery ToBen(const std::string& bytes) { return {kKindClient, kBenIndex, bytes}; }
Delivery ToGameServer(const std::string& bytes) { return {kKindGameServer, kAnnIndex, bytes}; }

// The property refresh (4/24) of one of Ann's values.
std::string Property(uint32_t playerID, uint16_t code, uint32_t value, uint32_t valueEx) {
    return Bytes({4, 24}) + Le(playerID, 4) + Bytes({1}) + Le(code, 2) + Le(value, 4) + Le(valueEx, 4);
}

// Ann and Ben stand side by side in sight of each other, logged in and through their login scripts.
struct NoticesWorld {
    ServerHarness Server;
    int Ann = -1;
    int Ben = -1;
    bool Ready = false;
    size_t Seen = 0; // the GameServer's received envelopes already looked at
    uint32_t NextCase = 1;

    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server, "sight logout"));
        Ann = LogIn(Server, kAnnIndex, kAnnSession, SavedBody(kAnnID, "Ann"));
        ASSERT_GE(Ann, 0) << Server.Log();
        ASSERT_TRUE(Welcome(Server, Ann, kAnnSession)) << Server.OutputAndLog();
        Ben = LogIn(Server, kBenIndex, kBenSession, SavedBody(kBenID, "Ben", std::string(), 12));
        ASSERT_GE(Ben, 0) << Server.Log();
        ASSERT_TRUE(Welcome(Server, Ben, kBenSession)) << Server.OutputAndLog();
        Ready = true;
    }

    // Runs the expression on the view of the player at that pool entry and answers what reached the
    // GameServer meanwhile (players' clients and the GameServer), up to the call's marker; result
    // gets the script's printed answer.
    std::vector<TestEnvelope> Run(int pool, uint32_t session, uint16_t index, const std::string& expression,
                                  std::string* result = nullptr) {
        const uint32_t number = NextCase++;
        const std::string note = Bytes({1, 33}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) +
                                 expression;
        const std::string marker = Bytes({0xFE, 0xFE}) + Le(number, 4);
        EXPECT_TRUE(SendToPlayer(Server, pool, session, kKindClient, note));
        std::vector<TestEnvelope> window;
        const std::optional<size_t> markAt = WaitForMark(Server, Seen, index, marker);
        const bool arrived = markAt.has_value();
        if (arrived) {
            const std::vector<TestEnvelope> all = Server.GameServer().Received();
            window.assign(all.begin() + static_cast<std::ptrdiff_t>(Seen),
                          all.begin() + static_cast<std::ptrdiff_t>(*markAt));
            Seen = *markAt + 1;
        }
        EXPECT_TRUE(arrived) << expression << "\n" << Server.OutputAndLog();
        if (result != nullptr) {
            const std::string out = Server.Output();
            const std::string head = "notices " + std::to_string(number) + " ";
            const size_t at = out.find(head);
            *result = at == std::string::npos ? "(none)" : out.substr(at + head.size(), out.find('\n', at) - at - head.size());
        }
        return window;
    }
};

class ClientNotices : public SharedWorldTest<NoticesWorld> {};

// The deliveries of a window whose kind and Cmd/SubCmd is one of the expected ones: anything else the
// server sends meanwhile (sight refreshes, ticks) is not the case's.
std::vector<Delivery> Matching(const std::vector<TestEnvelope>& window, const std::vector<Delivery>& expected,
                               const std::string& extraHead) {
    std::vector<Delivery> found;
    for (const TestEnvelope& e : window) {
        bool wanted = !extraHead.empty() && e.Payload.compare(0, 2, extraHead) == 0;
        for (const Delivery& d : expected)
            wanted = wanted || (e.Kind == d.Kind && e.Payload.compare(0, 2, d.Payload.substr(0, 2)) == 0);
        if (wanted)
            found.push_back({e.Kind, e.PlayerIndex, e.Payload});
    }
    return found;
}
} // namespace

TEST_F(ClientNotices, EachCallSendsItsRecordToItsReceivers) {
    const std::string ann = Le(kAnnID, 4);
    const struct {
        const char* Name;
        std::string Call;
        std::vector<Delivery> Expected; // in order; empty: nothing with that head
        std::string Head;               // the Cmd/SubCmd looked for when nothing is expected
    } rows[] = {
        {"a value wider than its field keeps its low bytes", "p.Notify_ItemPutFail(300, 70000, 5, 2)",
         {ToAnn(Bytes({7, 20, 44, 0x70, 0x11, 5, 2, 0}))}, ""},
        {"the attack refusal cuts each of its five values", "p.Notify_AttackFail(-1, 256, 65537, 2, 7)",
         {ToAnn(Bytes({6, 19, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 2, 0, 7}))}, ""},
        {"the experience view's one-argument form", "p.Notify_GetExpView(9)",
         {ToAnn(Bytes({3, 4}) + Le(9, 4) + Bytes({0}))}, ""},
        {"a fast restore is seen by the sight, the player included", "p.View_PlayerUseFastRestore(3, 500)",
         {ToBen(Bytes({4, 34}) + ann + Bytes({3}) + Le(500, 4)), ToAnn(Bytes({4, 34}) + ann + Bytes({3}) + Le(500, 4))},
         ""},
        {"the production state is seen by the sight too", "p.Notify_ProductionState(258)",
         {ToBen(Bytes({3, 50}) + ann + Bytes({2})), ToAnn(Bytes({3, 50}) + ann + Bytes({2}))}, ""},
        {"a store page of the shared store table", "p.Sync_StoreItem(1, 2, 3, 4)",
         {ToAnn(Bytes({7, 22, 1, 2, 3, 4, 9, 2}) + Le(3001, 4) + Bytes({1}) + Le(20, 2) + Le(15, 4) + Le(0, 4) +
                Le(0, 4) + Le(0, 4) + Le(4001, 4) + Bytes({2}) + Le(1, 2) + Le(900, 4) + Le(1, 4) + Le(2, 4) +
                Le(4000000000u, 4))},
         ""},
        {"a store page the table does not know goes out empty", "p.Sync_StoreItem(7, 7, 7, 7)",
         {ToAnn(Bytes({7, 22, 7, 7, 7, 7, 0, 0}))}, ""},
        {"the store record's two counted texts", "p.Sync_StoreItemRecord('Oak', 1, 70000, 258, 5, '')",
         {ToAnn(Bytes({7, 23, 3}) + "Oak" + Le(1, 4) + Le(0x1170, 2) + Bytes({2}) + Le(5, 4) + Bytes({0}))}, ""},
        {"an instance event list of three entries",
         "(p.ClearFBEventListPack(), p.AddFBEventInfo(1, 2, 3), p.AddFBEventInfo(4, 5, 6), "
         "p.AddFBEventInfo(-1, 0, 7), p.Sync_FBEventList())",
         {ToAnn(Bytes({3, 56, 3}) + Le(1, 4) + Le(2, 4) + Le(3, 4) + Le(4, 4) + Le(5, 4) + Le(6, 4) +
                Le(0xFFFFFFFFu, 4) + Le(0, 4) + Le(7, 4))},
         ""},
        {"the list is kept after a send", "p.Sync_FBEventList()",
         {ToAnn(Bytes({3, 56, 3}) + Le(1, 4) + Le(2, 4) + Le(3, 4) + Le(4, 4) + Le(5, 4) + Le(6, 4) +
                Le(0xFFFFFFFFu, 4) + Le(0, 4) + Le(7, 4))},
         ""},
        {"the script's own bytes pass unchanged, zero bytes included",
         "p.SendFakePack(b'\\x09\\x63\\x00ab\\xff', 6)", {ToAnn(Bytes({9, 99, 0, 'a', 'b', 0xFF}))}, ""},
        {"only as many of the script's bytes as it names", "p.SendFakePack(b'\\x09\\x63xyz', 3)",
         {ToAnn(Bytes({9, 99, 'x'}))}, ""},
        {"a length past the script's bytes sends nothing", "p.SendFakePack(b'\\x09\\x63', 5)", {}, Bytes({9, 99})},
        {"the quiz's start and end", "(p.Sync_BeginExam(7), p.Sync_EndExam(263))",
         {ToAnn(Bytes({19, 1, 7, 1})), ToAnn(Bytes({19, 1, 7, 0}))}, ""},
        {"the time tick of the quiz", "p.Sync_TimeTick(1, 65536, -2, 511)",
         {ToAnn(Bytes({4, 49, 1}) + Le(65536, 4) + Le(0xFFFFFFFEu, 4) + Bytes({0xFF}))}, ""},
        {"the screen directions in the order added",
         "(p.ClearScreenDirection(), p.AddScreenDirection(5, 6), p.AddScreenDirection(-1, 70000), "
         "p.Sync_ScreenDirection())",
         {ToAnn(Bytes({3, 39, 2}) + Le(5, 2) + Le(6, 2) + Le(0xFFFF, 2) + Le(0x1170, 2))}, ""},
        {"the fight power to the player and the GameServer", "p.SetFightPower(1000, 2)",
         {ToAnn(Property(kAnnID, 83, 1000, 2)), ToGameServer(Bytes({1, 2, 83}) + Le(1000, 4) + Le(2, 4))}, ""},
        {"the fight power to the player alone when asked so", "p.SetFightPower(1001, 3, False)",
         {ToAnn(Property(kAnnID, 83, 1001, 3))}, Bytes({1, 2})},
        {"the last week's online time to the player alone", "(p.SetLastWeekOnlineTime(77), p.SetWeekOnlineTime(5))",
         {ToAnn(Property(kAnnID, 75, 77, 0))}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::string result;
        const std::vector<TestEnvelope> window =
            World().Run(World().Ann, kAnnSession, kAnnIndex, row.Call, &result);
        EXPECT_EQ(result.rfind("raised", 0), std::string::npos) << result;
        EXPECT_EQ(Matching(window, row.Expected, row.Head), row.Expected);
    }
}

// The ping is the scripts' total of online-reply ticks over their count, truncated toward zero, and 0
// before the first reply; the values read back as they were set.
TEST_F(ClientNotices, ThePingFollowsTheOnlineReplies) {
    const struct {
        const char* Call;
        const char* Result;
    } rows[] = {
        {"p.GetPing()", "0"},
        {"(p.SetOnlineReplyCount(3), p.SetTotalOnlineReplyTick(1000), p.SetLastOnlineReplyTick(4000), p.GetPing(), "
         "p.GetOnlineReplyCount(), p.GetTotalOnlineReplyTick(), p.GetLastOnlineReplyTick())",
         "(None, None, None, 333, 3, 1000, 4000)"},
        {"(p.SetTotalOnlineReplyTick(-7), p.SetOnlineReplyCount(2), p.GetPing())", "(None, None, -3)"},
        {"(p.SetKillCount(4), p.SetMultiKillCount(2), p.SetLastKillTick(99), p.GetKillCount(), "
         "p.GetMultiKillCount(), p.GetLastKillTick())",
         "(None, None, None, 4, 2, 99)"},
        {"(p.SetComposeItemState(-5), p.SetEventHaveFixItem(True), p.GetComposeItemState(), p.GetEventHaveFixItem())",
         "(None, None, -5, True)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Call);
        std::string result;
        World().Run(World().Ann, kAnnSession, kAnnIndex, row.Call, &result);
        EXPECT_EQ(result, row.Result);
    }
}

// The fight power, the week online times and the totals travel in the save and come back with the
// next login; the lists and values kept on the player object do not pass to the next player of the
// same pool entry.
TEST_F(ClientNotices, SavedValuesComeBackAndTheNextPlayerInheritsNoList) {
    NoticesWorld& w = World();
    std::string result;
    w.Run(w.Ann, kAnnSession, kAnnIndex,
          "(p.SetFightPower(5000, 6, False), p.SetWeekOnlineTime(300), p.SetLastWeekOnlineTime(200), "
          "p.SetTotalSTR(11), p.SetTotalPNE(12), p.SetTotalPHY(13), p.SetTotalCON(14), p.SetFaBaoExpRate(250), "
          "p.SetRouteServerInitOK(True), p.AddScreenDirection(1, 2), p.AddFBEventInfo(9, 9, 9), p.SetLoginTick(8))",
          &result);

    // Ann logs out with her save; Cid takes her pool entry.
    const size_t before = ReceivedOfKind(w.Server.GameServer(), kKindDisconnect).size();
    ASSERT_TRUE(SendToPlayer(w.Server, w.Ann, kAnnSession, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string body;
    ASSERT_TRUE(w.Server.WaitUntil([&] {
        const std::vector<TestEnvelope> sent = ReceivedOfKind(w.Server.GameServer(), kKindDisconnect);
        for (size_t i = before; i < sent.size(); ++i)
            if (sent[i].SendFlag == 1 && sent[i].Payload.size() > 9 &&
                sent[i].Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(sent[i].Payload, 9) == kAnnID) {
                body = sent[i].Payload.substr(9);
                return true;
            }
        return false;
    })) << w.Server.OutputAndLog();

    const uint16_t cidIndex = 3;
    const uint32_t cidSession = 0x33;
    const int cid = LogIn(w.Server, cidIndex, cidSession, SavedBody(1303, "Cid", std::string(), 14));
    ASSERT_EQ(cid, w.Ann) << "Cid takes the pool entry Ann left";
    ASSERT_TRUE(SendToPlayer(w.Server, cid, cidSession, kKindBalance, Bytes({5})));
    ASSERT_TRUE(w.Server.WaitForCount("PlayerLogin " + std::to_string(cid) + " ", 2)) << w.Server.OutputAndLog();
    const std::vector<TestEnvelope> fresh =
        w.Run(cid, cidSession, cidIndex,
              "(p.GetFaBaoExpRate(), p.GetRouteServerInitOK(), p.GetScreenDirectionCount(), p.GetPing(), "
              "p.GetLoginTick(), p.GetFightPower(), p.Sync_FBEventList())",
              &result);
    EXPECT_EQ(result, "(100, False, 0, 0, 0, 0, None)");
    EXPECT_EQ(Matching(fresh, {{kKindClient, cidIndex, Bytes({3, 56, 0})}}, ""),
              (std::vector<Delivery>{{kKindClient, cidIndex, Bytes({3, 56, 0})}}));

    // Ann comes back on a new pool entry with the body she saved.
    const uint16_t againIndex = 4;
    const uint32_t againSession = 0x34;
    const int again = LogIn(w.Server, againIndex, againSession, body);
    ASSERT_GE(again, 0) << w.Server.Log();
    ASSERT_TRUE(Welcome(w.Server, again, againSession)) << w.Server.OutputAndLog();
    w.Run(again, againSession, againIndex,
          "(p.GetFightPower(), p.GetFightPowerEx(), p.GetWeekOnlineTime(), p.GetLastWeekOnlineTime(), "
          "p.GetTotalSTR(), p.GetTotalPNE(), p.GetTotalPHY(), p.GetTotalCON())",
          &result);
    EXPECT_EQ(result, "(5000, 6, 300, 200, 11, 12, 13, 14)");
}
