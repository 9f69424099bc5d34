/*
 * Checks the lookup from a group byte and a SubCmd byte to a client packet entry, and the parse
 * path that reads a received packet into its record. kGroups lists, for each tested group, the
 * SubCmds that must resolve, and all other SubCmds of those groups must find nothing. An entry
 * carries two reader functions, its record name and a closure name, and
 * PythonPacketParse::OnRecvPacket returns 1 when a packet is found and read, 0 otherwise.
 */
#include "ShareDefine/ClientRecords/ClientGroup02Views.h"
#include "ShareDefine/ClientRecords/ClientGroup03bViews.h"
#include "ShareDefine/ClientRecords/ClientGroup20_21_23Views.h"
#include "ShareDefine/ClientRecords/ClientGroup24_26_27_50Views.h"
#include "ShareDefine/ClientRecords/ClientPacketDispatch.h"
#include "ShareDefine/ClientRecords/PythonPacketParse.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {
struct GroupSubCmds {
    int Group;
    std::vector<std::pair<int, int>> Ranges; // inclusive SubCmd ranges that have a record
};

// Groups not listed here are not probed by the first test. Gaps between ranges, such as group 3
// SubCmds 26 to 31, must find nothing.
const std::vector<GroupSubCmds> kGroups = {
    {2, {{1, 13}}},
    {3, {{1, 25}, {32, 38}, {43, 63}, {254, 254}}},
    {6, {{1, 12}}},
    {7, {{1, 25}, {32, 41}, {48, 67}}},
    {8, {{1, 3}, {5, 7}, {9, 12}, {14, 32}, {34, 39}}},
    {9, {{1, 12}}},
    {10, {{1, 8}}},
    {11, {{1, 2}}},
    {12, {{1, 16}}},
    {13, {{1, 18}}},
    {14, {{1, 4}}},
    {15, {{1, 25}}},
    {16, {{1, 2}}},
    {17, {{1, 7}}},
    {18, {{1, 7}}},
    {19, {{1, 3}}},
    {20, {{1, 5}}},
    {21, {{1, 6}}},
    {22, {{1, 13}}},
    {23, {{1, 5}}},
    {24, {{1, 1}}},
    {25, {{1, 9}}},
    {26, {{1, 9}, {17, 19}}},
    {27, {{1, 6}}},
    {50, {{12, 12}}},
};
} // namespace

// Each group knows exactly its SubCmds, each with a record that can be read; the rest find nothing.
TEST(GroupDispatch, EveryGroupKnowsItsSubCmds) {
    int known = 0;
    for (const GroupSubCmds& g : kGroups) {
        std::set<int> subCmds;
        for (auto [first, last] : g.Ranges)
            for (int s = first; s <= last; ++s)
                subCmds.insert(s);
        // All 256 SubCmd values are probed, so an entry registered outside the listed ranges also
        // fails the test.
        for (int s = 0; s < 256; ++s) {
            SCOPED_TRACE(testing::Message() << "group " << g.Group << " SubCmd " << s);
            const ClientPacketEntry* entry =
                FindClientPacket(static_cast<uint8_t>(g.Group), static_cast<uint8_t>(s));
            if (!subCmds.count(s)) {
                EXPECT_EQ(entry, nullptr);
                continue;
            }
            ++known;
            ASSERT_NE(entry, nullptr);
            EXPECT_NE(entry->ReadStatic, nullptr);
            EXPECT_NE(entry->ReadAndCall, nullptr);
        }
    }
    // 331 is the sum of the range sizes above; for example, group 3 contributes 25 + 7 + 21 + 1 =
    // 54.
    EXPECT_EQ(known, 331);
}

TEST(GroupDispatch, RecordsAtTheEndsOfEachGroup) {
    const struct {
        int Group, SubCmd;
        const char* Record;
    } cases[] = {
        {2, 1, "tagCTalkGong"},
        {2, 13, "tagCTalkBattlefield"},
        {3, 1, "tagCAddPoint"},
        {3, 44, "tagFightAssistantSystem"},
        {3, 254, "tagCFakePack"},
        {6, 2, "tagRoleUseSkill"},
        {6, 12, "tagCSetAutoSkill"},
        {7, 1, "tagPickUpItem"},
        {7, 67, "tagCEsotericaStudy"},
        {8, 39, "tagCEntrustStarMission"},
        {9, 12, "tagCChangeTeamType"},
        {10, 8, "tagCSaleItem"},
        {11, 2, "tagCGetOnTruck"},
        {12, 7, "tagSendWarehousePsw"},
        {12, 9, "tagMoveItemInWarehouse"},
        {12, 16, "tagCBuyWarehouse"},
        {13, 13, "tagEquipElementAttr"},
        {14, 4, "tagCShopIdentifyItem"},
        {15, 8, "tagAskJoinFamilyReply"},
        {15, 25, "tagCContributeFamilyTechSpeedupItem"},
        {16, 2, "tagCWatchBillboardPrize"},
        {17, 7, "tagCThanksToFriend"},
        {18, 2, "tagCSendMail"},
        {19, 3, "tagCActivateExamSpecialFunction"},
        {20, 1, "tagCBeginShop"},
        {21, 6, "tagCResetFB"},
        {22, 7, "tagPetAddPoints"},
        {22, 9, "tagRequestAIMode"},
        {22, 13, "tagPetEquipMerge"},
        {23, 5, "tagCCancelGoldOrder"},
        {24, 1, "tagCGameServerGeneralPack"},
        {25, 9, "tagCFindPlayerByLabel"},
        {26, 7, "tagCBeginVs"},
        {26, 19, "tagCHightLadderChallenge"},
        {27, 6, "tagCGPlayerBourseItemChangePrice"},
        {50, 12, "tagCGMCMD"},
    };
    for (const auto& c : cases) {
        const ClientPacketEntry* entry =
            FindClientPacket(static_cast<uint8_t>(c.Group), static_cast<uint8_t>(c.SubCmd));
        ASSERT_NE(entry, nullptr) << c.Record;
        EXPECT_STREQ(entry->Record, c.Record);
        // The closure is "On" plus the record name after its three-letter tag prefix, so
        // tagCAddPoint gives OnCAddPoint.
        EXPECT_EQ(std::string(entry->Closure), std::string("On") + (c.Record + 3));
    }
}

// The road a queued packet takes before its script runs: read into its static record, or refused.
TEST(GroupDispatch, PacketsReachTheirStaticRecords) {
    PythonPacketParse parse;
    const std::string talk = Hex("02 06 01 02 41 42 01 00 43");
    // The player index passed in is kept and reported by GetPlayerIndex.
    EXPECT_EQ(parse.OnRecvPacket(4, talk.data(), static_cast<int>(talk.size())), 1);
    EXPECT_EQ(parse.GetPlayerIndex(), 4);
    EXPECT_EQ(IPY_CTalkMi().GetTargetName(), "AB");
    EXPECT_EQ(IPY_CTalkMi().GetContent(), "C");

    const std::string salary = Hex("03 2E");
    // 03 2E is a header-only record, so two bytes are enough.
    EXPECT_EQ(parse.OnRecvPacket(5, salary.data(), 2), 1);

    const std::string shop =
        Hex("14 01") + Repeat(51, 's') + Hex("01 01 02 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(parse.OnRecvPacket(5, shop.data(), static_cast<int>(shop.size())), 1);
    EXPECT_EQ(IPY_CBeginShop().GetSellItemIndex(0)->GetGold(), 1u);

    // 32 0C is group 50, SubCmd 12, and the length 02 covers "hi".
    const std::string gm = Hex("32 0C 02 68 69");
    EXPECT_EQ(parse.OnRecvPacket(6, gm.data(), static_cast<int>(gm.size())), 1);
    EXPECT_EQ(IPY_CGMCMD().GetCmd(), "hi");

    // A failed read answers 0 and leaves the record as the failure left it.
    const std::string shortGm = Hex("32 0C 05 68 69");
    EXPECT_EQ(parse.OnRecvPacket(6, shortGm.data(), static_cast<int>(shortGm.size())), 0);
    // The count 5 stays as read while the command text stays empty.
    EXPECT_EQ(IPY_CGMCMD().GetCmdLen(), 5);
    EXPECT_EQ(IPY_CGMCMD().GetCmd(), "");

    // SubCmds that name no record reach none.
    for (const char* unknown : {"02 00", "02 0E", "03 1A", "03 27", "03 FF", "07 2A", "07 44", "08 04",
                                "08 21", "1A 0A", "1A 14", "18 02", "32 0B", "1C 01"}) {
        // Four zero bytes follow each header, so no packet is a bare header. 1C is group 28, which
        // has no entry at all; the others sit just past a range end or inside a gap.
        const std::string packet = Hex(unknown) + Hex("00 00 00 00");
        EXPECT_EQ(parse.OnRecvPacket(7, packet.data(), static_cast<int>(packet.size())), 0) << unknown;
    }
}
