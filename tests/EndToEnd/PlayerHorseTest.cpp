// Horses, trucks and team partners: Ann and Ben are a team, Cid stands beside them alone. Ann's client
// asks the scripts (3/9) to ride, get down, take a truck, refresh her place to her team, be hurt and
// leave; the team's refreshes reach only the partners that cannot see her.
#include "ShareDefine/Records/LoginRemap.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
using namespace e2e;

constexpr uint16_t kAnn = 1;
constexpr uint16_t kBen = 2;
constexpr uint16_t kCid = 3;
constexpr uint8_t kKindGameServer = 6;

std::string U16(uint16_t value) { return Le(value, 2); }

std::string MoveBytes(uint16_t fromX, uint16_t fromY, uint16_t toX, uint16_t toY) {
    return Bytes({5, 1}) + U16(fromX) + U16(fromY) + U16(toX) + U16(toY) + std::string(4, '\0');
}

// The numbers after a script's printed prefix ("horse truck 7 8" gives {7, 8}).
std::vector<long> NumbersAfter(const std::string& output, const std::string& prefix) {
    std::vector<long> numbers;
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return numbers;
    std::istringstream line(output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size()));
    for (long n = 0; line >> n;)
        numbers.push_back(n);
    return numbers;
}

class PlayerHorse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartTakingLogins(m_Server, "sight horse")); }

    // Logs in the three players beside each other and lets the scripts ready them.
    void LogInThree() {
        const struct {
            uint16_t index;
            uint32_t session;
            uint32_t id;
            const char* name;
            uint16_t x;
        } players[] = {{kAnn, 0x11, 1101, "Ann", 10}, {kBen, 0x22, 1102, "Ben", 12}, {kCid, 0x33, 1103, "Cid", 14}};
        for (const auto& p : players) {
            const int pool = LogIn(m_Server, p.index, p.session, SavedBody(p.id, p.name, std::string(), p.x));
            ASSERT_GE(pool, 0) << m_Server.Log();
            m_Pool[p.index] = pool;
            ASSERT_TRUE(SendToPlayer(m_Server, pool, p.session, kKindBalance, Bytes({5})));
            ASSERT_TRUE(m_Server.WaitForText("horse ready " + std::to_string(p.id))) << m_Server.OutputAndLog();
        }
        // Everyone has been shown everyone else.
        for (uint16_t to : {kAnn, kBen, kCid})
            ASSERT_TRUE(m_Server.WaitUntil([&] { return RecordsTo(m_Server, to, 4, 52).size() >= 2; }))
                << to << m_Server.OutputAndLog();
    }

    bool AnnSends(const std::string& bytes) { return SendToPlayer(m_Server, m_Pool[kAnn], 0x11, kKindClient, bytes); }
    bool AnnSteps(int step) { return AnnSends(Bytes({3, 9, step})); }

    // The records of that header to one client that open with the given bytes after it.
    size_t Count(uint16_t to, uint8_t cmd, uint8_t sub, const std::string& body) {
        size_t count = 0;
        for (const std::string& r : RecordsTo(m_Server, to, cmd, sub))
            count += r.compare(2, std::string::npos, body) == 0;
        return count;
    }

    // Whether the client was told that player left its sight (4/5).
    bool Hidden(uint16_t to, uint32_t id) {
        for (const std::string& r : RecordsTo(m_Server, to, 4, 5))
            for (size_t i = 0; r.size() >= 3 && i < static_cast<uint8_t>(r[2]) && 3 + 4 * i + 4 <= r.size(); ++i)
                if (U32(r, 3 + 4 * i) == id)
                    return true;
        return false;
    }

    ServerHarness m_Server;
    int m_Pool[4] = {-1, -1, -1, -1};
};
} // namespace

TEST_F(PlayerHorse, RidesTrucksPartnersAndTheRidingStateOnARemap) {
    ASSERT_NO_FATAL_FAILURE(LogInThree());
    const std::string ann = Le(1101, 4);

    // Riding shows to everyone in sight and Ann herself; the vehicle is the scripts' to set.
    ASSERT_TRUE(AnnSteps(1));
    ASSERT_TRUE(m_Server.WaitForText("horse ride 1101 0")) << m_Server.OutputAndLog();
    for (uint16_t to : {kAnn, kBen, kCid})
        EXPECT_TRUE(m_Server.WaitUntil([&] { return Count(to, 4, 40, ann + Bytes({1})) == 1; })) << to;

    // Getting down shows where she stands, then the ride record with 0.
    ASSERT_TRUE(AnnSteps(0));
    ASSERT_TRUE(m_Server.WaitForText("horse down 1101")) << m_Server.OutputAndLog();
    for (uint16_t to : {kAnn, kBen, kCid}) {
        EXPECT_TRUE(m_Server.WaitUntil([&] { return Count(to, 4, 40, ann + Bytes({0})) == 1; })) << to;
        EXPECT_EQ(Count(to, 4, 51, ann + U16(10) + U16(12)), 1u) << to;
    }

    // A get-on without a truck shows nothing; with the summoned truck everyone sees its id, and Ann is
    // told where it stands and the truck's message.
    ASSERT_TRUE(AnnSteps(2));
    ASSERT_TRUE(m_Server.WaitForText("horse truck ")) << m_Server.OutputAndLog();
    const std::vector<long> truck = NumbersAfter(m_Server.Output(), "horse truck ");
    ASSERT_EQ(truck.size(), 4u);
    EXPECT_EQ(truck[3], 1); // pvTruck
    const std::string truckID = Le(static_cast<uint32_t>(truck[0]), 4);
    // The refresh request to the GameServer is the step's last send: once it is in, so is the rest.
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !StartingWith(m_Server, kKindGameServer, Bytes({3, 4})).empty(); }))
        << m_Server.OutputAndLog();
    for (uint16_t to : {kAnn, kBen, kCid}) {
        EXPECT_TRUE(m_Server.WaitUntil([&] { return !RecordsTo(m_Server, to, 11, 2).empty(); })) << to;
        const std::vector<std::string> gets = RecordsTo(m_Server, to, 11, 2);
        ASSERT_EQ(gets.size(), 1u) << to;
        EXPECT_EQ(gets[0], Bytes({11, 2}) + ann + truckID + Bytes({7})) << to;
    }
    EXPECT_EQ(RecordsTo(m_Server, kAnn, 11, 5),
              std::vector<std::string>{Bytes({11, 5}) + Le(1001, 4) + U16(static_cast<uint16_t>(truck[1])) +
                                       U16(static_cast<uint16_t>(truck[2]))});
    EXPECT_EQ(RecordsTo(m_Server, kAnn, 11, 4), std::vector<std::string>{Bytes({11, 4, 3})});
    EXPECT_TRUE(RecordsTo(m_Server, kBen, 11, 5).empty());
    // The refresh request names the saved truck link's id, 0 here, though a truck stands on the map.
    const std::vector<TestEnvelope> refresh = StartingWith(m_Server, kKindGameServer, Bytes({3, 4}));
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].Payload, Bytes({3, 4, 0, 0, 0, 0}));

    // A refresh while Ann stands in Ben's sight tells him nothing; once a move has taken her out of it,
    // Ben gets her place, and Cid, who is not of the team, never does.
    ASSERT_TRUE(AnnSends(MoveBytes(10, 12, 11, 12)));
    ASSERT_TRUE(m_Server.WaitForText("horse moved 1101 11 12")) << m_Server.OutputAndLog();
    ASSERT_TRUE(AnnSteps(5));
    ASSERT_TRUE(m_Server.WaitForText("horse placed 1101 11")) << m_Server.OutputAndLog();
    ASSERT_TRUE(AnnSends(MoveBytes(11, 12, 35, 12)));
    ASSERT_TRUE(m_Server.WaitForText("horse moved 1101 35 12")) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return Hidden(kBen, 1101); })) << m_Server.OutputAndLog();
    ASSERT_TRUE(AnnSteps(5));
    ASSERT_TRUE(m_Server.WaitForText("horse placed 1101 35")) << m_Server.OutputAndLog();
    EXPECT_TRUE(m_Server.WaitUntil([&] { return !RecordsTo(m_Server, kBen, 9, 16).empty(); }))
        << m_Server.OutputAndLog();
    EXPECT_EQ(RecordsTo(m_Server, kBen, 9, 16), std::vector<std::string>{Bytes({9, 16}) + ann + U16(35) + U16(12)});
    EXPECT_TRUE(RecordsTo(m_Server, kCid, 9, 16).empty());
    EXPECT_TRUE(RecordsTo(m_Server, kAnn, 9, 16).empty());

    // Her HP change reaches her partner, with her level and HP.
    ASSERT_TRUE(AnnSteps(3));
    ASSERT_TRUE(m_Server.WaitForText("horse hurt 1101 345")) << m_Server.OutputAndLog();
    EXPECT_TRUE(m_Server.WaitUntil([&] { return !RecordsTo(m_Server, kBen, 9, 17).empty(); }));
    const std::vector<std::string> infos = RecordsTo(m_Server, kBen, 9, 17);
    ASSERT_EQ(infos.size(), 1u);
    ASSERT_EQ(infos[0].size(), 32u);
    EXPECT_EQ(infos[0].substr(0, 12), Bytes({9, 17}) + ann + U16(37) + Le(345, 4));
    EXPECT_TRUE(RecordsTo(m_Server, kCid, 9, 17).empty());

    // The riding state 1 leaves with her to line 2 and reads back as 1 when she arrives.
    ASSERT_TRUE(AnnSteps(4));
    ASSERT_TRUE(m_Server.WaitForText("horse state 1101 1")) << m_Server.OutputAndLog();
    ASSERT_TRUE(m_Server.WaitUntil([&] { return !StartingWith(m_Server, kKindBalance, Bytes({12})).empty(); }))
        << m_Server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(m_Server, m_Pool[kAnn], 0x11, kKindBalance,
                             Bytes({6, 3, 0xE9, 0x03, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0, 0, 0, 2, 0})));
    std::vector<TestEnvelope> remaps;
    ASSERT_TRUE(m_Server.WaitUntil([&] {
        remaps.clear();
        for (const TestEnvelope& e : ReceivedOfKind(m_Server.GameServer(), kKindBalance))
            if (!e.Payload.empty() && e.Payload[0] == 4 && e.SendFlag == 1)
                remaps.push_back(e);
        return !remaps.empty();
    })) << m_Server.OutputAndLog();
    tagMGPlayerRemap remap;
    ASSERT_NE(remap.ReadData(remaps[0].Payload.data(), static_cast<int>(remaps[0].Payload.size())), 0);
    EXPECT_EQ(remap.LastMapPlayerRidehorseState, 1);
    EXPECT_EQ(remap.LastMapPlayerVehicle, 1);
    // The record arrives at the next server as the GameServer hands it on.
    remap.Type = tagMGPlayerRemap::TYPE;
    ASSERT_TRUE(m_Server.GameServer().SendServerRecord(
        std::string(remap.GetBuffer(), static_cast<size_t>(remap.GetLength()))));
    ASSERT_TRUE(m_Server.WaitForText("horse arrived 1101 1 1 1")) << m_Server.OutputAndLog();
}
