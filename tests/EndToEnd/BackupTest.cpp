// The real-time backup of the running server: written when the GameServer link drops or a player
// logs in, not written again for a player who left (the journal beside it says so), and after a
// hard kill restored and resent towards the DataServer once the map has registered again, once per
// process, in records that each fit in a frame; a player who left before the backup could be written
// again is not resent.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Crc32.h"
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;
using namespace e2e;

namespace {
const std::string kRegistration = Bytes({1, 0xE9, 0x03, 0, 0});
const std::string kStateReport2 = Bytes({8, 7, 0, 0xE9, 0x03, 0, 0, 2}); // map 1001 registered

class RealTimeBackup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server)); }
    std::string BackupFolder() const { return m_Server.Folder() + "/ServerRealTimeBackup/MapServer"; }
    std::string BackupPath() const { return BackupFolder() + "/" + m_Server.Process(); }
    std::string LoadBackup() const {
        std::string content;
        if (!fs::exists(BackupPath()) || !GetDataSaveWriter().LoadMemoryFile(content, BackupPath()))
            return std::string();
        return content;
    }
    // Position of the first received envelope at or after from whose payload opens with prefix.
    long FindReceived(size_t from, uint8_t kind, const std::string& prefix) {
        const std::vector<TestEnvelope> all = m_Server.GameServer().Received();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].Kind == kind && all[i].Payload.compare(0, prefix.size(), prefix) == 0)
                return static_cast<long>(i);
        return -1;
    }
    // A hard kill (nothing more is written), a new process and Start: the positions of the
    // registration and of the resend that follows it among what the GameServer received.
    void RestartAfterKill(long& registration, long& resend) {
        m_Server.Kill();
        fs::remove(m_Server.ControlSocket());
        const size_t before = m_Server.GameServer().Received().size();
        ASSERT_TRUE(m_Server.Launch());
        ASSERT_TRUE(m_Server.WaitForStartedUp()) << m_Server.OutputAndLog();
        ASSERT_TRUE(m_Server.Control("start"));
        ASSERT_TRUE(m_Server.WaitUntil([&] {
            registration = FindReceived(before, 0, kRegistration);
            resend = FindReceived(before, kKindBalance, kResendHead);
            return registration >= 0 && resend >= 0;
        })) << m_Server.OutputAndLog();
    }

    ServerHarness m_Server{"harness", "Backup" + std::to_string(getpid()) + "_1"};
};

// Every login writes the backup, and a logout with save lets the scripts send the player's save.
class BackupWithPlayers : public RealTimeBackup {
protected:
    void SetUp() override {
        m_Server.SetSetting("chkSaveOnLogin", "1");
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server, "logout"));
    }
    // The player ids of the backup's blobs.
    std::vector<uint32_t> BackedUpIDs() const {
        std::vector<uint32_t> ids;
        for (const std::string& blob : BackupBlobs(LoadBackup()))
            ids.push_back(blob.size() >= 12 ? U32(blob, 8) : 0);
        return ids;
    }
    // Whether the player's logout save has gone to the GameServer on the disconnect road.
    bool LogoutSaveSent(uint32_t playerID) {
        for (const TestEnvelope& e : StartingWith(m_Server, kKindDisconnect, Bytes({0, 80})))
            if (e.Payload.size() >= 13 && U32(e.Payload, 9) == playerID)
                return true;
        return false;
    }
};
} // namespace

TEST_F(RealTimeBackup, ALostLinkWritesTheBackupAndAKilledServerResendsItAfterRegistration) {
    // The first start finds no backup and resends an empty one.
    ASSERT_GE(FindReceived(0, kKindBalance, kResendHead + std::string(9, '\0')), 0);
    const std::string body = SavedBody(501, "Alice");
    TestEnvelope login;
    login.SessionID = 0x1234;
    login.Kind = kKindLogin;
    login.Payload = LoginPayload(7, 0x1234, body, Account(501));
    ASSERT_TRUE(m_Server.GameServer().Send(login));
    ASSERT_TRUE(m_Server.WaitForText("玩家登录 index = ")) << m_Server.Log();
    EXPECT_FALSE(fs::exists(BackupPath()));

    m_Server.GameServer().DropConnection();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BackupBlobs(LoadBackup()).size() == 1; })) << m_Server.Log();
    const std::string blob = BackupBlobs(LoadBackup())[0];
    EXPECT_EQ(static_cast<uint8_t>(blob[0]), 81); // a backup blob
    EXPECT_EQ(blob.substr(8, kRecordLength), body.substr(0, kRecordLength));
    // The file can be in place a moment before the line that reports it.
    EXPECT_TRUE(m_Server.WaitForText("RealTimeBackup OK!Interval = 60000, Cost time = ")) << m_Server.Log();

    // A hard kill: nothing more is written, the backup alone carries the player.
    long registration = -1;
    long resend = -1;
    ASSERT_NO_FATAL_FAILURE(RestartAfterKill(registration, resend));
    EXPECT_LT(registration, resend);
    const TestEnvelope sent = m_Server.GameServer().Received()[static_cast<size_t>(resend)];
    EXPECT_EQ(sent.PlayerIndex, 0xFFFF);
    EXPECT_EQ(BackupBlobs(sent.Payload.substr(kResendHead.size())), std::vector<std::string>{blob});
    EXPECT_TRUE(m_Server.WaitForText("RESTORING CRASH FILE FROM BACKUP! count = 1")) << m_Server.Log();

    // Restored once: a dated copy is kept and the file is emptied (which may follow the resend).
    EXPECT_TRUE(m_Server.WaitUntil([&] { return LoadBackup() == std::string(9, '\0'); })) << m_Server.Log();
    const std::string mapName = m_Server.Process().substr(0, m_Server.Process().rfind('_'));
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(BackupFolder() + "/Backup"))
        copies.push_back(entry.path().filename().string());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind(mapName + "-", 0), 0u) << copies[0];
}

// A player who logged out while another stays must not come back with the backup's older data, and a
// backup is resent once per process: a later link (Stop and Start) has sent every save since.
TEST_F(BackupWithPlayers, ALoggedOutPlayerIsNotResentAndOnlyTheFirstLinkOfAProcessResendsTheBackup) {
    const int ann = LogIn(m_Server, 1, 0x11, SavedBody(1101, "Ann"));
    ASSERT_GE(ann, 0) << m_Server.Log();
    ASSERT_GE(LogIn(m_Server, 2, 0x22, SavedBody(1102, "Ben")), 0) << m_Server.Log();
    const std::vector<uint32_t> both = {1101, 1102};
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BackedUpIDs() == both; })) << m_Server.Log();

    // Ann logs out with save; her save leaves on the disconnect road, Ben stays.
    ASSERT_TRUE(SendToPlayer(m_Server, ann, 0x11, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return LogoutSaveSent(1101); })) << m_Server.OutputAndLog();
    // Her data has left once the map knows its frame was written, and the journal beside the backup
    // says so; the backup is not written again for a departure.
    ASSERT_TRUE(m_Server.WaitUntil([&] { return JournalSaysGone(BackupPath() + "_Unwritten", 1101); }))
        << m_Server.Log();
    ASSERT_EQ(BackedUpIDs(), (std::vector<uint32_t>{1101, 1102}));
    const std::string ben = BackupBlobs(LoadBackup())[1];

    long registration = -1;
    long resend = -1;
    ASSERT_NO_FATAL_FAILURE(RestartAfterKill(registration, resend));
    EXPECT_LT(registration, resend);
    const TestEnvelope sent = m_Server.GameServer().Received()[static_cast<size_t>(resend)];
    EXPECT_EQ(BackupBlobs(sent.Payload.substr(kResendHead.size())), std::vector<std::string>{ben});

    // Stop and Start: the new link hears the registration and no resend. The state report that the
    // registration answer brings leaves after anything the registration sent.
    ASSERT_TRUE(m_Server.Control("stop"));
    ASSERT_TRUE(m_Server.WaitForText("Server Stop OK!")) << m_Server.Log();
    const size_t before = m_Server.GameServer().Received().size();
    ASSERT_TRUE(m_Server.Control("start"));
    long again = -1;
    ASSERT_TRUE(m_Server.WaitUntil([&] { return (again = FindReceived(before, 0, kRegistration)) >= 0; }))
        << m_Server.Log();
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(Bytes({1, 5, 0, 0, 0})));
    const size_t from = static_cast<size_t>(again);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return FindReceived(from, 6, kStateReport2) >= 0; }))
        << m_Server.Log();
    EXPECT_EQ(FindReceived(from, kKindBalance, kResendHead), -1) << "resent again";
    EXPECT_TRUE(m_Server.WaitForText("RegisterMapServer the backup was restored at this process's start"))
        << m_Server.Log();
    EXPECT_EQ(m_Server.Count("RESTORING CRASH FILE FROM BACKUP!"), 1u);
}

namespace {
// How a player leaves while another stays: a logout with save, or pushed out by a login of another
// character of its account (which sends its save as well).
enum class Departure { Logout, SecondLogin };

class BackupAfterADeparture : public BackupWithPlayers, public ::testing::WithParamInterface<Departure> {};
} // namespace

// The departed player's save has gone out, but the backup on disk still holds its older data when the
// server is killed (no backup can be written after the departure): the next start resends only the
// player who stayed.
TEST_P(BackupAfterADeparture, AKillBeforeTheNextBackupDoesNotResendTheDepartedPlayer) {
    const int ann = LogIn(m_Server, 1, 0x11, SavedBody(1101, "Ann"));
    ASSERT_GE(ann, 0) << m_Server.Log();
    ASSERT_GE(LogIn(m_Server, 2, 0x22, SavedBody(1102, "Ben")), 0) << m_Server.Log();
    ASSERT_TRUE(m_Server.WaitUntil([&] {
        return BackedUpIDs() == std::vector<uint32_t>{1101, 1102};
    })) << m_Server.Log();
    const std::string ben = BackupBlobs(LoadBackup())[1];
    // From here on no backup is written: a folder takes the name of the writer's temporary file.
    const std::string held = BackupPath() + "_Temp";
    ASSERT_TRUE(fs::create_directories(held + "/held"));

    if (GetParam() == Departure::Logout) {
        ASSERT_TRUE(SendToPlayer(m_Server, ann, 0x11, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    } else {
        ASSERT_GE(LogIn(m_Server, 3, 0x33, WithAccount(SavedBody(1103, "Ann2"), "acc1101")), 0)
            << m_Server.Log();
    }
    ASSERT_TRUE(m_Server.WaitUntil([&] { return LogoutSaveSent(1101); })) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return JournalSaysGone(BackupPath() + "_Unwritten", 1101); }))
        << m_Server.Log();
    ASSERT_EQ(BackedUpIDs(), (std::vector<uint32_t>{1101, 1102})) << "the older data is still on disk";

    fs::remove_all(held);
    long registration = -1;
    long resend = -1;
    ASSERT_NO_FATAL_FAILURE(RestartAfterKill(registration, resend));
    const TestEnvelope sent = m_Server.GameServer().Received()[static_cast<size_t>(resend)];
    const std::vector<std::string> resent = BackupBlobs(sent.Payload.substr(kResendHead.size()));
    std::vector<uint32_t> ids;
    for (const std::string& blob : resent)
        ids.push_back(blob.size() >= 12 ? U32(blob, 8) : 0);
    EXPECT_EQ(ids, std::vector<uint32_t>{1102});
    EXPECT_TRUE(ids.size() == 1 && resent[0] == ben) << "Ben's entry as it was backed up";
    EXPECT_TRUE(m_Server.WaitForText("PlayerID = 1101 had left with its data, its older entry is not resent"))
        << m_Server.Log();
    // The file is emptied once restored; the departed list goes with it.
    EXPECT_TRUE(m_Server.WaitUntil([&] { return LoadBackup() == std::string(9, '\0'); })) << m_Server.Log();
    EXPECT_FALSE(fs::exists(BackupPath() + "_Departed"));
}

// On a developer machine the restore shows the resend in hex with every warehouse password hidden.
// Leaving out a departed entry moves the entries after it: Cid's password stands elsewhere in the
// resend than in the backup (Ann's entry, with her items, is longer than Ben's).
TEST_F(BackupWithPlayers, TheResendsHexLineHidesThePasswordsOfEntriesMovedByADeparture) {
    const int ann = LogIn(m_Server, 1, 0x11, SavedBody(1101, "Ann", ListsWithItems(ItemRecord(1101, 3001, 2, 0, "{}"), 1)));
    ASSERT_GE(ann, 0) << m_Server.Log();
    ASSERT_GE(LogIn(m_Server, 2, 0x22, SavedBody(1102, "Ben")), 0) << m_Server.Log();
    ASSERT_GE(LogIn(m_Server, 3, 0x33, SavedBody(1103, "Cid")), 0) << m_Server.Log();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BackedUpIDs() == std::vector<uint32_t>{1101, 1102, 1103}; }))
        << m_Server.Log();
    const std::string held = BackupPath() + "_Temp";
    ASSERT_TRUE(fs::create_directories(held + "/held"));
    ASSERT_TRUE(SendToPlayer(m_Server, ann, 0x11, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    ASSERT_TRUE(m_Server.WaitUntil([&] { return LogoutSaveSent(1101); })) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return JournalSaysGone(BackupPath() + "_Unwritten", 1101); }))
        << m_Server.Log();
    fs::remove_all(held);

    m_Server.Write(kDebugMarkerFileName, "");
    long registration = -1;
    long resend = -1;
    ASSERT_NO_FATAL_FAILURE(RestartAfterKill(registration, resend));
    ASSERT_TRUE(m_Server.WaitForText("sendPack.GetBuffer()=")) << m_Server.Log();
    const std::string log = m_Server.Log();
    const size_t at = log.find("sendPack.GetBuffer()=");
    const std::string line = log.substr(at, log.find('\n', at) - at);
    std::string masked;
    for (int i = 0; i < 15; ++i)
        masked += "** ";
    EXPECT_EQ(CountText(line, masked), 2u) << "Ben's and Cid's passwords, each masked";
    EXPECT_EQ(log.find("68 75 6E 74 65 72 32 70 77"), std::string::npos) << "a password in a hex line";
}

INSTANTIATE_TEST_SUITE_P(Departures, BackupAfterADeparture,
                         ::testing::Values(Departure::Logout, Departure::SecondLogin),
                         [](const ::testing::TestParamInfo<Departure>& info) {
                             return info.param == Departure::Logout ? std::string("Logout")
                                                                    : std::string("SecondLogin");
                         });

namespace {
// A backup entry of that player whose one item carries that much user data.
std::string LargeBlob(uint32_t id, size_t userData) {
    const std::string body = SavedBody(
        id, "P" + std::to_string(id),
        ListsWithItems(
            ItemRecord(id, 5000 + id, 2, 0, std::string(userData, static_cast<char>('a' + id % 26))), 1));
    const uint32_t crc = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
    return Bytes({81, 2, 0}) + Le(crc, 4) + std::string(1, '\0') + body;
}

// The backup file as the server writes it: layout check, the CRC of the stream data, 0, then the
// count and the entries.
std::string BackupRecordOf(const std::vector<std::string>& blobs) {
    std::string stream = Le(static_cast<uint32_t>(blobs.size()), 2);
    for (const std::string& blob : blobs)
        stream += Le(static_cast<uint32_t>(blob.size()), 4) + blob;
    const uint32_t crc = Crc32Update(0xFF88, stream.data(), static_cast<uint32_t>(stream.size()));
    return Bytes({0xC4, 0xFF}) + Le(crc, 4) + std::string(1, '\0') + stream;
}

struct LargeResend {
    const char* name;
    // Each player's item user data.
    std::vector<size_t> sizes;
};

void PrintTo(const LargeResend& c, std::ostream* out) {
    *out << c.name;
}

class ResendLargerThanAFrame : public ::testing::TestWithParam<LargeResend> {};
} // namespace

// A resend larger than the link's largest frame went nowhere: the link refused it, the players were
// kept and the next start built the same frame. It now goes in records that each fit in a frame, each
// player in one, and in one record whenever it fits; a player that no frame can carry stays beside
// the backup for every next start, with a line, never dropped.
TEST_P(ResendLargerThanAFrame, ReachesTheGameServerWholeEachPlayerOnce) {
    constexpr size_t kPayloadLimit = TestGameServer::kMaxFrame - 10;
    ServerHarness server{"harness", "BigResend" + std::to_string(getpid()) + "_1"};
    std::map<uint32_t, std::string> fitting;
    std::map<uint32_t, std::string> tooLong;
    std::vector<std::string> blobs;
    size_t fittingBytes = 0;
    for (size_t i = 0; i < GetParam().sizes.size(); ++i) {
        const uint32_t id = 1500 + static_cast<uint32_t>(i);
        blobs.push_back(LargeBlob(id, GetParam().sizes[i]));
        // What a resend of this player alone takes: its head, the record's header and count, the entry.
        if (9 + 9 + 4 + blobs.back().size() <= kPayloadLimit) {
            fitting[id] = blobs.back();
            fittingBytes += 4 + blobs.back().size();
        } else {
            tooLong[id] = blobs.back();
        }
    }
    fs::create_directories(fs::path(BackupPath(server)).parent_path());
    const std::string record = BackupRecordOf(blobs);
    ASSERT_TRUE(GetDataSaveWriter().WriteMemoryToFile(BackupPath(server), record.data(), record.size()));

    // The restore reads and resends all of it before the start ends: 20 s for 18 MiB under the
    // sanitizers at three tests to a core (seen), where the start-up's usual wait is 20 s.
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, std::string(), ServerHarness::Ms(120000)));
    std::map<uint32_t, std::vector<std::string>> resent;
    std::vector<size_t> resendSizes;
    const auto collect = [&] {
        resent.clear();
        resendSizes.clear();
        for (const TestEnvelope& e : server.GameServer().Received())
            if (e.Kind == kKindBalance && e.Payload.compare(0, kResendHead.size(), kResendHead) == 0) {
                resendSizes.push_back(e.Payload.size());
                for (const std::string& blob : BackupBlobs(e.Payload.substr(kResendHead.size())))
                    resent[blob.size() >= 12 ? U32(blob, 8) : 0].push_back(blob);
            }
    };
    const auto saidTooLong = [&](uint32_t id) {
        return "DataSaveControler::RestoreStreamData PlayerID = " + std::to_string(id) + ": its data (";
    };
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::string log = server.Log();
        for (const auto& [id, blob] : fitting)
            if (log.find("PlayerID = " + std::to_string(id) + ": the resend did not go") != std::string::npos)
                return true;
        collect();
        for (const auto& [id, blob] : fitting)
            if (resent.count(id) == 0)
                return false;
        for (const auto& [id, blob] : tooLong)
            if (log.find(saidTooLong(id)) == std::string::npos)
                return false;
        return true;
    })) << server.Log();
    collect();
    // The restore's last line counts the players that went.
    const auto lastDone = [&] {
        const std::string log = server.Log();
        const size_t at = log.rfind(kRestoreDone);
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    ASSERT_TRUE(server.WaitForText(kRestoreDone)) << server.Log();
    EXPECT_EQ(lastDone().find(kRestoreDone + std::to_string(fitting.size()) + " players resent"), 0u) << lastDone();
    for (const auto& [id, blob] : fitting) {
        SCOPED_TRACE(id);
        ASSERT_EQ(resent[id].size(), 1u) << "resent " << resent[id].size() << " times\n" << server.Log();
        EXPECT_TRUE(resent[id][0] == blob) << "its entry as the backup held it";
    }
    for (const auto& [id, blob] : tooLong)
        EXPECT_EQ(resent.count(id), 0u);
    for (size_t size : resendSizes)
        EXPECT_LE(size, kPayloadLimit);
    EXPECT_EQ(resendSizes.size() == 1, 9 + 9 + fittingBytes <= kPayloadLimit)
        << "one record whenever it fits, else several: " << resendSizes.size();
    if (tooLong.empty())
        return;

    // A player no frame can carry stays beside the backup, start after start.
    const auto journalHolds = [&](uint32_t id, const std::string& blob) {
        for (const JournalRecord& r : JournalRecords(BackupPath(server) + "_Unwritten"))
            if (r.Kind == 1 && r.Key == id && r.Blob == blob)
                return true;
        return false;
    };
    for (const auto& [id, blob] : tooLong) {
        EXPECT_TRUE(server.WaitForText("PlayerID = " + std::to_string(id) +
                                       ": the resend did not go, its data is kept"))
            << server.Log();
        EXPECT_TRUE(journalHolds(id, blob));
    }
    // The players that went are known written before the kill (said gone, or no longer held), or the
    // next start would rightly send them again.
    for (const auto& went : fitting)
        ASSERT_TRUE(server.WaitUntil([&] {
            return JournalSaysGone(BackupPath(server) + "_Unwritten", went.first) ||
                   !journalHolds(went.first, went.second);
        })) << went.first
            << "\n"
            << server.Log();
    std::string again;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, again));
    EXPECT_TRUE(BackupBlobs(again).empty()) << "the players that went are not resent again";
    EXPECT_EQ(lastDone().find(kRestoreDone + "0 players resent"), 0u) << lastDone();
    for (const auto& [id, blob] : tooLong) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(server.WaitForCount(saidTooLong(id), 2)) << server.Log();
        EXPECT_TRUE(server.WaitForCount(
            "PlayerID = " + std::to_string(id) + ": the resend did not go, its data is kept", 2))
            << server.Log();
        EXPECT_TRUE(journalHolds(id, blob));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resend, ResendLargerThanAFrame,
    ::testing::Values(LargeResend{"TwentyPlayersOf900KB", std::vector<size_t>(20, 900 * 1024)},
                      LargeResend{"OnePlayerLargerThanAFrame",
                                  {17u << 20, 900 * 1024, 900 * 1024, 900 * 1024}}),
    [](const ::testing::TestParamInfo<LargeResend>& info) { return std::string(info.param.name); });
