/*
 * Checks the record catalogue in three ways. Static assertions pin the wire length of each fixed
 * record and the least length of each variable record, so a changed field width stops the build.
 * One test looks up each Cmd/SubCmd pair through FindServerPacket and matches it against a closure
 * name and record name. It also confirms that the total from ServerPacketEntries agrees. A last
 * test checks that each listed tagDBPlayer field sits at its fixed byte offset.
 */
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/PlayerServer.h"
#include "ShareDefine/Records/ServerToMap.h"
#include "ShareDefine/Records/ServerToMapDispatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>

// Wire sizes of the fixed records and least sizes of the variable ones.
static_assert(tagMOnDay::LENGTH == 32 && tagMOnWeek::LENGTH == 32 && tagMOnMonth::LENGTH == 32);
static_assert(tagMOnYear::LENGTH == 32 && tagMOnHour::LENGTH == 32 && tagMOnAllMapServerInitOK::LENGTH == 32);
static_assert(tagMOnTimeSync::LENGTH == 32 && tagMGameServerInitOK::LENGTH == 3 && tagMExpRateChange::LENGTH == 6);
static_assert(tagMMissionPub::LENGTH == 11 && tagMSavePlayer::LENGTH == 3 && tagMPlayerGameServerInitOK::LENGTH == 3);
// A fixed LENGTH counts the two header bytes as well. For example, tagMTeamRefresh's 12 is 2
// header bytes, PlayerID and TeamID at four bytes each, then TeamType and TeamLV at one byte each.
static_assert(tagPlayerRouteServerInitOK::LENGTH == 3 && tagMTeamRefresh::LENGTH == 12);
static_assert(tagMTruckRefresh::LENGTH == 7 && tagMTruckMsg::LENGTH == 7 && tagMTruckRefreshAnswer::LENGTH == 14);
static_assert(tagMPlayerTruckStateRefresh::LENGTH == 7 && tagMLeaveEvent::LENGTH == 7 && tagMPayMoney::LENGTH == 11);
static_assert(tagMForbiddenDrop::LENGTH == 8 && tagMClearForbiddenDrop::LENGTH == 3);
static_assert(tagLMUpdataLastOrderId::LENGTH == 46 && tagMFamilyRefresh::LENGTH == 94 && tagGMDelFamilyTech::LENGTH == 6);
static_assert(tagMCanSendPackAnswerResult::LENGTH == 47 && tagMLeaveFB::LENGTH == 3 && tagMFamilyWarEnd::LENGTH == 10);
static_assert(tagMRequestFamilyWar::LENGTH == 76 && tagMOpenAnswerFB::LENGTH == 3);
static_assert(tagMPlayerCountByCountry::LENGTH == 18);
// tagMPlayerFrendInfo and tagMFamilyWarFB are element records: their 12 and 76 bytes are added
// once per element to tagMFriendInfo and tagMInitFamilyWarFB.
static_assert(tagGMTechInfo::LENGTH == 5 && tagMPlayerFrendInfo::LENGTH == 12 && tagMFamilyWarFB::LENGTH == 76);
// A MIN_LENGTH is the size with every count and text length at zero. tagMActiveEvent reads 9 bytes
// and then four per map, so three maps give 9 + 12 = 21.
static_assert(tagMActiveEvent::MIN_LENGTH == 9 && tagMBroadcastMsg::MIN_LENGTH == 4);
static_assert(tagMGeneralPack::MIN_LENGTH == 6 && tagMUpdatePlayerName::MIN_LENGTH == 3);
static_assert(tagPlayerCoinToGold::MIN_LENGTH == 15 && tagGMFamilyTechInfo::MIN_LENGTH == 4);
static_assert(tagMFriendInfo::MIN_LENGTH == 8 && tagMQueryPlayerPos::MIN_LENGTH == 16);
// tagMInitFamilyWarFB is 3 bytes plus 76 per element: an empty list is 3, and two elements are 3 +
// 152 = 155.
static_assert(tagMQueryPlayerPosResult::MIN_LENGTH == 12 && tagMInitFamilyWarFB::MIN_LENGTH == 3);
static_assert(tagGMMergeRegisterPlayerResult::MIN_LENGTH == 9 && tagGMMergeQueryNewAccountResult::MIN_LENGTH == 5);

// The records of the other included headers are held to their lengths in the same way.
static_assert(tagGMPlayerLogout::LENGTH == 6 && tagMGPlayerIsBattle::LENGTH == 2 && tagDBMailInfo::LENGTH == 98);
static_assert(tagDServerValueType::LENGTH == 5 && tagDPlayerGetItem::LENGTH == 14 && tagDBUpdateReturn::LENGTH == 15);
static_assert(tagPetExpiation::LENGTH == 405 && tagBMCanChangeMap::MIN_LENGTH == 18);
static_assert(tagDBMailList::MIN_LENGTH == 113 && tagExpiation::MIN_LENGTH == 562);
static_assert(tagDBGetPlayerMail::MIN_LENGTH == 3 && tagMGPlayerChangeMapLogin::MIN_LENGTH == 13);
static_assert(tagMGTruckChangeMap::LENGTH == 29 && tagMGSummonChangeMap::MIN_LENGTH == 27);
static_assert(tagMGSummonPetChangeMap::MIN_LENGTH == 42 && tagMGSummonBuff::LENGTH == 16 && tagMGCreateNPC::LENGTH == 6);
static_assert(tagBMSendLineNo::LENGTH == 5 && tagMapKickPlayer::LENGTH == 2 && tagObjPropertyRefresh::LENGTH == 17);
static_assert(tagMapServerPlayerLoginAnswer::LENGTH == 12 && tagBMChangeMapAsk::MIN_LENGTH == 31);
// Requiring sizeof to equal LENGTH ties the in-memory struct to its wire image, so any padding or
// width change breaks the build.
static_assert(tagDBPlayer::LENGTH == 846 && sizeof(tagDBPlayer) == 846);

// Each row gives a closure name and the Cmd/SubCmd pair that must lead to it. Together the rows
// have to cover the whole catalogue.
TEST(RecordCatalogue, EveryServerPacketHasItsClosure) {
    struct Row {
        const char* Closure;
        int Cmd;
        int SubCmd;
    } rows[] = {
        {"OnMTeamRefresh", 2, 1}, {"OnMPlayerTruckStateRefresh", 3, 5}, {"OnMTruckRefresh", 3, 1},
        {"OnMTruckRefreshAnswer", 3, 3}, {"OnMTruckMsg", 3, 2}, {"OnMActiveEvent", 1, 8},
        {"OnMOnAllMapServerInitOK", 1, 9}, {"OnMExpRateChange", 1, 7}, {"OnMOnHour", 1, 6},
        {"OnMPlayerGameServerInitOK", 1, 20}, {"OnMMissionPub", 1, 16}, {"OnMOnDay", 1, 1},
        {"OnMOnMonth", 1, 3}, {"OnMOnWeek", 1, 2}, {"OnMOnYear", 1, 4}, {"OnMSavePlayer", 1, 17},
        {"OnMGameServerInitOK", 1, 5}, {"OnMUpdatePlayerName", 1, 23}, {"OnMBroadcastMsg", 1, 19},
        {"OnMGeneralPack", 1, 22}, {"OnPlayerRouteServerInitOK", 1, 21}, {"OnMOnTimeSync", 1, 18},
        {"OnMQueryPlayerPosResult", 6, 3}, {"OnMQueryPlayerPos", 6, 2}, {"OnMFriendInfo", 6, 1},
        {"OnMCanSendPackAnswerResult", 7, 1}, {"OnMClearForbiddenDrop", 4, 4}, {"OnMForbiddenDrop", 4, 3},
        {"OnMLeaveEvent", 4, 1}, {"OnLMUpdataLastOrderId", 4, 6}, {"OnMPayMoney", 4, 2},
        {"OnPlayerCoinToGold", 4, 5}, {"OnMFamilyRefresh", 5, 1}, {"OnGMDelFamilyTech", 5, 3},
        {"OnGMFamilyTechInfo", 5, 2}, {"OnMInitFamilyWarFB", 8, 2}, {"OnMFamilyWarEnd", 8, 3},
        {"OnMOpenAnswerFB", 8, 5}, {"OnMPlayerCountByCountry", 8, 6}, {"OnMLeaveFB", 8, 1},
        {"OnMRequestFamilyWar", 8, 4}, {"OnGMMergeQueryNewAccountResult", 9, 2},
        {"OnGMMergeRegisterPlayerResult", 9, 1},
    };
    // ServerPacketEntries reports the entry count through its reference argument; here it must be
    // 43, one per row.
    int count = 0;
    ServerPacketEntries(count);
    EXPECT_EQ(count, 43);
    std::set<std::string> seen;
    for (const Row& row : rows) {
        // Cmd and SubCmd are the first two bytes of a packet, which is why the ints are narrowed
        // to uint8_t.
        const ServerPacketEntry* e = FindServerPacket(static_cast<uint8_t>(row.Cmd), static_cast<uint8_t>(row.SubCmd));
        // ASSERT ends the test on a missing entry, so the dereferences below never see null; the
        // closure name is printed to show which row failed.
        ASSERT_NE(e, nullptr) << row.Closure;
        EXPECT_STREQ(e->Closure, row.Closure);
        // The record name follows from the closure name by dropping "On" and adding "tag":
        // "OnMTeamRefresh" becomes "tagMTeamRefresh".
        EXPECT_EQ(std::string("tag") + (row.Closure + 2), e->Record);
        seen.insert(row.Closure);
    }
    // There are 43 distinct closure names, each found under its own pair with a matching closure.
    // So the pairs lead to 43 distinct entries, which together with the count of 43 covers every
    // entry.
    EXPECT_EQ(seen.size(), 43u);
    // The unused numbers of the groups.
    for (int sub : {0, 10, 11, 12, 13, 14, 15, 24})
        EXPECT_EQ(FindServerPacket(1, static_cast<uint8_t>(sub)), nullptr) << sub;
    // Group 3 uses SubCmd 1, 2, 3 and 5, so 4 must not resolve.
    EXPECT_EQ(FindServerPacket(3, 4), nullptr);
    // Cmd 0 and Cmd 10 lie outside groups 1 to 9 and must find nothing.
    EXPECT_EQ(FindServerPacket(0, 1), nullptr);
    EXPECT_EQ(FindServerPacket(10, 1), nullptr);
}

// Offsets are checked as test rows instead of static assertions, so one run reports every
// misplaced field rather than stopping at the first.
TEST(RecordCatalogue, PlayerRecordFieldsSitAtTheirOffsets) {
    struct Row {
        size_t Actual;
        size_t Expected;
    } rows[] = {
        {offsetof(tagDBPlayer, AccID), 4},           {offsetof(tagDBPlayer, PlayerName), 69},
        {offsetof(tagDBPlayer, AccState), 102},      {offsetof(tagDBPlayer, GMLevel), 104},
        {offsetof(tagDBPlayer, Sex), 105},           {offsetof(tagDBPlayer, Face), 117},
        {offsetof(tagDBPlayer, ReincarnationLv), 133}, {offsetof(tagDBPlayer, FamilyName), 147},
        {offsetof(tagDBPlayer, Country), 180},       {offsetof(tagDBPlayer, MapID), 236},
        {offsetof(tagDBPlayer, CopyMapID), 244},     {offsetof(tagDBPlayer, PosX), 248},
        {offsetof(tagDBPlayer, FromMapID), 252},     {offsetof(tagDBPlayer, State), 264},
        {offsetof(tagDBPlayer, BaseSTR), 292},       {offsetof(tagDBPlayer, TotalSTR), 308},
        {offsetof(tagDBPlayer, Setting), 324},       {offsetof(tagDBPlayer, PKValue), 424},
        {offsetof(tagDBPlayer, BasePlayerType), 432}, {offsetof(tagDBPlayer, WarehousePsw), 436},
        {offsetof(tagDBPlayer, WarehouseLocked), 451}, {offsetof(tagDBPlayer, RebornMapID), 467},
        {offsetof(tagDBPlayer, LogoffTime), 481},    {offsetof(tagDBPlayer, IP), 516},
        {offsetof(tagDBPlayer, LoginTime), 536},     {offsetof(tagDBPlayer, LuckValue), 594},
        {offsetof(tagDBPlayer, ExAttr1), 596},       {offsetof(tagDBPlayer, Faction), 616},
        {offsetof(tagDBPlayer, VIPLv), 631},         {offsetof(tagDBPlayer, PhoneVIPStartTime), 633},
        {offsetof(tagDBPlayer, PhoneVIPEndTime), 641}, {offsetof(tagDBPlayer, VsRoomId), 649},
        {offsetof(tagDBPlayer, ExAttr6), 653},       {offsetof(tagDBPlayer, ModelMark), 673},
        {offsetof(tagDBPlayer, FromMapValue), 677},  {offsetof(tagDBPlayer, LastOrderId), 681},
        {offsetof(tagDBPlayer, ExAttr11), 725},      {offsetof(tagDBPlayer, CreateRoleTime), 741},
        {offsetof(tagDBPlayer, LVEx), 771},          {offsetof(tagDBPlayer, Operate), 783},
        {offsetof(tagDBPlayer, ServerID), 798},      {offsetof(tagDBPlayer, ExAttr15), 802},
        {offsetof(tagDBPlayer, HPEx), 826},          {offsetof(tagDBPlayer, FightPowerEx), 830},
    };
    // EXPECT rather than ASSERT, so the run goes on after a mismatch and every wrong offset is
    // reported.
    for (const Row& r : rows)
        EXPECT_EQ(r.Actual, r.Expected);
}
