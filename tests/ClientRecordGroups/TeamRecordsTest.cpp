/*
 * Checks the team and truck records of groups 9 and 11: a refresh record that accepts exactly its
 * two header bytes, and small fixed-size records with a signed id.
 */
#include "ShareDefine/ClientRecords/ClientGroup09_11.h"
#include "ShareDefine/ClientRecords/ClientGroup09_11Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(TeamRecords, PacketsOfTheTables) {
    // The truck mode record takes one byte; a spare byte fails the read with no warning and leaves
    // Mode 0.
    RunPacketCases({
        {"refresh is the header alone", Hex("09 0B"), 2, nullptr, READ(tagCRefreshSceneTeam), nullptr},
        {"refresh with a byte more", Hex("09 0B 00"), 0, nullptr, READ(tagCRefreshSceneTeam), nullptr},
        {"team request", Hex("09 03 0A 00 00 00 01 02"), 8, nullptr, READ(tagCTeamReq),
         [] {
             // The 32-bit id 10 and two one-byte fields: 2 + 4 + 1 + 1 = 8.
             EXPECT_EQ(IPY_CTeamReq().GetPlayerID(), 10);
             EXPECT_EQ(IPY_CTeamReq().GetTeamType(), 1);
             EXPECT_EQ(IPY_CTeamReq().GetType(), 2);
         }},
        {"signed player id", Hex("09 02 FF FF FF FF"), 6, nullptr, READ(tagCLeaderKickPlayer),
         [] { EXPECT_EQ(IPY_CLeaderKickPlayer().GetPlayerID(), -1); }},
        {"truck mode one long", Hex("0B 01 05 00"), 0, nullptr, READ(tagCSetTruckMode),
         [] { EXPECT_EQ(IPY_CSetTruckMode().GetMode(), 0); }},
        {"truck mode", Hex("0B 01 05"), 3, nullptr, READ(tagCSetTruckMode),
         [] { EXPECT_EQ(IPY_CSetTruckMode().GetMode(), 5); }},
        {"get on the truck", Hex("0B 02 01"), 3, nullptr, READ(tagCGetOnTruck),
         [] { EXPECT_EQ(IPY_CGetOnTruck().GetType(), 1); }},
    });
}
