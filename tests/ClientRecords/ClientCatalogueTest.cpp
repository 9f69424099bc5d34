/*
 * Checks the client packet catalogue. A full scan with FindClientPacket over all 65536 cmd/sub
 * pairs must find 367 entries spread over the listed groups. Every entry must be found again by
 * its own pair, follow the tag/On naming rule, and have a dump and a reader. Listed pairs must
 * give their record or nothing, and PythonPacketParse must accept a header-only packet.
 */
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {
TEST(ClientCatalogue, HoldsTheKnownPacketsOfEveryGroup) {
    // Packets per group byte.
    const std::map<int, int> expected = {{1, 28},  {2, 13}, {3, 54}, {4, 5},  {5, 3},   {6, 12},  {7, 55},
                                         {8, 35},  {9, 12}, {10, 8}, {11, 2}, {12, 16}, {13, 18}, {14, 4},
                                         {15, 25}, {16, 2}, {17, 7}, {18, 7}, {19, 3},  {20, 5},  {21, 6},
                                         {22, 13}, {23, 5}, {24, 1}, {25, 9}, {26, 12}, {27, 6},  {50, 1}};
    std::map<int, int> counted;
    int known = 0;
    // Scanning every byte pair means a stray entry in any group, listed or not, changes `counted`.
    for (int cmd = 0; cmd < 256; ++cmd)
        for (int sub = 0; sub < 256; ++sub)
            if (FindClientPacket(static_cast<uint8_t>(cmd), static_cast<uint8_t>(sub))) {
                ++counted[cmd];
                ++known;
            }
    EXPECT_EQ(known, 367);
    EXPECT_EQ(counted, expected);
    // The declared count must agree with what the scan finds.
    EXPECT_EQ(CLIENTPACKET_COUNT, 367);
}

TEST(ClientCatalogue, NamesAreDistinctAndSlotsFollowTheRecordNames) {
    int count = 0;
    const ClientPacketEntry* entries = ClientPacketEntries(count);
    std::set<std::string> records, closures;
    for (int i = 0; i < count; ++i) {
        const ClientPacketEntry& e = entries[i];
        const std::string record = e.Record;
        // ASSERT ends the test here, because substr(3) below relies on the "tag" prefix.
        ASSERT_EQ(record.rfind("tag", 0), 0u);
        // The closure name is "On" plus the record name without "tag", so tagCGMCMD gives
        // OnCGMCMD.
        EXPECT_EQ(std::string(e.Closure), "On" + record.substr(3));
        EXPECT_TRUE(records.insert(record).second) << record;
        EXPECT_TRUE(closures.insert(e.Closure).second) << e.Closure;
        // The lookup must return this very entry, so no two entries share a cmd/sub pair.
        EXPECT_EQ(FindClientPacket(e.Cmd, e.SubCmd), &e);
        EXPECT_NE(e.Dump, nullptr);
        EXPECT_NE(e.ReadStatic, nullptr) << record << " has no table yet";
    }
    // 367 distinct names mean one record per entry.
    EXPECT_EQ(records.size(), 367u);
}

TEST(ClientCatalogue, KnowsExactlyTheListedTypes) {
    struct Pair {
        int Cmd, SubCmd;
        const char* Record; // nullptr: not a packet
    };
    // Nearby sub-commands of known packets and groups outside the list (0, 28, 49, 51, 255) must
    // find nothing.
    const Pair pairs[] = {
        {3, 254, "tagCFakePack"},
        {3, 253, nullptr},
        {3, 255, nullptr},
        {3, 26, nullptr},
        {3, 31, nullptr},
        {26, 9, "tagCKickoutVsRoom"},
        {26, 10, nullptr},
        {26, 16, nullptr},
        {26, 17, "tagCHightLadderTopPlayerQuery"},
        {50, 12, "tagCGMCMD"},
        {50, 1, nullptr},
        {8, 4, nullptr},
        {8, 8, nullptr},
        {8, 13, nullptr},
        {8, 33, nullptr},
        {0, 1, nullptr},
        {28, 1, nullptr},
        {49, 1, nullptr},
        {51, 1, nullptr},
        {255, 1, nullptr},
        {1, 26, "tagGetNewGuyCountBackwardsAward"},
        {12, 7, "tagSendWarehousePsw"},
        {22, 13, "tagPetEquipMerge"},
        {4, 1, "tagCAreaObjInfo"},
        {5, 3, "tagCJump"},
        {1, 36, "tagCAccessLogin"},
    };
    for (const Pair& p : pairs) {
        const ClientPacketEntry* e =
            FindClientPacket(static_cast<uint8_t>(p.Cmd), static_cast<uint8_t>(p.SubCmd));
        if (!p.Record) {
            EXPECT_EQ(e, nullptr) << p.Cmd << "/" << p.SubCmd;
            continue;
        }
        // ASSERT stops before the null entry would be dereferenced.
        ASSERT_NE(e, nullptr) << p.Cmd << "/" << p.SubCmd;
        EXPECT_STREQ(e->Record, p.Record);
    }
}

TEST(ClientCatalogue, HeaderOnlyPacketReadsFromItsTwoBytes) {
    PythonPacketParse parse;
    // Group 26, sub 7 is the fieldless tagCBeginVs, so the two header bytes alone are accepted and
    // the parser returns 1.
    const char packet[] = {26, 7};
    EXPECT_EQ(parse.OnRecvPacket(1, packet, 2), 1);
}
} // namespace
