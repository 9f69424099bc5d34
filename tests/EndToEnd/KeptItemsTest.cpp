// Saved items this map cannot place (a pack it does not configure, an item type its table lacks, a
// place past the pack's size) are refused at login and still belong to the player: the logout save
// carries each record as it came (and the next player of the pool entry none of them), a second
// login keeps it again, and the real-time backup a hard kill leaves behind resends it.
#include "ShareDefine/Binding/DataSaveWriter.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace e2e;

namespace {
const std::string kLogoutWithSave = Bytes({3, 0x59, 0x02, 0, 0, 1});
const char* const kKept = " (the record is kept and saved back unchanged)";

// The logout save the GameServer received for that player after position from: its body, or empty.
std::string LogoutSaveOf(ServerHarness& server, uint32_t playerID, size_t from) {
    std::string body;
    server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = from; i < all.size(); ++i) {
            const TestEnvelope& e = all[i];
            if (e.Kind == kKindDisconnect && e.SendFlag == 1 && e.Payload.size() > 13 &&
                e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 && U32(e.Payload, 9) == playerID) {
                body = e.Payload.substr(9);
                return true;
            }
        }
        return false;
    });
    return body;
}

// The log line that starts with head (after its object columns), or empty.
std::string LineWith(const std::string& log, const std::string& head) {
    const size_t at = log.find(head);
    if (at == std::string::npos)
        return std::string();
    const size_t end = log.find('\n', at);
    return log.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
} // namespace

TEST(KeptItems, ARecordTheMapCannotPlaceIsSavedBackWholeAndSurvivesAKill) {
    ServerHarness server{"harness", "Kept" + std::to_string(getpid()) + "_1"};
    server.SetSetting("chkSaveOnLogin", "1");
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "logout"));
    // The sample world configures packs 0 to 5 and 50 slots in pack 2.
    const struct {
        const char* Cause;
        uint32_t ID;
        const char* Name;
        std::string Record;
        std::string Line;
    } rows[] = {
        {"a pack this map does not configure", 941, "Ava", ItemRecord(941, 4001, 7, 0, "{}"),
         "941 Player::ReadInitData , 人物物品出错! : "},
        {"an item type the table lacks", 942, "Bea", ItemRecord(942, 9999, 2, 1, "{'3':['1']}"),
         "role 942 item 9999 Not Exist!"},
        {"a place past the pack's size", 943, "Cal", ItemRecord(943, 4001, 2, 50, "{}"),
         "943 Player::ReadInitData roleItem, 人物物品出错! curItem.ItemPlaceIndex = 50 ,RolePackType = 2 "},
    };

    std::vector<std::string> saved;
    int firstPool = -1;
    uint32_t slot = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Cause);
        const std::string herbs = ItemRecord(row.ID, 3001, 2, 0, "{}");
        const std::string items = ListsWithItems(herbs + row.Record, 2);
        const int pool = LogIn(server, slot, 0x100 + slot, SavedBody(row.ID, row.Name, items));
        ASSERT_GE(pool, 0) << server.Log();
        // One after the other in the same pool entry: a row's save holding another's record fails.
        if (firstPool < 0)
            firstPool = pool;
        EXPECT_EQ(pool, firstPool);
        std::string line;
        EXPECT_TRUE(server.WaitUntil([&] {
            line = LineWith(server.Log(), row.Line);
            return line.find(kKept) != std::string::npos;
        })) << "refusal line: " << line;

        const size_t before = server.GameServer().Received().size();
        ASSERT_TRUE(SendToPlayer(server, pool, 0x100 + slot, kKindDisconnect, kLogoutWithSave));
        const std::string body = LogoutSaveOf(server, row.ID, before);
        ASSERT_FALSE(body.empty()) << server.OutputAndLog();
        EXPECT_TRUE(body == SavedBody(row.ID, row.Name, items))
            << "the logout save lost the record: " << body.size() << " bytes";
        saved.push_back(body);
        ++slot;
    }

    // Each logs in again from that save; the login's backup holds the record once more.
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_GE(LogIn(server, slot + static_cast<uint32_t>(i), 0x200 + static_cast<uint32_t>(i), saved[i]), 0)
            << server.Log();
    const std::string backupPath = server.Folder() + "/ServerRealTimeBackup/MapServer/" + server.Process();
    const auto holdsAll = [&](const std::string& content) {
        for (const auto& row : rows)
            if (content.find(Le(2, 4) + ItemRecord(row.ID, 3001, 2, 0, "{}") + row.Record) == std::string::npos)
                return false;
        return true;
    };
    ASSERT_TRUE(server.WaitUntil([&] {
        std::string content;
        return fs::exists(backupPath) && GetDataSaveWriter().LoadMemoryFile(content, backupPath) && holdsAll(content);
    })) << server.Log();

    // A hard kill, a new process and Start: the resent backup carries every record.
    server.Kill();
    fs::remove(server.ControlSocket());
    const size_t before = server.GameServer().Received().size();
    ASSERT_TRUE(server.Launch());
    ASSERT_TRUE(server.WaitForStartedUp()) << server.OutputAndLog();
    ASSERT_TRUE(server.Control("start"));
    std::string resent;
    ASSERT_TRUE(server.WaitUntil([&] {
        const std::vector<TestEnvelope> all = server.GameServer().Received();
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].Kind == kKindBalance && all[i].Payload.compare(0, kResendHead.size(), kResendHead) == 0) {
                resent = all[i].Payload;
                return true;
            }
        return false;
    })) << server.OutputAndLog();
    EXPECT_TRUE(holdsAll(resent)) << "the resent backup lost a record";
}
