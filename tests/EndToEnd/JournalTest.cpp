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

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// The changes of the backup's files during the trade and both departures: the preloaded library
// counts them and kills the server before the one a case names (0: none, the trace alone).
constexpr int kMostChanges = 16;

class KillAtEachChange : public ::testing::TestWithParam<int> {
protected:
    ServerHarness m_Server{"harness", "KillAt" + std::to_string(getpid()) + "_" + std::to_string(GetParam())};
};
} // namespace

TEST_P(KillAtEachChange, ATradeAndTwoDeparturesLeaveEveryItemWithOneHolder) {
    const std::string arm = m_Server.Folder() + "/killat.arm";
    const std::string trace = m_Server.Folder() + "/killat.trace";
    m_Server.SetEnvironment("LD_PRELOAD", MAPSERVER_KILLAT_LIBRARY);
    m_Server.SetEnvironment("KILLAT_DIR", m_Server.Folder() + "/ServerRealTimeBackup/");
    m_Server.SetEnvironment("KILLAT_ARM", arm);
    m_Server.SetEnvironment("KILLAT_TRACE", trace);
    m_Server.SetEnvironment("KILLAT_N", std::to_string(GetParam()));
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(m_Server, ada, bob));
    std::ofstream(arm).put('1');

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
    const bool died = !m_Server.IsRunning();
    fs::remove(arm);
    m_Server.SetEnvironment("LD_PRELOAD", std::nullopt);
    m_Server.SetEnvironment("KILLAT_N", std::nullopt);
    if (GetParam() == 0) {
        // The trace run: every change it counted has a case of its own.
        std::ifstream in(trace);
        std::string line;
        int changes = 0;
        std::string all;
        while (std::getline(in, line)) {
            ++changes;
            all += line + "\n";
        }
        EXPECT_GT(changes, 3) << "the library counted nothing: was it preloaded?\n" << all;
        EXPECT_LE(changes, kMostChanges) << all;
        EXPECT_TRUE(bobLeft) << m_Server.Log();
    } else if (!died) {
        // Fewer changes than this case's number: nothing to kill at.
        GTEST_SKIP() << "the run made fewer than " << GetParam() << " changes";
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

// A mail takes Ada's staff and 300 gold to the GameServer; a kill right after it left must not give
// her both back with the backup's older entry.
TEST(MailLeft, AKillJustAfterAMailLeftDoesNotGiveTheSenderItsItemsBack) {
    ServerHarness server{"harness", "MailKill" + std::to_string(getpid()) + "_1"};
    int ada = -1;
    int bob = -1;
    ASSERT_NO_FATAL_FAILURE(EnterBoth(server, ada, bob));
    const std::string mail =
        "(e := p.GetPlayerEditMail(), e.Clear(), e.SetMailID('M-1'), e.SetReceverID(" + std::to_string(kBob) +
        "), e.SetSenderName('Ada'), e.SetTitle('gift'), e.SetMoney(" + std::to_string(kPaid) +
        "), (i := e.AddMailItem()), i.SetItemID(" + std::to_string(kStaff) + "), i.SetItemGUID('" + kStaffGuid +
        "'), i.SetCount(1), p.GetItemManager().GetPack(2).GetAt(0).Clear(), p.SetGold(" +
        std::to_string(kAdaGold - kPaid) + "), p.GameServer_SendMail(e)) and 'mailed'";
    EXPECT_EQ(RunOnPlayer(server, ada, 0x44, 4, 1, mail), "mailed");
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
