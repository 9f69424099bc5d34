// A family's contribution or upgrade names its payer only by the road it goes on. Paid behind a
// GameServer that stopped reading, and then either cut off and followed by Stop and Start, or killed:
// the record never goes on the server's own road (session 0, player index 0xFFFF) and never twice,
// the payer's data comes back as paid, and an error line names the player, the record and its
// numbers for an operator to make it good.
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr uint32_t kPayer = 1301;
constexpr uint32_t kGold = 900;
constexpr uint32_t kPrice = 500;
constexpr uint8_t kKindGameServer = 6;

struct FamilyRecord {
    const char* Name;
    // The script call that sends it.
    const char* Call;
    uint8_t SubCmd;
    // What the error line says of the record and its numbers.
    const char* Said;
};
const FamilyRecord kRecords[] = {
    {"AddFamilyDetail", "p.GameServer_AddFamilyDetail(500, 7, 9)", 5,
     "its tagGAddFamilyDetail to the GameServer (Value1 = 500, Value2 = 7, Value3 = 9) "},
    {"LVUpFamily", "p.GameServer_LVUpFamily()", 6, "its tagGLVUpFamily to the GameServer "},
};

enum class Ending { CutThenStopAndStart, Kill };

class FamilyRecordNotWritten : public ::testing::TestWithParam<std::tuple<int, Ending>> {
protected:
    const FamilyRecord& record() const { return kRecords[std::get<0>(GetParam())]; }
    Ending ending() const { return std::get<1>(GetParam()); }
    ServerHarness m_Server{"harness", "Family" + std::to_string(getpid()) + "_" +
                                          std::to_string(std::get<0>(GetParam())) + "_" +
                                          std::to_string(static_cast<int>(std::get<1>(GetParam())))};
};

bool Note(ServerHarness& server, int pool, uint32_t number, const std::string& expression) {
    return SendToPlayer(server, pool, 0x44, kKindClient,
                        Bytes({1, 32}) + Le(number, 4) + Le(static_cast<uint32_t>(expression.size()), 2) + expression);
}

// The family records the GameServer received: on the server's own road, and in all.
void CountFamilyRecords(ServerHarness& server, uint8_t subCmd, size_t& onSystemRoad, size_t& all) {
    onSystemRoad = 0;
    all = 0;
    for (const TestEnvelope& e : server.GameServer().Received())
        if (e.Kind == kKindGameServer && e.Payload.size() >= 2 && e.Payload.compare(0, 2, Bytes({5, subCmd})) == 0) {
            ++all;
            onSystemRoad += e.SessionID == 0 && e.PlayerIndex == 0xFFFF ? 1 : 0;
        }
}

// The payer's data recorded beside the backup, newest last; empty when there is none.
std::string PayerRecorded(ServerHarness& server) {
    std::string body;
    for (const JournalRecord& r : JournalRecords(BackupPath(server) + "_Unwritten"))
        if (r.Kind == 1 && r.Key == kPayer && r.Blob.size() > 8)
            body = r.Blob.substr(8);
    return body;
}
} // namespace

TEST_P(FamilyRecordNotWritten, GoesNowhereElseAndIsReported) {
    ServerHarness& server = m_Server;
    SCOPED_TRACE(record().Name);
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server));
    const int pool = LogIn(server, 4, 0x44, WithGold(SavedBody(kPayer, "Pat"), kGold));
    ASSERT_GE(pool, 0) << server.Log();
    ASSERT_TRUE(Welcome(server, pool, 0x44)) << server.OutputAndLog();

    // The GameServer stops reading and the link's queue fills: the record waits in it, unwritten.
    server.GameServer().SetReading(false);
    ASSERT_TRUE(Note(server, pool, 1,
                     "[__import__('IPY_GameWorld1').IPY_GameWorld().SendGameServerGeneralPack(1048576, 'x' * 1048576) "
                     "for _ in range(16)] and 'flooded'"));
    ASSERT_TRUE(server.WaitForText("orders 1 flooded")) << server.OutputAndLog();
    ASSERT_TRUE(Note(server, pool, 2,
                     "(p.SetGold(p.GetGold() - " + std::to_string(kPrice) + "), " + record().Call + ") and 'paid'"));
    ASSERT_TRUE(server.WaitForText("orders 2 paid")) << server.OutputAndLog();
    // The payer is on disk as paid before the record may leave.
    ASSERT_TRUE(server.WaitUntil([&] { return GoldIn(PayerRecorded(server)) == kGold - kPrice; })) << server.Log();

    const std::string said = "RealTimeBackup: PlayerID = " + std::to_string(kPayer) + ", " + record().Said;
    std::string paid;
    if (ending() == Ending::CutThenStopAndStart) {
        server.GameServer().DropConnection();
        const std::string kept = "RealTimeBackup: PlayerID = " + std::to_string(kPayer) +
                                 ", a record it sent to another server was not written";
        ASSERT_TRUE(server.WaitUntil([&] {
            const std::string log = server.Log();
            return log.find(said) != std::string::npos || log.find(kept) != std::string::npos;
        })) << server.Log();
        EXPECT_NE(server.Log().find(said + "was not written before the GameServer link closed: it names its player "
                                           "only by the road it goes on and is not sent again"),
                  std::string::npos)
            << server.Log();
        server.GameServer().SetReading(true);
        ASSERT_TRUE(server.Control("stop"));
        ASSERT_TRUE(server.WaitForText("Server Stop OK!")) << server.Log();
        // The close's save file holds the payer as paid.
        const std::string saved = ReadFile(server.Folder() + "/save/" + server.Process() + "_Save/" +
                                           std::to_string(kPayer) + "_Pat.mdat");
        paid = saved.size() > 8 ? saved.substr(8) : std::string();
        const size_t worlds = server.Count("InitGameWorld");
        ASSERT_TRUE(server.Control("start"));
        ASSERT_TRUE(server.WaitForCount("InitGameWorld", worlds + 1)) << server.OutputAndLog();
        // A login answered on the new link comes after whatever the link sent before it.
        ASSERT_GE(LogIn(server, 5, 0x55, SavedBody(kPayer + 1, "Quin")), 0) << server.Log();
    } else {
        // Whatever the old link still had in the socket is read before the next process starts.
        server.Kill();
        server.GameServer().SetReading(true);
        std::string resent;
        ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(server, resent));
        paid = BodyOf(resent, kPayer);
        EXPECT_NE(server.Log().find(said + "may not have been written before the last process ended: it names its "
                                           "player only by the road it goes on and is not sent again"),
                  std::string::npos)
            << server.Log();
    }
    EXPECT_EQ(GoldIn(paid), kGold - kPrice) << "the payer came back without what it paid for";
    EXPECT_EQ(server.Count(said), 1u) << "reported once\n" << server.Log();
    // A frame the new link sent would have come by now, right behind the resend.
    size_t onSystemRoad = 0;
    size_t all = 0;
    CountFamilyRecords(server, record().SubCmd, onSystemRoad, all);
    EXPECT_EQ(onSystemRoad, 0u) << "a family record went on the road that concerns no player\n" << server.Log();
    EXPECT_LE(all, 1u) << "a family record went twice";
}

INSTANTIATE_TEST_SUITE_P(Endings, FamilyRecordNotWritten,
                         ::testing::Combine(::testing::Range(0, 2),
                                            ::testing::Values(Ending::CutThenStopAndStart, Ending::Kill)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Ending>>& info) {
                             return std::string(kRecords[std::get<0>(info.param)].Name) +
                                    (std::get<1>(info.param) == Ending::Kill ? "_Kill" : "_CutThenStopAndStart");
                         });
