// An arrival by change of map of a character whose name, id or account is online here: the online
// session leaves with its save first. When the GameServer link has dropped between the arrival's
// coming and its turn in the frame, that save cannot go: the session stays, in the world and in the
// real-time backup, with its play since its last save, and the arrival is refused with a line
// (the leaving server still holds its data); after a hard kill the next start resends the session.
#include "tests/EndToEnd/DownLinkKit.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <unistd.h>

using namespace e2e;

namespace {
constexpr uint32_t kAnn = 1101;
constexpr uint32_t kSession = 0x11;
constexpr uint16_t kIndex = 1;
constexpr uint32_t kGoldAfterTheDrop = 654321;

std::string AnnsBody() {
    return SavedBody(kAnn, "Ann",
                     ListsWithItems(ItemRecord(kAnn, 3001, 2, 0, "{}") + ItemRecord(kAnn, 4001, 2, 1, "{'3':['1']}"),
                                    2));
}

struct Arrival {
    const char* Name;
    uint32_t ID;
    std::string (*Body)(); // what the leaving map server carries
};

void PrintTo(const Arrival& arrival, std::ostream* out) { *out << arrival.Name; }

const Arrival kArrivals[] = {
    {"AnotherCharacterOfTheAccount", 1103, [] { return WithAccount(SavedBody(1103, "Ann2"), "acc1101"); }},
    // Her older data, from a map server that still took her for its own.
    {"TheSameCharacter", kAnn, AnnsBody},
};

class ArrivalBesideASessionThatCannotSave : public ::testing::TestWithParam<Arrival> {
protected:
    void TearDown() override { LetTheHeldStepGo(m_Server); }

    ServerHarness m_Server{"harness", "HeldArrival" + std::to_string(getpid()) + "_1"};
};
} // namespace

TEST_P(ArrivalBesideASessionThatCannotSave, TheSessionStaysWithItsGoldAndTheArrivalIsRefused) {
    const Arrival& arrival = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server));
    const std::string body = AnnsBody();
    const int pool = LogIn(m_Server, kIndex, kSession, body);
    ASSERT_GE(pool, 0) << m_Server.Log();

    // The note holds the frame step; the arrival waits behind it, and the link drops.
    ASSERT_TRUE(m_Server.GameServer().Send(HeldStepNote(kSession, pool, "none", kGoldAfterTheDrop)));
    ASSERT_TRUE(m_Server.WaitForText("linkdown held 1101")) << m_Server.OutputAndLog();
    tagMGPlayerRemap remap = RemapRecord(0x22, 2, arrival.Body(), 1002);
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(
        std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    m_Server.GameServer().DropConnection();
    ASSERT_TRUE(m_Server.WaitForText("Disconnect From GameServer!")) << m_Server.Log();
    LetTheHeldStepGo(m_Server);

    ASSERT_TRUE(m_Server.WaitForText("linkdown none 1101 stays")) << m_Server.OutputAndLog();
    for (const std::string& line :
         {std::string("Player::DoDisconnect PlayerId = 1101: the save was not sent, the player stays"),
          "CGameLogic::ProcessSpecialPacket remap playerID = " + std::to_string(arrival.ID) +
              " refused: the online session could not send its save"})
        EXPECT_TRUE(m_Server.WaitForText(line)) << line << "\n" << m_Server.OutputAndLog();

    // The backup holds Ann as she is now and nothing of the arrival.
    const std::string expected = WithGold(body, kGoldAfterTheDrop);
    ASSERT_TRUE(m_Server.WaitUntil([&] { return BodyOf(LoadBackup(m_Server), kAnn) == expected; }))
        << "the backup does not hold the player with its gold\n"
        << m_Server.Log();
    EXPECT_EQ(BackupBlobs(LoadBackup(m_Server)).size(), 1u) << "the refused arrival was taken";
    EXPECT_FALSE(std::filesystem::exists(BackupPath(m_Server) + "_Departed"));

    std::string resent;
    ASSERT_NO_FATAL_FAILURE(KillAndTakeTheResend(m_Server, resent));
    EXPECT_TRUE(BodyOf(resent, kAnn) == expected) << "the resend lost the player's play since its last save";
    EXPECT_EQ(BackupBlobs(resent).size(), 1u) << "the resend carries the refused arrival";
}

INSTANTIATE_TEST_SUITE_P(Arrivals, ArrivalBesideASessionThatCannotSave, ::testing::ValuesIn(kArrivals),
                         [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.Name); });
