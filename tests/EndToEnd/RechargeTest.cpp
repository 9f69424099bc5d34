// Pay orders and the merge server through the running server. A recharge the DataServer pushes runs
// its script event once, with its own values, and is finished once; the same order pushed again, also
// after a logout and a new login, is refused with its line. The merge registration carries the same
// save body the player's pack data decodes to, the merged data survives its Base64 round trip byte
// for byte, and every request goes out with its exact bytes. Answers that do not read are refused
// with a line and the server goes on (HarnessOrders.py).
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"
#include "tests/Records/ByteWriter.h"

#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint8_t kKindGameServer = 6;
constexpr uint8_t kKindMerge = 14;
constexpr size_t kSaveRecordAt = 9; // the player record's place in a logout's save

// What one case of HarnessOrders.py did: its printed answer and what reached the GameServer meanwhile.
struct Call {
    std::string Result;
    std::vector<TestEnvelope> Sent;
    std::vector<std::string> OfKind(uint8_t kind) const {
        std::vector<std::string> found;
        for (const TestEnvelope& e : Sent)
            if (e.Kind == kind)
                found.push_back(e.Payload);
        return found;
    }
};

// One player's link in the test: its pool entry, session and GameServer index.
struct Link {
    int Pool = -1;
    uint32_t Session = 0;
    uint16_t Index = 0;
};

class OrdersServer {
public:
    ServerHarness Server;

    // Logs the player in and runs its login script.
    Link Arrive(uint16_t index, uint32_t session, const std::string& body) {
        Link link{LogIn(Server, index, session, body), session, index};
        EXPECT_GE(link.Pool, 0) << Server.Log();
        if (link.Pool < 0)
            return link;
        EXPECT_TRUE(SendToPlayer(Server, link.Pool, session, kKindBalance, Bytes({5})));
        EXPECT_TRUE(Server.WaitForCount("PlayerLogin " + std::to_string(link.Pool) + " ", ++m_Logins[link.Pool]))
            << Server.OutputAndLog();
        return link;
    }

    // Evaluates the expression on the player's view; answers the script's line and what reached the
    // GameServer up to the case's marker.
    Call Run(const Link& link, const std::string& expression) {
        const uint32_t number = m_NextCase++;
        const std::string note =
            Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
        const std::string marker = Bytes({0xFE, 0xFD}) + Le(number, 4);
        Call call;
        EXPECT_TRUE(SendToPlayer(Server, link.Pool, link.Session, kKindClient, note));
        const std::optional<size_t> markAt = WaitForMark(Server, m_Seen, link.Index, marker);
        const bool arrived = markAt.has_value();
        if (arrived) {
            const std::vector<TestEnvelope> all = Server.GameServer().Received();
            call.Sent.assign(all.begin() + static_cast<std::ptrdiff_t>(m_Seen),
                             all.begin() + static_cast<std::ptrdiff_t>(*markAt));
            m_Seen = *markAt + 1;
        }
        EXPECT_TRUE(arrived) << expression << "\n" << Server.OutputAndLog();
        call.Result = LineAfter("orders " + std::to_string(number) + " ");
        return call;
    }

    // The rest of the first printed line that opens with head ("(none)" when there is none).
    std::string LineAfter(const std::string& head) const {
        const std::string out = Server.Output();
        const size_t at = out.find(head);
        if (at == std::string::npos)
            return "(none)";
        const size_t from = at + head.size();
        return out.substr(from, out.find('\n', from) - from);
    }

    // What reached the GameServer of that kind since the last look (cases and this), in order.
    std::vector<std::string> Since(uint8_t kind) {
        const std::vector<TestEnvelope> all = Server.GameServer().Received();
        std::vector<std::string> found;
        for (size_t i = m_Seen; i < all.size(); ++i)
            if (all[i].Kind == kind)
                found.push_back(all[i].Payload);
        m_Seen = all.size();
        return found;
    }

private:
    std::map<int, size_t> m_Logins;
    size_t m_Seen = 0;
    uint32_t m_NextCase = 1;
};

// The DataServer's recharge push (115).
std::string Push(const std::string& order, const std::string& info, uint32_t amount, const std::string& extras) {
    return ByteWriter()
        .U8(115)
        .U8(0)
        .U8(order.size())
        .Text(order)
        .U8(info.size())
        .Text(info)
        .U32(amount)
        .U8(extras.size())
        .Text(extras)
        .Bytes();
}

// The DataServer's merged player data (116).
std::string MergeData(const std::string& data) {
    return ByteWriter().U8(116).U8(0).U32(0).U32(static_cast<uint32_t>(data.size())).Text(data).Bytes();
}

std::string Finish(const std::string& order) {
    return ByteWriter().U8(42).U8(126).U8(order.size()).Text(order).Bytes();
}

std::vector<std::string> Opening(const std::vector<std::string>& payloads, const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& p : payloads)
        if (p.compare(0, head.size(), head) == 0)
            found.push_back(p);
    return found;
}

// The current local date and time as a day count from 30 December 1899.
double LocalDayCount() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<double>(now + local.tm_gmtoff) / 86400.0 + 25569.0;
}

// Waits for the script's line of an order's event.
void AwaitPush(OrdersServer& world, const std::string& order) {
    ASSERT_TRUE(world.Server.WaitForText("orders push " + order + " ")) << world.Server.OutputAndLog();
}

tagDBPlayer RecordOf(const std::string& body) {
    tagDBPlayer record;
    EXPECT_GE(body.size(), static_cast<size_t>(tagDBPlayer::LENGTH));
    if (body.size() >= static_cast<size_t>(tagDBPlayer::LENGTH)) {
        EXPECT_NE(record.ReadData(body.data(), tagDBPlayer::LENGTH), 0);
    }
    return record;
}
} // namespace

// Ann's orders, her logout and her next login: each order's event runs once with its own values and
// the order is finished once; a second push of a finished or a pending order is refused, also after
// the logout, while an order that only waited behind one the scripts kept comes again. The last pay
// order the GameServer confirms is the saved field, and Ann's pool entry hands Ben none of it.
TEST(Recharge, EveryOrderRunsItsEventOnceAndIsFinishedOnceAcrossALogout) {
    constexpr uint32_t kAnnID = 1401;
    constexpr uint32_t kBenID = 1402;
    OrdersServer world;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(world.Server, "logout"));
    Link ann = world.Arrive(1, 0x41, SavedBody(kAnnID, "Ann"));
    ASSERT_GE(ann.Pool, 0);
    world.Since(kKindBalance);

    // The first push: the script reads it, credits it, logs the change and finishes the order.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-1001", "gold", 600, "ex1")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "ORD-1001"));
    EXPECT_EQ(world.LineAfter("orders push ORD-1001 "), "gold 600 ex1 after ORD-1001 coins 600");
    ASSERT_TRUE(world.Server.WaitUntil([&] { return !StartingWith(world.Server, kKindBalance, Finish("ORD-1001")).empty(); }));
    const std::vector<std::string> toDataServer = world.Since(kKindBalance);
    EXPECT_EQ(Opening(toDataServer, Bytes({42, 126})), std::vector<std::string>{Finish("ORD-1001")});
    const std::vector<std::string> logs = Opening(toDataServer, Bytes({34}));
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = logs[0];
    ASSERT_EQ(log.size(), 104u);
    const std::string logHead =
        ByteWriter().U8(34).U16(101).U32(0).Chars("acc1401", 65).U32(kAnnID).U32(600).Bytes();
    EXPECT_EQ(log.substr(0, logHead.size()), logHead);
    EXPECT_EQ(log.substr(88), ByteWriter().U32(1).U32(2).U32(3).U32(0).Bytes());
    double when = 0;
    std::memcpy(&when, log.data() + 80, sizeof(when));
    EXPECT_LT(std::fabs(when - LocalDayCount()), 1.0 / 24) << when;
    // The credit told the GameServer: the change total, then the prize total.
    ASSERT_TRUE(world.Server.WaitUntil(
        [&] { return !StartingWith(world.Server, kKindGameServer, Bytes({1, 2, 120})).empty(); }));
    const std::vector<TestEnvelope> totals = StartingWith(world.Server, kKindGameServer, Bytes({1, 2}));
    ASSERT_GE(totals.size(), 2u);
    EXPECT_EQ(totals[totals.size() - 2].Payload, Bytes({1, 2, 112}) + Le(600, 4) + Le(0, 4));
    EXPECT_EQ(totals.back().Payload, Bytes({1, 2, 120}) + Le(0, 4) + Le(0, 4));

    // The same order again: refused with its line; the event does not run and nothing is finished.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-1001", "gold", 600, "ex1")));
    EXPECT_TRUE(world.Server.WaitForText("account acc1401 order ORD-1001 is finished: the push is refused"))
        << world.Server.Log();

    // Two orders in a row: each event reads its own order, also when both arrived in one frame.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-2001", "gold", 10, "a")));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-2002", "gem", 20, "b")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "ORD-2002"));
    EXPECT_EQ(world.LineAfter("orders push ORD-2001 "), "gold 10 a after ORD-2001 coins 610");
    EXPECT_EQ(world.LineAfter("orders push ORD-2002 "), "gem 20 b after ORD-2002 coins 630");

    // Orders pushed while the scripts hold one wait, unseen by them; once the scripts finish the one
    // they hold, the next is theirs at the player's next packet turn. A waiting order that a script
    // finished by its id meanwhile is never handed on.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("KEEP-2", "gold", 5, "k")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "KEEP-2"));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-4001", "gold", 40, "d")));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-4002", "gold", 50, "e")));
    EXPECT_TRUE(world.Server.WaitForText("order ORD-4002 waits behind order KEEP-2")) << world.Server.Log();
    EXPECT_EQ(world.Run(ann, "(p.SendDBFinishRecharge('ORD-4002'), p.SendDBFinishRecharge('KEEP-2'), "
                             "p.GetOrderID())")
                  .Result,
              "(None, None, 'KEEP-2')");
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "ORD-4001"));
    EXPECT_EQ(world.LineAfter("orders push ORD-4001 "), "gold 40 d after ORD-4001 coins 670");
    EXPECT_TRUE(world.Server.WaitForText("order ORD-4002 was finished meanwhile: not handed on")) << world.Server.Log();
    EXPECT_EQ(world.Server.Count("orders push ORD-4002 "), 0u);

    // An order the scripts leave unfinished keeps the next one waiting, unseen by them.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("KEEP-1", "gold", 5, "k")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "KEEP-1"));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-3001", "gold", 30, "c")));
    EXPECT_TRUE(world.Server.WaitForText("order ORD-3001 waits behind order KEEP-1")) << world.Server.Log();
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-3001", "gold", 30, "c")));
    EXPECT_TRUE(world.Server.WaitForText("order ORD-3001 is waiting: the push is refused")) << world.Server.Log();

    // The GameServer's last order id goes into the saved field; one for a player not here is said.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindGameServer,
                             ByteWriter().U8(4).U8(6).U32(kAnnID).Chars("LM-77", 40).Bytes()));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindGameServer,
                             ByteWriter().U8(4).U8(6).U32(999).Chars("LM-99", 40).Bytes()));
    EXPECT_TRUE(world.Server.WaitForText("PlayerID = 999  IsLoginOff! when GameControlerManager::OnLMUpdataLastOrderId"
                                         "  got  orderid = LM-99"))
        << world.Server.Log();
    EXPECT_EQ(world.Run(ann, "(p.GetLastOrderId(), p.GetOrderID())").Result, "('LM-77', 'KEEP-1')");
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, MergeData("kept")));
    ASSERT_TRUE(world.Server.WaitForText("orders merge a2VwdA==")) << world.Server.OutputAndLog();

    // The logout's save carries the confirmed order and the credited coins.
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindDisconnect, Bytes({3, 0, 0, 0, 0, 1})));
    std::string save;
    ASSERT_TRUE(world.Server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(world.Server.GameServer(), kKindDisconnect))
            if (e.Payload.size() > kSaveRecordAt + tagDBPlayer::LENGTH && U32(e.Payload, kSaveRecordAt) == kAnnID)
                save = e.Payload;
        return !save.empty();
    })) << world.Server.OutputAndLog();
    const std::string body = save.substr(kSaveRecordAt);
    const tagDBPlayer saved = RecordOf(body);
    EXPECT_EQ(std::string(saved.LastOrderId, sizeof(saved.LastOrderId)), ByteWriter().Chars("LM-77", 40).Bytes());
    const uint32_t coins = saved.ChangeCoinPointTotal; // packed: taken by value
    EXPECT_EQ(coins, 670u);

    // Ben takes Ann's pool entry and inherits none of her orders or merged data.
    const Link ben = world.Arrive(2, 0x42, SavedBody(kBenID, "Ben"));
    ASSERT_EQ(ben.Pool, ann.Pool) << "Ben takes the pool entry Ann left";
    EXPECT_EQ(world.Run(ben, "(p.GetOrderID(), p.GetOrderInfo(), p.GetOrderAmount(), p.GetExtras(), "
                             "p.GetMergePlayerData(), p.GetLastOrderId())")
                  .Result,
              "('', '', 0, '', '', '')");

    // Ann comes back with her save: the finished and the kept order stay refused; the order that
    // only waited comes again and is credited once.
    ann = world.Arrive(3, 0x43, body);
    ASSERT_GE(ann.Pool, 0);
    EXPECT_EQ(world.Run(ann, "(p.GetLastOrderId(), p.GetChangeCoinPointTotal(), p.GetOrderID())").Result,
              "('LM-77', 670, '')");
    world.Since(kKindBalance);
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-1001", "gold", 600, "ex1")));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("KEEP-1", "gold", 5, "k")));
    ASSERT_TRUE(SendToPlayer(world.Server, ann.Pool, ann.Session, kKindBalance, Push("ORD-3001", "gold", 30, "c")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "ORD-3001"));
    EXPECT_EQ(world.LineAfter("orders push ORD-3001 "), "gold 30 c after ORD-3001 coins 700");
    EXPECT_TRUE(world.Server.WaitForCount("account acc1401 order ORD-1001 is finished: the push is refused", 2));
    EXPECT_TRUE(world.Server.WaitForText("account acc1401 order KEEP-1 is pending: the push is refused"));
    ASSERT_TRUE(world.Server.WaitUntil([&] { return !StartingWith(world.Server, kKindBalance, Finish("ORD-3001")).empty(); }));
    EXPECT_EQ(Opening(world.Since(kKindBalance), Bytes({42, 126})), std::vector<std::string>{Finish("ORD-3001")});
    EXPECT_EQ(world.Server.Count("orders push ORD-1001 "), 1u);
    EXPECT_EQ(world.Server.Count("orders push KEEP-1 "), 1u);
    EXPECT_EQ(world.Server.Count("orders push ORD-3001 "), 1u);
    // A finish of the finished order from a script is refused too.
    const Call again = world.Run(ann, "p.SendDBFinishRecharge('ORD-1001')");
    EXPECT_TRUE(Opening(again.OfKind(kKindBalance), Bytes({42, 126})).empty());
    EXPECT_TRUE(world.Server.WaitForText("order ORD-1001 was finished before: not finished again"));
}

// One server for the merge and request cases and the answers that do not read; Cid is logged in.
class MergeAndRequests : public ::testing::Test {
protected:
    static constexpr uint32_t kCidID = 1403;
    static void TearDownTestSuite() { s_World.reset(); }
    void SetUp() override {
        if (s_World != nullptr && s_Cid.Pool >= 0)
            return;
        s_World = std::make_unique<OrdersServer>();
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(s_World->Server));
        s_Cid = s_World->Arrive(4, 0x44, SavedBody(kCidID, "Cid"));
        ASSERT_GE(s_Cid.Pool, 0);
    }
    static std::unique_ptr<OrdersServer> s_World;
    static Link s_Cid;
};
std::unique_ptr<OrdersServer> MergeAndRequests::s_World;
Link MergeAndRequests::s_Cid;

// The registration carries the body the pack data decodes to, which is the body Cid logged in with;
// the changed registration changes only its copy; the merged data goes back to the merge server as
// it came, zero bytes included.
TEST_F(MergeAndRequests, TheMergeServerGetsTheSaveBodyAndTheMergedDataByteForByte) {
    OrdersServer& world = *s_World;
    const std::string loggedIn = SavedBody(kCidID, "Cid");
    const std::string packText = world.Run(s_Cid, "p.GetPackData()").Result;
    const std::string body = Base64Decode(packText);
    EXPECT_EQ(body, loggedIn);
    EXPECT_EQ(Base64Encode(body), packText) << "the text holds nothing past its encoding";

    const Call full = world.Run(s_Cid, "p.SendMergeRegisterPlayer(1001, 1002, 3, 0x12345, -2)");
    const std::string tail = ByteWriter().U32(1001).U32(1002).U32(3).U16(0x2345).U16(0xFFFE).Bytes();
    EXPECT_EQ(full.OfKind(kKindMerge),
              std::vector<std::string>{ByteWriter().U8(119).U32(body.size()).Text(body).Text(tail).Bytes()});
    const Call bare = world.Run(s_Cid, "p.SendMergeRegisterPlayer()");
    EXPECT_EQ(bare.OfKind(kKindMerge),
              std::vector<std::string>{ByteWriter().U8(119).U32(body.size()).Text(body).Fill(16, 0).Bytes()});

    const Call changed = world.Run(s_Cid, "p.SendMergeRegisterPlayerAfterChange('Renamed', 2002, 2003, 4, 50, 60)");
    tagDBPlayer expected = RecordOf(body);
    std::memset(expected.PlayerName, 0, sizeof(expected.PlayerName));
    std::memcpy(expected.PlayerName, "Renamed", 7);
    expected.MapID = 2002;
    expected.DataMapID = 2003;
    expected.CopyMapID = 4;
    expected.PosX = 50;
    expected.PosY = 60;
    expected.FromMapID = 2002;
    expected.FromMapValue = 2003;
    expected.FromCopyMapID = 4;
    expected.FromPosX = 50;
    expected.FromPosY = 60;
    expected.RebornMapID = 2002;
    expected.RebornPosX = 50;
    expected.RebornPosY = 60;
    const std::string changedBody = std::string(expected.GetBuffer(), tagDBPlayer::LENGTH) + body.substr(tagDBPlayer::LENGTH);
    EXPECT_EQ(changed.OfKind(kKindMerge),
              std::vector<std::string>{ByteWriter()
                                           .U8(119)
                                           .U32(changedBody.size())
                                           .Text(changedBody)
                                           .U32(2002)
                                           .U32(2003)
                                           .U32(4)
                                           .U16(50)
                                           .U16(60)
                                           .Bytes()});
    EXPECT_EQ(world.Run(s_Cid, "p.GetPackData()").Result, packText) << "the live record stays";

    const std::string data("\x00\x01\xFEmerged\x00" "body\xFF", 15);
    world.Since(kKindMerge);
    ASSERT_TRUE(SendToPlayer(world.Server, s_Cid.Pool, s_Cid.Session, kKindBalance, MergeData(data)));
    ASSERT_TRUE(world.Server.WaitForText("orders merge AAH+bWVyZ2VkAGJvZHn/\n")) << world.Server.OutputAndLog();
    ASSERT_TRUE(world.Server.WaitUntil([&] { return !StartingWith(world.Server, kKindMerge, Bytes({129})).empty(); }));
    EXPECT_EQ(Opening(world.Since(kKindMerge), Bytes({129})),
              std::vector<std::string>{ByteWriter().U8(129).U32(kCidID).U32(15).Text(data).Bytes()});
    // Decoding stops at the first character outside the alphabet.
    EXPECT_EQ(world.Run(s_Cid, "p.SendMergePlayerData('AAH+bW!VyZ2Vk')").OfKind(kKindMerge),
              std::vector<std::string>{ByteWriter().U8(129).U32(kCidID).U32(4).Text(std::string("\x00\x01\xFEm", 4)).Bytes()});
}

// Each request on its routing kind with its exact bytes; the order id and account fields keep to
// their widths.
TEST_F(MergeAndRequests, EveryRequestGoesOutWithItsExactBytes) {
    OrdersServer& world = *s_World;
    const std::string acc = "acc1403";
    const struct {
        const char* Expression;
        uint8_t Kind;
        std::string Bytes;
    } cases[] = {
        {"p.SendMergeQueryNewAccount()", kKindMerge, ByteWriter().U8(120).Chars(acc, 65).Bytes()},
        {"p.DataServer_GetPetExpiation()", kKindBalance, ByteWriter().U8(111).U8(7).Text(acc).Bytes()},
        {"p.DataServer_GetPetExpiationCount()", kKindBalance, ByteWriter().U8(112).U8(7).Text(acc).Bytes()},
        {"p.SendDBQueryRecharge()", kKindBalance, ByteWriter().U8(42).U8(125).Chars(acc, 65).Bytes()},
        {"p.SendCashResultAnswer('ORD-9', 77)", kKindBalance,
         ByteWriter().U8(114).Chars(acc, 65).Chars("ORD-9", 40).U32(77).Bytes()},
        {"p.SendCashResultAnswer('C' * 45, 1)", kKindBalance,
         ByteWriter().U8(114).Chars(acc, 65).Chars(std::string(40, 'C'), 40).U32(1).Bytes()},
        {"p.SendDBFinishRecharge('')", kKindBalance, Bytes({42, 126, 0})},
    };
    for (const auto& c : cases) {
        const Call call = world.Run(s_Cid, c.Expression);
        EXPECT_EQ(call.OfKind(c.Kind), std::vector<std::string>{c.Bytes}) << c.Expression;
    }
    // A coin log of three values: the fourth is 0, as are the log's first and last four bytes.
    const std::vector<std::string> logs = world.Run(s_Cid, "p.Rec_ChangeCoinLog(-1, 2, 3)").OfKind(kKindBalance);
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_EQ(logs[0].size(), 104u);
    EXPECT_EQ(logs[0].substr(0, 80), ByteWriter().U8(34).U16(101).U32(0).Chars(acc, 65).U32(kCidID).U32(0xFFFFFFFF).Bytes());
    EXPECT_EQ(logs[0].substr(88), ByteWriter().U32(2).U32(3).U32(0).U32(0).Bytes());

    // An order id past its length byte is refused with a line and nothing is sent.
    const Call tooLong = world.Run(s_Cid, "p.SendDBFinishRecharge('Z' * 256)");
    EXPECT_TRUE(tooLong.OfKind(kKindBalance).empty());
    EXPECT_TRUE(world.Server.WaitForText("order id of 256 bytes refused"));

    // The last order id: None is refused with its line; a long id keeps within the field.
    EXPECT_EQ(world.Run(s_Cid, "(p.SetLastOrderId('L-1'), p.SetLastOrderId(None), p.GetLastOrderId())").Result,
              "(None, None, 'L-1')");
    EXPECT_TRUE(world.Server.WaitForText("LastOrderId == NULL"));
    EXPECT_EQ(world.Run(s_Cid, "(p.SetLastOrderId('X' * 45), len(p.GetLastOrderId()))").Result, "(None, 39)");
}

// Recharge pushes and merged data that do not read are refused with a line and reach no script; a
// push on a stale session is dropped with its line; the server goes on and takes the next good push.
TEST_F(MergeAndRequests, AnswersThatDoNotReadAreRefusedWithALine) {
    OrdersServer& world = *s_World;
    const std::string secret = "SECRETPW";
    const std::string hexSecret = "53 45 43 52 45 54 50 57";
    const struct {
        std::string Payload;
        const char* Line;
    } cases[] = {
        {Bytes({115}), "recharge push refused: it does not read"},
        {Bytes({115, 0, 50}) + "abc", "recharge push refused: it does not read"},
        {Push("BAD-1", "gold", 1, "x").substr(0, 10), "recharge push refused: it does not read"},
        {Push("BAD-2", "gold", 1, "x") + "!", "Error in tagDMRechargePush"},
        {Bytes({116, 0, 0, 0}), "merged player data refused: it does not read"},
        {ByteWriter().U8(116).U8(0).U32(0).U32(1000).Text(secret).Bytes(), "merged player data refused: it does not read"},
        {MergeData(secret) + "!", "Error in tagDMMergePlayerData"},
    };
    for (const auto& c : cases) {
        const size_t before = world.Server.Count(c.Line);
        ASSERT_TRUE(SendToPlayer(world.Server, s_Cid.Pool, s_Cid.Session, kKindBalance, c.Payload));
        EXPECT_TRUE(world.Server.WaitForCount(c.Line, before + 1)) << c.Line << "\n" << world.Server.Log();
    }
    EXPECT_EQ(world.Server.Log().find(hexSecret), std::string::npos) << "the merged data is never dumped";
    ASSERT_TRUE(SendToPlayer(world.Server, s_Cid.Pool, s_Cid.Session + 1, kKindBalance, Push("STALE-1", "gold", 1, "s")));
    EXPECT_TRUE(world.Server.WaitForText("curPlayer->GetSessionID() = 0x00000044")) << world.Server.Log();
    // A push for a pool entry nobody holds is dropped.
    ASSERT_TRUE(SendToPlayer(world.Server, s_Cid.Pool + 7, 0x99, kKindBalance, Push("EMPTY-1", "gold", 1, "e")));

    ASSERT_TRUE(SendToPlayer(world.Server, s_Cid.Pool, s_Cid.Session, kKindBalance, Push("GOOD-1", "gold", 9, "g")));
    ASSERT_NO_FATAL_FAILURE(AwaitPush(world, "GOOD-1"));
    EXPECT_TRUE(world.Server.IsRunning());
    EXPECT_EQ(world.Server.Count("orders push "), 1u) << world.Server.Output();
}
