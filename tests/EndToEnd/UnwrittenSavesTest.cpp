// A logout save and a change of map that the GameServer link took but had not written: a GameServer
// that stops reading (a hang) leaves them in the map's send queue behind a backlog. The data has not
// left until its frame is written, so it stays beside the real-time backup; a link that drops, a close
// or a hard kill with the frames still unwritten leaves it where the next start resends it. With the
// link reading, the data has left once written and no later resend carries it.
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/FamilyWarKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {
constexpr uint32_t kAnn = 1101;
constexpr uint32_t kBob = 1102;
constexpr uint32_t kAnnGold = 111111;
constexpr uint32_t kBobGold = 222222;

std::string AnnsLists() {
    return ListsWithItems(ItemRecord(kAnn, 3001, 2, 0, "{}") + ItemRecord(kAnn, 4001, 2, 1, "{'3':['1']}"), 2);
}
std::string BobsLists() {
    return ListsWithItems(ItemRecord(kBob, 4002, 2, 0, "{'3':['2']}"), 1);
}

// How the stalled link ends.
enum class End { Reading, Dropped, Killed, Closed };
struct Case {
    const char* Name;
    End How;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }
const Case kCases[] = {
    {"TheLinkReads", End::Reading},
    {"TheStalledLinkDrops", End::Dropped},
    {"AKillWhileTheLinkIsStalled", End::Killed},
    {"ACloseWhileTheLinkIsStalled", End::Closed},
};

// The gold of a saved body, and whether it still holds those lists (the items) after its record.
uint32_t GoldOf(const std::string& body) {
    tagDBPlayer record;
    if (body.size() < static_cast<size_t>(kRecordLength) || record.ReadFrom(body.data(), kRecordLength) == 0)
        return 0;
    return record.Gold;
}
bool HoldsLists(const std::string& body, const std::string& lists) {
    return body.size() >= static_cast<size_t>(kRecordLength) && body.substr(kRecordLength) == lists;
}

class UnwrittenFrames : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { m_Server.GameServer().SetReading(true); }

    std::string UnwrittenPath() { return BackupPath(m_Server) + "_Unwritten"; }

    ServerHarness m_Server{"harness", "Unwritten" + std::to_string(getpid()) + "_1"};
};
} // namespace

TEST_P(UnwrittenFrames, TheDataLeavesOnlyOnceWrittenAndTheNextStartResendsWhatWasNot) {
    const End how = GetParam().How;
    // The GameServer's logout makes the script log the player out with its save; the balance side's
    // answer makes it change the player's map.
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server, "logout remap"));
    const int ann = LogIn(m_Server, 1, 0x11, SavedBody(kAnn, "Ann", AnnsLists()));
    const int bob = LogIn(m_Server, 2, 0x22, SavedBody(kBob, "Bob", BobsLists()));
    ASSERT_GE(ann, 0) << m_Server.Log();
    ASSERT_GE(bob, 0) << m_Server.Log();
    // Their play since their last save, and Bob's request to change map, while the link reads.
    EXPECT_EQ(RunOnPlayer(m_Server, ann, 0x11, 1, 1, "p.SetGold(" + std::to_string(kAnnGold) + ")"), "None");
    EXPECT_EQ(RunOnPlayer(m_Server, bob, 0x22, 2, 2, "p.SetGold(" + std::to_string(kBobGold) + ")"), "None");
    EXPECT_EQ(RunOnPlayer(m_Server, bob, 0x22, 2, 3, "p.ResetWorldPosReq(1001, 30, 40, 7, 2, 'hop')"), "None");

    if (how != End::Reading) {
        // The GameServer hangs; 16 MiB more than its socket and the map's can hold wait in the map's queue.
        m_Server.GameServer().SetReading(false);
        const std::string flood = "[__import__('IPY_GameWorld1').IPY_GameWorld().SendGameServerGeneralPack(1048576, "
                                  "'x' * 1048576) for _ in range(16)] and 'flooded'";
        ASSERT_TRUE(SendToPlayer(m_Server, ann, 0x11, kKindClient,
                                 Bytes({1, 32}) + Le(4u, 4) + Le(static_cast<uint32_t>(flood.size()), 2) + flood));
        ASSERT_TRUE(m_Server.WaitForText("orders 4 flooded")) << m_Server.OutputAndLog();
    }
    ASSERT_TRUE(LogOut(m_Server, ann, 0x11));
    ASSERT_TRUE(SendToPlayer(m_Server, bob, 0x22, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    // Cleared once the link took their frames.
    for (uint32_t id : {kAnn, kBob})
        ASSERT_TRUE(m_Server.WaitForText(std::to_string(id) + " 清空人物")) << m_Server.OutputAndLog();

    if (how == End::Reading) {
        // Written: the data has left, nothing of it stays beside the backup, and the GameServer has it.
        // The file is written only at the end of the frame that cleared them, so its absence alone
        // could be read before it was ever there: the save comes first.
        ASSERT_TRUE(m_Server.WaitUntil(
            [&] { return SavesByPlayer(m_Server).count(kAnn) != 0 && !fs::exists(UnwrittenPath()); }))
            << m_Server.Log();
        const auto saves = SavesByPlayer(m_Server);
        ASSERT_EQ(saves.count(kAnn), 1u);
        EXPECT_EQ(GoldOf(saves.at(kAnn).back()), kAnnGold);
        std::string resent;
        ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(m_Server, resent));
        EXPECT_TRUE(BodyOf(resent, kAnn).empty()) << "the written logout save came back in the resend";
        EXPECT_TRUE(BodyOf(resent, kBob).empty()) << "the written change of map came back in the resend";
        EXPECT_EQ(m_Server.Count("its data was not written"), 0u) << m_Server.Log();
        return;
    }

    // Taken, not written: both wait beside the backup, on disk at the end of the frame that took their
    // frames, and the players are gone from the world.
    const auto kept = [&](uint32_t id) {
        for (const JournalRecord& r : JournalRecords(UnwrittenPath()))
            if (r.Kind == 1 && r.Key == id)
                return true;
        return false;
    };
    EXPECT_TRUE(m_Server.WaitUntil([&] { return kept(kAnn) && kept(kBob); })) << m_Server.Log();
    EXPECT_EQ(m_Server.Count("was not written before the GameServer link closed"), 0u) << m_Server.Log();
    if (how == End::Dropped) {
        m_Server.GameServer().DropConnection();
        ASSERT_TRUE(m_Server.WaitForText("Disconnect From GameServer!")) << m_Server.Log();
    } else if (how == End::Closed) {
        m_Server.Signal(SIGTERM);
        ASSERT_TRUE(m_Server.WaitExit().has_value()) << m_Server.Log();
    }
    if (how != End::Killed) {
        for (uint32_t id : {kAnn, kBob})
            EXPECT_TRUE(m_Server.WaitForText("RealTimeBackup: PlayerID = " + std::to_string(id) +
                                             ", its data was not written before the GameServer link closed: it is "
                                             "kept for the next start"))
                << m_Server.Log();
    }
    if (how == End::Closed) {
        // The close's save files hold them as for a player online.
        const std::string folder = m_Server.Folder() + "/save/" + m_Server.Process() + "_Save/";
        const std::string annsFile = ReadFile(folder + "1101_Ann.mdat");
        const std::string bobsFile = ReadFile(folder + "1102_Bob.mdat");
        ASSERT_GT(annsFile.size(), 8u) << m_Server.Log();
        ASSERT_GT(bobsFile.size(), 8u) << m_Server.Log();
        EXPECT_EQ(annsFile[0], '\x50');
        EXPECT_EQ(GoldOf(annsFile.substr(8)), kAnnGold);
        EXPECT_EQ(GoldOf(bobsFile.substr(8)), kBobGold);
    }

    m_Server.GameServer().SetReading(true);
    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(m_Server, resent));
    const std::string annsBody = BodyOf(resent, kAnn);
    const std::string bobsBody = BodyOf(resent, kBob);
    EXPECT_EQ(GoldOf(annsBody), kAnnGold) << m_Server.Log();
    EXPECT_EQ(GoldOf(bobsBody), kBobGold) << m_Server.Log();
    EXPECT_TRUE(HoldsLists(annsBody, AnnsLists())) << "Ann's items did not come back";
    EXPECT_TRUE(HoldsLists(bobsBody, BobsLists())) << "Bob's items did not come back";
    // Resent once: the file goes among the dated backups, so the start after does not send it again.
    EXPECT_TRUE(m_Server.WaitUntil([&] { return !fs::exists(UnwrittenPath()); })) << m_Server.Log();
}

// An arrival by change of map that finds no free copy is sent back with its save; with the link
// dropped between its coming and its turn, that save cannot go and the player cannot stay in no
// copy: its data is kept for the next start and its slot freed.
TEST(ArrivalWithoutACopy, WithTheLinkDownItsDataIsKeptForTheNextStartAndNoPlayerIsLeftInNoCopy) {
    ServerHarness server{"harness", "NoCopy" + std::to_string(getpid()) + "_1"};
    ASSERT_NO_FATAL_FAILURE(MakeFamilyWarMap(server));
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    // Three families take the three copies.
    const auto [owl, owlCopy] = ArriveByRemap(server, 862, 300, 0x87, 9);
    ASSERT_GE(owlCopy, 0) << server.Log();
    ASSERT_GE(ArriveByRemap(server, 864, 400, 0x88, 10).second, 0) << server.Log();
    ASSERT_GE(ArriveByRemap(server, 866, 600, 0x8A, 12).second, 0) << server.Log();

    // The note holds the frame step; the third family's arrival waits behind it and the link drops.
    ASSERT_TRUE(server.GameServer().Send(HeldStepNote(0x87, owl, "none", 5)));
    ASSERT_TRUE(server.WaitForText("linkdown held 862")) << server.OutputAndLog();
    tagMGPlayerRemap remap = RemapRecord(0x89, 11, InstanceBody(863, "P863", 500, 0), 2002);
    ASSERT_TRUE(
        server.GameServer().SendServerRecord(std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    server.GameServer().DropConnection();
    ASSERT_TRUE(server.WaitForText("Disconnect From GameServer!")) << server.Log();
    LetTheHeldStepGo(server);

    ASSERT_TRUE(server.WaitForText("No fb left")) << server.Log();
    EXPECT_TRUE(server.WaitForText("remap playerID = 863: no copy is free and its save was not sent")) << server.Log();
    EXPECT_TRUE(server.WaitForText("RealTimeBackup: PlayerID = 863 leaves without its save: its data is kept for "
                                   "the next start"))
        << server.Log();
    ASSERT_TRUE(server.WaitUntil([&] {
        for (const JournalRecord& r : JournalRecords(BackupPath(server) + "_Unwritten"))
            if (r.Kind == 1 && r.Key == 863)
                return true;
        return false;
    })) << "the arrival's data is not on disk\n"
        << server.Log();
    // Nobody stands outside every copy: the three placed players are all the server holds.
    std::string online;
    std::string used;
    EXPECT_TRUE(server.WaitUntil([&] {
        const auto fields = server.ReadStatus();
        online = fields.count("OnlinePlayerCount") ? fields.at("OnlinePlayerCount") : "";
        used = fields.count("UsedPlayerCount") ? fields.at("UsedPlayerCount") : "";
        return online.substr(0, online.find(' ')) == "3" && used.substr(0, used.find(' ')) == "3";
    })) << online << " online, " << used << " slots used\n"
        << server.Log();

    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, resent));
    const std::string body = BodyOf(resent, 863);
    ASSERT_GE(body.size(), static_cast<size_t>(kRecordLength)) << "the arrival's data was lost\n" << server.Log();
    EXPECT_EQ(body.substr(0, 4), Le(863, 4));
}

INSTANTIATE_TEST_SUITE_P(Links, UnwrittenFrames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });
