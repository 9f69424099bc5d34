// What the journal beside the real-time backup keeps through a kill: a trade and two departures killed
// at each change of the backup's files in turn, a kill just after a mail took a sender's staff and
// gold, a kept player beside a backup whose record is cut short, and kept players after a Stop and
// Start in one process. Whatever the moment, the next start resends a state in which every item has
// one holder and the gold adds up.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {
constexpr uint32_t kAda = 1201;
constexpr uint32_t kBob = 1202;
constexpr uint32_t kCy = 1203;
constexpr uint32_t kStaff = 4001;
constexpr uint32_t kAdaGold = 400;
constexpr uint32_t kBobGold = 200;
constexpr uint32_t kPaid = 300;
const std::string kStaffGuid = "GUID-4001";

constexpr const char* kPacks =
    "[RolePackConfig]\nPackTypeCnt=6\nPackCnt00=10\nPackCnt01=10\nPackCnt02=10\nPackCnt03=10\nPackCnt04=10\n"
    "PackCnt05=10\n";


std::string AdaBefore() {
    return WithGold(SavedBody(kAda, "Ada", ListsWithItems(ItemRecord(kAda, kStaff, 2, 0, "{}"), 1)), kAdaGold);
}
std::string BobBefore() { return WithGold(SavedBody(kBob, "Bob"), kBobGold); }

bool Client(ServerHarness& server, int pool, uint32_t session, const std::string& bytes) {
    return SendToPlayer(server, pool, session, kKindClient, bytes);
}
std::string LockPacket(uint32_t gold) { return Bytes({10, 4, 1}) + Le(gold, 4) + std::string(12, '\0'); }

// Waits for the text while the server lives; false once it died (a kill the test asked for).
bool Reached(ServerHarness& server, const std::string& text) {
    const auto seen = [&] { return server.OutputAndLog().find(text) != std::string::npos; };
    return server.WaitUntil([&] { return seen() || !server.IsRunning(); }) && seen();
}

// The resend the next process sends after a kill, decompressed; the server may have died already.
std::string RestartAndTakeTheResend(ServerHarness& server) {
    std::string resent;
    KillAndTakeTheResend(server, resent);
    return resent;
}

// Each player's data as the GameServer holds it after the restart: the resend's entry, else the last
// logout save it got, else what the player logged in with.
std::map<uint32_t, std::string> WhatTheGameServerHolds(ServerHarness& server, const std::string& resent,
                                                       const std::map<uint32_t, std::string>& loggedInWith) {
    const auto saves = SavesByPlayer(server);
    std::map<uint32_t, std::string> held;
    for (const auto& [id, body] : loggedInWith) {
        const std::string again = BodyOf(resent, id);
        if (!again.empty())
            held[id] = again;
        else if (saves.count(id) != 0)
            held[id] = saves.at(id).back();
        else
            held[id] = body;
    }
    return held;
}

// Ada hands Bob her staff and 300 gold in a finished trade; false once the server died.
bool Trade(ServerHarness& server, int ada, int bob) {
    return Client(server, ada, 0x44, Bytes({10, 1}) + Le(kBob, 4)) &&
           Reached(server, "trade asked " + std::to_string(kAda)) &&
           Client(server, bob, 0x55, Bytes({10, 2}) + Le(kAda, 4) + Bytes({1})) && Reached(server, "trade started") &&
           Client(server, ada, 0x44, Bytes({10, 3, 0})) && Reached(server, "trade put " + std::to_string(kAda)) &&
           Client(server, ada, 0x44, LockPacket(kPaid)) && Client(server, bob, 0x55, LockPacket(0)) &&
           Reached(server, "trade locked " + std::to_string(kBob)) && Client(server, ada, 0x44, Bytes({10, 5, 1})) &&
           Reached(server, "trade waiting " + std::to_string(kAda)) && Client(server, bob, 0x55, Bytes({10, 5, 1})) &&
           Reached(server, "trade done");
}

// Ada and Bob in the world, both in the backup from before they trade.
void EnterBoth(ServerHarness& server, int& ada, int& bob) {
    server.Write("MapServerConfig.ini", kPacks);
    server.SetSetting("chkSaveOnLogin", "1");
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "trade logout"));
    ada = Enter(server, 4, 0x44, AdaBefore());
    bob = Enter(server, 5, 0x55, BobBefore());
    ASSERT_GE(ada, 0) << server.Log();
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_TRUE(server.WaitForText("tradelist " + std::to_string(kAda) + " ended")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("tradelist " + std::to_string(kBob) + " ended")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return BackupBlobs(LoadBackup(server)).size() == 2; })) << server.Log();
}

void ExpectOneHolderAndTheGold(const std::map<uint32_t, std::string>& held) {
    size_t staffs = 0;
    uint32_t gold = 0;
    for (const auto& [id, body] : held) {
        staffs += CountText(body, kStaffGuid);
        gold += GoldIn(body);
    }
    EXPECT_EQ(staffs, 1u) << "the staff is held by " << staffs;
    EXPECT_EQ(gold, kAdaGold + kBobGold);
}

// What an armed run came to: the changes the library counted, their lines, and whether it killed the
// server (the change the case names was counted).
struct KillRun {
    int Changes = 0;
    std::string Lines;
    bool Killed = false;
};

// The preloaded library that kills the server just before the Nth change of the backup's files,
// counted once armed; 0 kills nowhere and only traces the changes.
class KillAtChange {
public:
    KillAtChange(ServerHarness& server, int change)
        : m_Server(server), m_Change(change), m_Arm(server.Folder() + "/killat.arm"),
          m_Trace(server.Folder() + "/killat.trace") {
        server.SetEnvironment("LD_PRELOAD", MAPSERVER_KILLAT_LIBRARY);
        server.SetEnvironment("KILLAT_DIR", server.Folder() + "/ServerRealTimeBackup/");
        server.SetEnvironment("KILLAT_ARM", m_Arm);
        server.SetEnvironment("KILLAT_TRACE", m_Trace);
        server.SetEnvironment("KILLAT_N", std::to_string(change));
    }
    void Arm() const { std::ofstream(m_Arm).put('1'); }
    // Nothing more is counted, and the next process runs without the library. Whether the server is
    // dead is read from the trace, not from the process: a killed server's sockets close before its
    // parent can reap it, so a test that saw its link fail may still find it running. The arm file
    // goes under the library's lock, so once it is gone the trace is whole and a kill it names has
    // come; the process is reaped here.
    KillRun Disarm() const {
        const int arm = open(m_Arm.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(arm, 0) << "the case was not armed";
        if (arm >= 0) {
            EXPECT_EQ(flock(arm, LOCK_EX), 0);
            unlink(m_Arm.c_str());
            close(arm);
        }
        m_Server.SetEnvironment("LD_PRELOAD", std::nullopt);
        m_Server.SetEnvironment("KILLAT_N", std::nullopt);
        KillRun run;
        std::ifstream in(m_Trace);
        std::string line;
        while (std::getline(in, line)) {
            ++run.Changes;
            run.Lines += line + "\n";
        }
        run.Killed = m_Change > 0 && run.Changes >= m_Change;
        if (run.Killed) {
            EXPECT_EQ(m_Server.WaitExit(), 128 + SIGKILL) << run.Lines << m_Server.Log();
        } else {
            EXPECT_TRUE(m_Server.IsRunning()) << "the server ended without the library's kill\n"
                                              << run.Lines << m_Server.OutputAndLog();
        }
        return run;
    }

private:
    ServerHarness& m_Server;
    int m_Change;
    std::string m_Arm;
    std::string m_Trace;
};

// Ada mails Bob her staff and 300 gold (mail M-1): she holds neither once it is written; the script
// answers "mailed".
std::string MailTheStaff() {
    return "(e := p.GetPlayerEditMail(), e.Clear(), e.SetMailID('M-1'), e.SetReceverID(" + std::to_string(kBob) +
           "), e.SetSenderName('Ada'), e.SetTitle('gift'), e.SetMoney(" + std::to_string(kPaid) +
           "), (i := e.AddMailItem()), i.SetItemID(" + std::to_string(kStaff) + "), i.SetItemGUID('" + kStaffGuid +
           "'), i.SetCount(1), p.GetItemManager().GetPack(2).GetAt(0).Clear(), p.SetGold(" +
           std::to_string(kAdaGold - kPaid) + "), p.GameServer_SendMail(e)) and 'mailed'";
}

// The changes of the backup's files during the trade and both departures: the preloaded library
// counts them and kills the server before the one a case names (0: none, the trace alone).
constexpr int kMostChanges = 16;

class KillAtEachChange : public ::testing::TestWithParam<int> {
protected:
    ServerHarness m_Server{"harness", "KillAt" + std::to_string(getpid()) + "_" + std::to_string(GetParam())};
};
} // namespace

TEST_P(KillAtEachChange, ATradeAndTwoDeparturesLeaveEveryItemWithOneHolder) {
    const KillAtChange killer(m_Server, GetParam());
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(m_Server, ada, bob));
    killer.Arm();

    const bool traded = Trade(m_Server, ada, bob);
    const bool adaLeft = traded && LogOut(m_Server, ada, 0x44) && Reached(m_Server, std::to_string(kAda) + " 清空人物");
    const bool bobLeft = adaLeft && LogOut(m_Server, bob, 0x55) && Reached(m_Server, std::to_string(kBob) + " 清空人物");
    if (bobLeft) {
        // Both saves written, and the empty backup of the last departure with its journal gone.
        ASSERT_TRUE(m_Server.WaitUntil([&] {
            return !m_Server.IsRunning() || (SavesByPlayer(m_Server).size() == 2 &&
                                             !fs::exists(BackupPath(m_Server) + "_Unwritten"));
        })) << m_Server.Log();
    }
    const KillRun run = killer.Disarm();
    if (GetParam() == 0) {
        // The trace run: every change it counted has a case of its own.
        EXPECT_GT(run.Changes, 3) << "the library counted nothing: was it preloaded?\n" << run.Lines;
        EXPECT_LE(run.Changes, kMostChanges) << run.Lines;
        EXPECT_TRUE(bobLeft) << m_Server.Log();
    } else if (!run.Killed) {
        // Without the kill the whole road must have been walked.
        ASSERT_TRUE(bobLeft) << run.Lines << m_Server.OutputAndLog();
        // Fewer changes than this case's number: nothing to kill at.
        GTEST_SKIP() << "the run made " << run.Changes << " changes, fewer than " << GetParam();
    }

    const std::string resent = RestartAndTakeTheResend(m_Server);
    const auto held = WhatTheGameServerHolds(m_Server, resent, {{kAda, AdaBefore()}, {kBob, BobBefore()}});
    ExpectOneHolderAndTheGold(held);
    // Nobody is older than what the GameServer had: a player whose save it got comes back newer or not
    // at all, so the trade stands on both sides or on neither.
    const bool bobHasIt = CountText(held.at(kBob), kStaffGuid) == 1;
    EXPECT_EQ(GoldIn(held.at(kBob)), bobHasIt ? kBobGold + kPaid : kBobGold) << m_Server.Log();
}

INSTANTIATE_TEST_SUITE_P(Changes, KillAtEachChange, ::testing::Range(0, kMostChanges + 1));

namespace {
// The most changes of the backup's files along one road below. A road walked without a wait makes
// 10 to 12; each record another server gets (a departure's save, a held frame) may add one more
// write, of its Gone record alone, when the link writes it in a frame of its own, as it does on a
// loaded machine. Three such records at most: 15.
constexpr int kMostRoadChanges = 15;
const std::string kMailed = "M-1";
const std::string kTakenMail = "M-2";
const std::string kOrder = "ORD-77";
constexpr uint32_t kCredit = 500;

// The clears and finishes the DataServer read, from either process: a mail's item or money cleared,
// an order finished. A second copy of one changes nothing there.
bool DataServerRead(ServerHarness& server, const std::string& head, size_t flagAt = 0) {
    for (const TestEnvelope& e : server.GameServer().Received())
        if (e.Kind == kKindBalance && e.Payload.compare(0, head.size(), head) == 0 &&
            (flagAt == 0 || (e.Payload.size() > flagAt && e.Payload[flagAt] == 1)))
            return true;
    return false;
}
std::string ClearHead(const std::string& mailID) { return Bytes({16}) + mailID + std::string(40 - mailID.size(), '\0'); }
constexpr size_t kClearMoneyAt = 45;
constexpr size_t kClearItemAt = 46;
std::string FinishHead() { return Bytes({42, 126, static_cast<int>(kOrder.size())}) + kOrder; }

// The mails the GameServer got, told apart by their id as it tells them.
bool GameServerHoldsTheMail(ServerHarness& server) {
    for (const TestEnvelope& e : server.GameServer().Received())
        if (e.Kind == 6 && e.Payload.find(kMailed) != std::string::npos)
            return true;
    return false;
}

// The DataServer's detail of mail M-2 for Bob: 300 gold and the staff.
std::string TakenMailDetail() {
    std::string header = Le(1u, 4) + Le(kBob, 4) + kTakenMail + std::string(40 - kTakenMail.size(), '\0') +
                         Bytes({0}) + "Ada" + std::string(30, '\0') + "gift" + std::string(17, '\0') + Le(kPaid, 4) +
                         Bytes({1, 1}) + Le(2u, 2) + "hi" + Bytes({0, 0});
    std::string item = kTakenMail + std::string(40 - kTakenMail.size(), '\0') + Bytes({0}) + kStaffGuid +
                       std::string(40 - kStaffGuid.size(), '\0') + Le(kStaff, 4) + Le(1u, 2) + Bytes({0, 0}) +
                       Le(0u, 4) + Le(0u, 4) + Bytes({0, 0}) + Le(0u, 2) + Le(0u, 4) + std::string(33, '\0') +
                       std::string(18, '\0') + Le(0u, 4);
    std::string items = Le(1u, 4) + item;
    return Bytes({10}) + Le(static_cast<uint32_t>(header.size()), 4) + header +
           Le(static_cast<uint32_t>(items.size()), 4) + items;
}

std::string MailList() {
    return Bytes({9, 1, 0}) + kTakenMail + std::string(40 - kTakenMail.size(), '\0') + Bytes({0, 1}) + "Ada" +
           std::string(30, '\0') + "gift" + std::string(17, '\0') + Bytes({0, 1});
}

// An expression run on a player's view through its machine note; false once the server died.
bool RunUntilDeath(ServerHarness& server, int pool, uint32_t session, uint32_t number, const std::string& expression) {
    const std::string note =
        Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression;
    return Client(server, pool, session, note) && Reached(server, "orders " + std::to_string(number) + " ");
}

// A road along which another server holds or drops value on this server's word. Enter brings the
// players in, in the backup; Act walks the road and both players' departures (false once the server
// died); Holders says, after the restart, how many staffs and how much gold exist in all.
struct Road {
    const char* Name;
    void (*Enter)(ServerHarness&, int&, int&);
    bool (*Act)(ServerHarness&, int, int);
    uint32_t Gold;
    void (*Holders)(ServerHarness&, size_t&, uint32_t&);
};

void EnterBob(ServerHarness& server, int& ada, int& bob) {
    server.Write("MapServerConfig.ini", kPacks);
    server.SetSetting("chkSaveOnLogin", "1");
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "mailtake"));
    ada = -1;
    bob = LogIn(server, 5, 0x55, BobBefore());
    ASSERT_GE(bob, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, bob, 0x55, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitUntil([&] { return !StartingWith(server, kKindBalance, Bytes({14})).empty(); }))
        << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, bob, 0x55, kKindBalance, MailList()));
    ASSERT_TRUE(server.WaitForText("take list 1")) << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, bob, 0x55, kKindBalance, TakenMailDetail()));
    ASSERT_TRUE(server.WaitForText("take detail " + kTakenMail + " 1")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return BackupBlobs(LoadBackup(server)).size() == 1; })) << server.Log();
}

bool Leave(ServerHarness& server, int pool, uint32_t session, uint32_t id) {
    return pool < 0 || (LogOut(server, pool, session) && Reached(server, std::to_string(id) + " 清空人物"));
}

const Road kRoads[] = {
    {"MailSend", EnterBoth,
     [](ServerHarness& server, int ada, int bob) {
         return RunUntilDeath(server, ada, 0x44, 1, MailTheStaff()) && Leave(server, ada, 0x44, kAda) &&
                Leave(server, bob, 0x55, kBob);
     },
     kAdaGold + kBobGold,
     [](ServerHarness& server, size_t& staffs, uint32_t& gold) {
         if (GameServerHoldsTheMail(server)) {
             ++staffs;
             gold += kPaid;
         }
     }},
    {"MailTake", EnterBob,
     [](ServerHarness& server, int, int bob) {
         const std::string take = "(__import__('HarnessMailTake').take(p), p.SetGold(p.GetGold() + " +
                                  std::to_string(kPaid) + "), p.DataServer_ClearMailItem('" + kTakenMail +
                                  "'), p.DataServer_ClearMailMoney('" + kTakenMail + "')) and 'took'";
         return RunUntilDeath(server, bob, 0x55, 1, take) && Leave(server, bob, 0x55, kBob);
     },
     kBobGold + kPaid,
     [](ServerHarness& server, size_t& staffs, uint32_t& gold) {
         if (!DataServerRead(server, ClearHead(kTakenMail), kClearItemAt))
             ++staffs;
         if (!DataServerRead(server, ClearHead(kTakenMail), kClearMoneyAt))
             gold += kPaid;
     }},
    {"RechargeFinish", EnterBoth,
     [](ServerHarness& server, int ada, int bob) {
         const std::string credit = "(p.SetGold(p.GetGold() + " + std::to_string(kCredit) +
                                    "), p.SendDBFinishRecharge('" + kOrder + "')) and 'credited'";
         return RunUntilDeath(server, bob, 0x55, 1, credit) && Leave(server, bob, 0x55, kBob) &&
                Leave(server, ada, 0x44, kAda);
     },
     kAdaGold + kBobGold + kCredit,
     [](ServerHarness& server, size_t&, uint32_t& gold) {
         // An order the DataServer never saw finished is pushed again: its credit is still to come.
         if (!DataServerRead(server, FinishHead()))
             gold += kCredit;
     }},
};

class KillAlongAnotherServersRoad : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    const Road& road() const { return kRoads[std::get<0>(GetParam())]; }
    int change() const { return std::get<1>(GetParam()); }
    ServerHarness m_Server{"harness", "KillRoad" + std::to_string(getpid()) + "_" +
                                          std::to_string(std::get<0>(GetParam())) + "_" +
                                          std::to_string(std::get<1>(GetParam()))};
};
} // namespace

// A kill before each change of the backup's files along a mail sent, a mail taken and an order
// credited, each with its players' departures: after the restart, and the records the last process
// never wrote sent again, every staff and every coin of gold has exactly one holder among the
// players' data, the GameServer's mails and what the DataServer still holds.
TEST_P(KillAlongAnotherServersRoad, LeavesEveryItemAndTheGoldWithOneHolder) {
    SCOPED_TRACE(road().Name);
    const KillAtChange killer(m_Server, change());
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(road().Enter(m_Server, ada, bob));
    killer.Arm();
    const bool walked = road().Act(m_Server, ada, bob);
    const size_t players = ada >= 0 ? 2 : 1;
    if (walked) {
        ASSERT_TRUE(m_Server.WaitUntil(
            [&] {
                return !m_Server.IsRunning() || (SavesByPlayer(m_Server).size() == players &&
                                                 !fs::exists(BackupPath(m_Server) + "_Unwritten"));
            }))
            << m_Server.Log();
    }
    const KillRun run = killer.Disarm();
    if (change() == 0) {
        EXPECT_GT(run.Changes, 3) << run.Lines;
        EXPECT_LE(run.Changes, kMostRoadChanges) << run.Lines;
        EXPECT_TRUE(walked) << m_Server.Log();
    } else if (!run.Killed) {
        ASSERT_TRUE(walked) << run.Lines << m_Server.OutputAndLog();
        GTEST_SKIP() << "the run made " << run.Changes << " changes, fewer than " << change();
    }

    const std::string resent = RestartAndTakeTheResend(m_Server);
    std::map<uint32_t, std::string> before = {{kBob, BobBefore()}};
    if (ada >= 0)
        before[kAda] = AdaBefore();
    const auto held = WhatTheGameServerHolds(m_Server, resent, before);
    size_t staffs = 0;
    uint32_t gold = 0;
    for (const auto& [id, body] : held) {
        staffs += CountText(body, kStaffGuid);
        gold += GoldIn(body);
    }
    road().Holders(m_Server, staffs, gold);
    EXPECT_EQ(staffs, 1u) << "the staff is held " << staffs << " times\n" << m_Server.Log();
    EXPECT_EQ(gold, road().Gold) << m_Server.Log();
}

INSTANTIATE_TEST_SUITE_P(Changes, KillAlongAnotherServersRoad,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, kMostRoadChanges + 1)));

// A mail takes Ada's staff and 300 gold to the GameServer; a kill right after it left must not give
// her both back with the backup's older entry.
TEST(MailLeft, AKillJustAfterAMailLeftDoesNotGiveTheSenderItsItemsBack) {
    ServerHarness server{"harness", "MailKill" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
    EXPECT_EQ(RunOnPlayer(server, ada, 0x44, 4, 1, MailTheStaff()), "mailed");
    // The mail reached the GameServer.
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const TestEnvelope& e : server.GameServer().Received())
            if (e.Kind == 6 && e.Payload.find("M-1") != std::string::npos)
                return true;
        return false;
    })) << server.Log();
    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, resent));
    const std::string adaAgain = BodyOf(resent, kAda);
    ASSERT_FALSE(adaAgain.empty()) << server.Log();
    EXPECT_EQ(CountText(adaAgain, kStaffGuid), 0u) << "the mailed staff came back to its sender";
    EXPECT_EQ(GoldIn(adaAgain), kAdaGold - kPaid) << "the mailed gold came back to its sender";
}

namespace {
// Ada logs out behind a GameServer that stopped reading, and the link is cut with her save unwritten:
// her data is kept beside the backup. Bob stays.
void KeepAdaBehindACutLink(ServerHarness& server, int& ada, int& bob) {
    ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
    EXPECT_EQ(RunOnPlayer(server, ada, 0x44, 4, 1, "p.SetGold(777)"), "None");
    server.GameServer().SetReading(false);
    const std::string flood = "[__import__('IPY_GameWorld1').IPY_GameWorld().SendGameServerGeneralPack(1048576, "
                              "'x' * 1048576) for _ in range(16)] and 'flooded'";
    ASSERT_TRUE(SendToPlayer(server, ada, 0x44, kKindClient,
                             Bytes({1, 32}) + Le(2u, 4) + Le(static_cast<uint32_t>(flood.size()), 2) + flood));
    ASSERT_TRUE(server.WaitForText("orders 2 flooded")) << server.OutputAndLog();
    ASSERT_TRUE(LogOut(server, ada, 0x44));
    ASSERT_TRUE(server.WaitForText(std::to_string(kAda) + " 清空人物")) << server.OutputAndLog();
    server.GameServer().DropConnection();
    ASSERT_TRUE(server.WaitForText("RealTimeBackup: PlayerID = " + std::to_string(kAda) +
                                   ", its data was not written before the GameServer link closed"))
        << server.Log();
    server.GameServer().SetReading(true);
}

// Every resend the GameServer received from position from on.
std::vector<std::string> ResendsFrom(ServerHarness& server, size_t from) {
    std::vector<std::string> out;
    const std::vector<TestEnvelope> all = server.GameServer().Received();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].Kind == kKindBalance && all[i].Payload.compare(0, kResendHead.size(), kResendHead) == 0)
            out.push_back(all[i].Payload.substr(kResendHead.size()));
    return out;
}
} // namespace

// The backup reads but its record is cut short: the restore sets it aside, and what stands beside it
// is resent all the same; another player's departure later drops nothing of it.
TEST(KeptBesideTheBackup, ABackupCutShortLeavesTheKeptDataToBeResent) {
    ServerHarness server{"harness", "KeptCut" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(KeepAdaBehindACutLink(server, ada, bob));
    server.Kill();
    std::string content = LoadBackup(server);
    ASSERT_GT(content.size(), 20u);
    content.resize(content.size() - 10);
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(BackupPath(server), content.data(), content.size()));

    fs::remove(server.ControlSocket());
    const size_t before = server.GameServer().Received().size();
    const size_t asked = server.Count("Requesting data, id = 1001");
    const size_t ready = server.Count("MAP SERVER START OK!");
    const size_t worlds = server.Count("InitGameWorld");
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.StartAndConnect()) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("Load crash data error!")) << server.Log();
    // The shared data may still stand from the first process; it is sent when asked for.
    ASSERT_TRUE(server.WaitUntil([&] {
        return server.Count("Requesting data, id = 1001") > asked || server.Count("MAP SERVER START OK!") > ready;
    })) << server.Log();
    if (server.Count("Requesting data, id = 1001") > asked) {
        ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x60\0\0\0\0\0data", 10)));
        ASSERT_TRUE(server.GameServer().SendServerRecord(std::string("\x61\0\0\0\0\0pyda", 10)));
    }
    ASSERT_TRUE(server.WaitForCount("InitGameWorld", worlds + 1)) << server.OutputAndLog();
    const int cy = Enter(server, 6, 0x66, SavedBody(kCy, "Cy"));
    ASSERT_GE(cy, 0) << server.Log();
    ASSERT_TRUE(LogOut(server, cy, 0x66));
    ASSERT_TRUE(server.WaitUntil([&] { return SavesByPlayer(server).count(kCy) != 0; })) << server.Log();
    std::string last;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, last));

    // Ada's data came back in one of the two starts' resends.
    std::string adaAgain;
    for (const std::string& resent : ResendsFrom(server, before))
        if (!BodyOf(resent, kAda).empty())
            adaAgain = BodyOf(resent, kAda);
    ASSERT_FALSE(adaAgain.empty()) << "the kept player's data reached no resend\n" << server.Log();
    EXPECT_EQ(GoldIn(adaAgain), 777u);
    EXPECT_EQ(CountText(adaAgain, kStaffGuid), 1u);
}

// A Stop after the link closed under Ada's save, then Start in the same process: the new link gets
// her kept data before it takes logins.
TEST(KeptBesideTheBackup, StopAndStartSendTheKeptDataOnTheNewLink) {
    ServerHarness server{"harness", "KeptStop" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(KeepAdaBehindACutLink(server, ada, bob));
    ASSERT_TRUE(server.Control("stop"));
    ASSERT_TRUE(server.WaitForText("Server Stop OK!")) << server.Log();
    const size_t before = server.GameServer().Received().size();
    ASSERT_TRUE(server.Control("start"));
    ASSERT_TRUE(server.WaitUntil([&] { return !ResendsFrom(server, before).empty(); }))
        << "nothing was resent on the new link\n"
        << server.Log();
    const std::string adaAgain = BodyOf(ResendsFrom(server, before).front(), kAda);
    ASSERT_FALSE(adaAgain.empty()) << server.Log();
    EXPECT_EQ(GoldIn(adaAgain), 777u);
    EXPECT_TRUE(server.WaitForText("DataSaveControler::ResendKept PlayerID = " + std::to_string(kAda))) << server.Log();
}

// Ada mails Bob her staff and 300 gold behind a GameServer that stopped reading, and the link is cut
// with the mail unwritten: the mail is kept beside the backup, and goes once, on the next link of the
// same process (Stop and Start) or from the next process after a kill; Ada comes back without what
// she mailed.
TEST(MailBehindACutLink, GoesOnTheNextLinkOrStartAndNowhereElse) {
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "a kill and a new process" : "Stop and Start");
        ServerHarness server{"harness", "MailCut" + std::to_string(getpid()) + (kill ? "_k" : "_s")};
        int ada = -1;
        int bob = -1;
        ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
        server.GameServer().SetReading(false);
        const std::string flood = "[__import__('IPY_GameWorld1').IPY_GameWorld().SendGameServerGeneralPack(1048576, "
                                  "'x' * 1048576) for _ in range(16)] and 'flooded'";
        ASSERT_TRUE(SendToPlayer(server, ada, 0x44, kKindClient,
                                 Bytes({1, 32}) + Le(1u, 4) + Le(static_cast<uint32_t>(flood.size()), 2) + flood));
        ASSERT_TRUE(server.WaitForText("orders 1 flooded")) << server.OutputAndLog();
        const std::string mail = MailTheStaff();
        const std::string note = Bytes({1, 32}) + Le(2u, 4) + Le(static_cast<uint32_t>(mail.size()), 2) + mail;
        ASSERT_TRUE(SendToPlayer(server, ada, 0x44, kKindClient, note));
        ASSERT_TRUE(server.WaitForText("orders 2 mailed")) << server.OutputAndLog();
        server.GameServer().DropConnection();
        ASSERT_TRUE(server.WaitForText("RealTimeBackup: PlayerID = " + std::to_string(kAda) +
                                       ", a record it sent to another server was not written before the GameServer "
                                       "link closed"))
            << server.Log();
        server.GameServer().SetReading(true);
        ASSERT_FALSE(GameServerHoldsTheMail(server)) << "the cut link wrote the mail after all";

        const size_t before = server.GameServer().Received().size();
        std::string resent;
        if (kill) {
            ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, resent));
            const std::string adaAgain = BodyOf(resent, kAda);
            ASSERT_FALSE(adaAgain.empty()) << server.Log();
            EXPECT_EQ(CountText(adaAgain, kStaffGuid), 0u) << "the mailed staff came back to its sender";
            EXPECT_EQ(GoldIn(adaAgain), kAdaGold - kPaid) << "the mailed gold came back to its sender";
        } else {
            ASSERT_TRUE(server.Control("stop"));
            ASSERT_TRUE(server.WaitForText("Server Stop OK!")) << server.Log();
            ASSERT_TRUE(server.Control("start"));
            ASSERT_TRUE(server.WaitForText("DataSaveControler::ResendKept PlayerID = " + std::to_string(kAda) +
                                           ": a record it sent to another server that was not written is sent "
                                           "again"))
                << server.Log();
        }
        ASSERT_TRUE(server.WaitUntil([&] { return GameServerHoldsTheMail(server); })) << server.Log();
        std::vector<std::string> mails;
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].Kind == 6 && all[i].Payload.find(kMailed) != std::string::npos)
                mails.push_back(all[i].Payload);
        ASSERT_EQ(mails.size(), 1u) << server.Log();
        EXPECT_EQ(CountText(mails[0], kStaffGuid), 1u) << "the mail went without its staff";
    }
}

namespace {
// A new process after a kill, and Start: the restore runs at its registration.
void Relaunch(ServerHarness& server) {
    fs::remove(server.ControlSocket());
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    server.Control("start");
}

std::string JournalPath(ServerHarness& server) { return BackupPath(server) + "_Unwritten"; }

struct Unreadable {
    const char* what;
    // Lays the thing at the journal's path; answers its type.
    fs::file_type (*make)(const std::string& path);
};
const Unreadable kUnreadable[] = {
    {"a folder, whose read fails",
     [](const std::string& path) {
         fs::create_directories(path);
         return fs::file_type::directory;
     }},
    {"a link to itself, whose open is refused",
     [](const std::string& path) {
         fs::create_symlink(fs::path(path).filename(), path);
         return fs::file_type::symlink;
     }},
    {"a pipe",
     [](const std::string& path) {
         mkfifo(path.c_str(), 0600);
         return fs::file_type::fifo;
     }},
};

class AnUnreadableJournal : public ::testing::TestWithParam<int> {
protected:
    ServerHarness m_Server{"harness", "Unreadable" + std::to_string(getpid()) + "_" + std::to_string(GetParam())};
};
} // namespace

// A journal that is there but cannot be read is not taken for none: the start ends with a line and
// an exit code the operator can act on, nothing is resent, and the backup and the journal stay as
// they were.
TEST_P(AnUnreadableJournal, EndsTheStartAndLeavesTheBackupAndItAsTheyWere) {
    const Unreadable& c = kUnreadable[GetParam()];
    SCOPED_TRACE(c.what);
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(m_Server, ada, bob));
    m_Server.Kill();
    const std::string journal = JournalPath(m_Server);
    fs::remove(journal);
    const fs::file_type type = c.make(journal);
    ASSERT_EQ(fs::symlink_status(journal).type(), type);
    const std::string backup = ReadFile(BackupPath(m_Server));
    ASSERT_EQ(BackupBlobs(LoadBackup(m_Server)).size(), 2u);
    const size_t before = m_Server.GameServer().Received().size();

    ASSERT_NO_FATAL_FAILURE(Relaunch(m_Server));
    const std::optional<int> code = m_Server.WaitExit();
    ASSERT_TRUE(code.has_value()) << "the start went on\n" << m_Server.OutputAndLog();
    EXPECT_EQ(*code, 255);
    EXPECT_NE(m_Server.OutputAndLog().find(journal + " cannot be read: "), std::string::npos)
        << m_Server.OutputAndLog();
    EXPECT_EQ(ReadFile(BackupPath(m_Server)), backup);
    EXPECT_EQ(fs::symlink_status(journal).type(), type);
    const std::vector<TestEnvelope> all = m_Server.GameServer().Received();
    for (size_t i = before; i < all.size(); ++i)
        EXPECT_FALSE(all[i].Kind == kKindBalance && all[i].Payload.compare(0, kResendHead.size(), kResendHead) == 0)
            << "a resend went";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnUnreadableJournal, ::testing::Range(0, 3));

// The restore cannot write the journal anew (a folder stands where its temporary file goes): the
// backup is not emptied, so a kill before the resend is written leaves the players to the next
// start, not only to the dated copy.
TEST(KeptBesideTheBackup, ARestoreThatCannotWriteTheJournalAnewLeavesTheBackupWhole) {
    ServerHarness server{"harness", "RestartFail" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
    server.Kill();
    fs::create_directories(JournalPath(server) + ".tmp");
    const size_t before = server.GameServer().Received().size();
    ASSERT_NO_FATAL_FAILURE(Relaunch(server));
    // The resend goes after the backup would have been emptied.
    ASSERT_TRUE(server.WaitUntil([&] { return !ResendsFrom(server, before).empty(); })) << server.OutputAndLog();
    EXPECT_EQ(BackupBlobs(LoadBackup(server)).size(), 2u) << "the backup was emptied\n" << server.Log();
    EXPECT_TRUE(server.WaitForText(JournalPath(server) + " not written anew")) << server.Log();

    // Whatever the link made of that resend, the next start has both players, or the GameServer has
    // them newer: a player the backup holds comes back unless the journal says it got there.
    server.Kill();
    fs::remove(JournalPath(server) + ".tmp");
    std::map<uint32_t, bool> got;
    for (uint32_t id : {kAda, kBob})
        got[id] = JournalSaysGone(JournalPath(server), id);
    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, resent));
    for (uint32_t id : {kAda, kBob})
        EXPECT_EQ(BodyOf(resent, id).empty(), got[id]) << id << "\n" << server.Log();
}

// The journal cannot be written (a folder at its path stands for a full disk): the frames leave all
// the same, and the error the operator sees in the status says what a kill then does.
TEST(KeptBesideTheBackup, AJournalThatCannotBeWrittenSaysInTheStatusWhatAKillThenDoes) {
    ServerHarness server{"harness", "JournalFull" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
    const std::string journal = JournalPath(server);
    ASSERT_FALSE(fs::exists(journal));
    fs::create_directories(journal);
    std::ofstream(journal + "/keep").put('1');
    ASSERT_TRUE(LogOut(server, ada, 0x44));
    ASSERT_TRUE(server.WaitUntil([&] { return SavesByPlayer(server).count(kAda) != 0; })) << server.Log();
    ASSERT_TRUE(server.WaitForText(journal + " not written: ")) << server.Log();
    std::string shown;
    ASSERT_TRUE(server.WaitUntil([&] {
        shown = server.ReadStatus()["ErrorText"];
        return shown.find(journal) != std::string::npos;
    })) << shown;
    EXPECT_NE(shown.find("a kill gives the players recorded since"), std::string::npos) << shown;
    EXPECT_NE(shown.find("older backup entries"), std::string::npos) << shown;
    fs::remove_all(journal);
}
