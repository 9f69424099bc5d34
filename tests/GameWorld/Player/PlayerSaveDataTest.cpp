// The player save blob: bodies typed from the layouts are read and written back byte for byte, the
// reader's changes show where they are meant to, and a body that says more or less than it holds is
// refused before the player changes.
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"
#include "ShareDefine/Crc32.h"
#include "ShareDefine/TextHelpers.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace saveblob;

namespace {
// Where the two bodies first differ, for a readable failure.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // Equal bodies pass at once. Otherwise the loop walks to the first offset where the bodies
    // differ or the shorter one ends. "abcd" against "abxd" reports offset 2, and "ab" against
    // "abc" also reports offset 2, with sizes 2 and 3.
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << at;
}

// A scene whose map has map information, and a player fresh from the pool standing at index 0. The
// fixture game data holds the skills and repeat events of the rich body.
class SaveBlobTest : public ::testing::Test {
protected:
    // Every test starts from a fresh scene whose real map has a default map information entry, so
    // the reader finds the map and does not refuse for it. Tests of that refusal clear MapInfos
    // themselves.
    SaveBlobTest() {
        UseFixtureGameData();
        m_Scene.Env.RealMapID = kRealMapID;
        m_Scene.Env.DataMapID = kDataMapID;
        m_Scene.Data.MapInfos[kRealMapID] = KitMapInfo{};
        m_Player = std::make_unique<Player>();
        // Index 0 is the player's place in the pool; the expected log lines read "Player index =
        // 0" because of it.
        m_Player->SetIndex(0);
    }

    // The body and the account in buffers of exactly their size, so that a read past either shows.
    bool Login(Player& player, const std::string& body, std::string* refusal = nullptr,
               const std::string& account = std::string(381, '\0'), bool registerPlayer = true,
               int copyMapID = -1) {
        // Copying into vectors makes each buffer end exactly at its last byte. Session 77 is what
        // later checks read back from GetSessionID and from the sent envelope. The default account
        // is 381 zero bytes, the length the AccountRecord test reads tagDSAccount at.
        std::vector<char> bodyBytes(body.begin(), body.end());
        std::vector<char> accountBytes(account.begin(), account.end());
        return player.ReadInitData(77, bodyBytes.data(), static_cast<int>(bodyBytes.size()),
                                   accountBytes.data(), static_cast<int>(accountBytes.size()), registerPlayer,
                                   copyMapID, refusal);
    }
    // The mirror read gets the body and six numbers. In the mirror tests, 11 and 12 come back as
    // the position, 5 and 6 as the From map and From data map, and 2 as the copy.
    bool Mirror(Player& player, const std::string& body) {
        std::vector<char> bodyBytes(body.begin(), body.end());
        return player.ReadInitData(bodyBytes.data(), static_cast<int>(bodyBytes.size()), 11, 12, 6, 5, 2, 9);
    }
    // Sets the actor game data back to null when the fixture ends, undoing what UseFixtureGameData
    // in the constructor set up for the test.
    ~SaveBlobTest() override { SetActorGameData(nullptr); }
    // The manager is dereferenced without a check, so only types that have a manager may be passed
    // here.
    int BuffCount(int type) { return m_Player->GetBuffManager(type)->GetBuffCount(); }
    // Rows that share m_Player or the scene call this so each row's registrations, backup count
    // and name, account and id tables start empty. The mirror rows then fill ByName, ByAccID and
    // ByID to mark entries as taken.
    void ResetHost() {
        FakeLoginHost& host = m_Scene.Host;
        host.FirstPlayerLogin = false;
        host.BackupRequests = 0;
        host.Registered.clear();
        host.FBRegistered.clear();
        host.ByID.clear();
        host.ByName.clear();
        host.ByAccID.clear();
    }

    PlayerScene m_Scene;
    std::unique_ptr<Player> m_Player;
};

TEST_F(SaveBlobTest, MinimalBodyReadsAndWritesBackUnchanged) {
    const std::string body = MinimalBody();
    // 902 bytes is also the length of the all-zero body that a cleared or refused player writes.
    ASSERT_EQ(body.size(), 902u);
    std::string refusal;
    ASSERT_TRUE(Login(*m_Player, body, &refusal)) << refusal;

    EXPECT_TRUE(SameBytes(m_Player->GetPackData(), body));
    EXPECT_EQ(m_Player->GetID(), static_cast<int>(kPlayerID));
    EXPECT_EQ(m_Player->GetSessionID(), 77u);
    EXPECT_EQ(m_Player->GetVisible(), 0);
    // The login read leaves the player invisible and not yet initialised; only the mirror read
    // sets both.
    EXPECT_FALSE(m_Player->GetInitOK());
    EXPECT_TRUE(m_Scene.Host.FirstPlayerLogin);
    ASSERT_EQ(m_Scene.Host.Registered.size(), 1u);
    EXPECT_EQ(m_Scene.Host.Registered[0].Who, m_Player.get());
    EXPECT_EQ(m_Scene.Host.Registered[0].Name, "Hero");
    ASSERT_EQ(m_Scene.Host.FBRegistered.size(), 1u);
    // No backup is requested because chkSaveOnLogin is unset in this scene; SaveOnLoginSetting
    // covers the switch.
    EXPECT_EQ(m_Scene.Host.BackupRequests, 0);

    // The saved blob: save type, format byte 2, subtype, the CRC-32 of the body, a zero byte.
    const std::string blob = m_Player->GetPackSaveData(1, 80);
    // 910 is the 902-byte body plus an 8-byte header: three single bytes, four CRC bytes and one
    // zero byte.
    ASSERT_EQ(blob.size(), 910u);
    // The CRC starts from 0 and covers the body only, never the header.
    const uint32_t crc = Crc32Update(0, body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(static_cast<uint8_t>(blob[0]), 80);
    EXPECT_EQ(static_cast<uint8_t>(blob[1]), 2);
    EXPECT_EQ(static_cast<uint8_t>(blob[2]), 1);
    EXPECT_EQ(U32At(blob, 3), crc);
    EXPECT_EQ(static_cast<uint8_t>(blob[7]), 0);
    EXPECT_TRUE(SameBytes(blob.substr(8), body));
    // Subtype 0 and save type 81 change only the first three bytes; 0x51 is 81. The CRC, the zero
    // byte and the body match the first blob.
    const std::string backup = m_Player->GetPackSaveData(0, 81);
    EXPECT_EQ(backup.substr(0, 3), std::string("\x51\x02\x00", 3));
    EXPECT_EQ(backup.substr(3), blob.substr(3));
}

TEST_F(SaveBlobTest, RichBodyReadsEveryListAndWritesBackUnchanged) {
    const std::string body = RichBody();
    std::string refusal;
    ASSERT_TRUE(Login(*m_Player, body, &refusal)) << refusal;

    EXPECT_TRUE(SameBytes(m_Player->GetPackData(), body));
    const std::string blob = m_Player->GetPackSaveData(1, 80);
    EXPECT_EQ(U32At(blob, 3), Crc32Update(0, body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_TRUE(SameBytes(blob.substr(8), body));

    // The buffs went to the managers of their types, the belongings to theirs; the carried lists kept
    // their counts.
    EXPECT_EQ(BuffCount(bfBuff), 2);
    // Two plain buffs and one each of these six types add up to the eight buffs that the read log
    // reports.
    for (int type : {bfDeBuff, bfAura, bfIncBuff, bfActionBuff, bfProcessBuff, bfProcessDeBuff})
        EXPECT_EQ(BuffCount(type), 1) << "type " << type;
    const Lists lists = RichLists();
    // The buff and GM address lists are held as raw bytes and compared whole with the lists the
    // body was built from.
    EXPECT_EQ(m_Player->GetBuffSaveData(), lists[ssBuffs]);
    EXPECT_EQ(m_Player->GetGMIPSaveData(), lists[ssGMIPs]);
    EXPECT_EQ(m_Player->GetRoleTruck()->GetTruckRemainTime(), 60000);
    // The items lie in the slots their records name, with the attributes of their user data.
    RoleItemManager* items = m_Player->GetItemManager();
    // Pack 1 slot 0 and pack 2 slot 3 are where the rich body's two item records say they go. A
    // null here means that record was not placed.
    SingleItem* first = items->GetPack(1)->GetAt(0)->GetItem();
    SingleItem* second = items->GetPack(2)->GetAt(3)->GetItem();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetItemTypeID(), 5001);
    EXPECT_EQ(first->GetUserAttrByIndex(3, 1), 20);
    EXPECT_EQ(first->GetUserAttr(4), 7);
    EXPECT_EQ(second->GetItemTypeID(), 5002);
    EXPECT_EQ(second->GetCount(), 3);
    // Each placed item takes one object from the factory; Clear must return both.
    EXPECT_EQ(m_Scene.Items.Factory.GetUsedCount(), 2);
    const RolePetMgr* pets = m_Player->GetPetMgr();
    ASSERT_EQ(pets->GetLoginPetCount(), 2);
    // Unary plus promotes narrow fields so that a failure prints numbers rather than characters.
    EXPECT_EQ(+pets->GetLoginPetAt(1).PetIndex, 3);
    EXPECT_EQ(+pets->GetLoginPetAt(1).NPCID, 3002u);
    EXPECT_EQ(pets->GetLoginPetSkillCount(), 3);
    EXPECT_EQ(+pets->GetLoginPetSkillAt(2).SkillID, 601);
    EXPECT_EQ(m_Player->GetSkillManager()->GetSkillCount(), 3);
    EXPECT_EQ(m_Player->GetSkillManager()->FindSkillBySkillID(101)->GetRemainTime(), 1500u);
    ASSERT_EQ(m_Player->GetMissionCount(), 2);
    EXPECT_EQ(m_Player->FindMission(7)->GetProperty("kills"), 5);
    EXPECT_EQ(m_Player->FindMission(9)->GetDescriptionIndex(), 65535);
    EXPECT_EQ(m_Player->GetRepeatCount(), 2);
    EXPECT_EQ(m_Player->GetRepeatEvent(13)->GetCurrentTime(), 65535u);
    EXPECT_EQ(m_Player->GetGMOperManager()->GetCount(), 2);
    EXPECT_EQ(m_Player->GetGMOperManager()->GetAt(0)->GetEndTime(), "2024-5-1 11:30:0");
    EXPECT_EQ(m_Player->NomalDictGetProperty("daily", 0, 2), -5);
    EXPECT_EQ(m_Player->GetDienstgradManager()->GetCurGradID(), 30u);
    EXPECT_EQ(m_Player->GetDienstgradManager()->GetUseGradID(), 0u);
    EXPECT_EQ(m_Player->GetBattleFormationMgr()->Count(), 2);

    // Clear leaves nothing of the player behind: a body of an empty record and empty lists.
    m_Player->Clear();
    EXPECT_TRUE(SameBytes(m_Player->GetPackData(), std::string(902, '\0')));
    EXPECT_EQ(m_Scene.Items.Factory.GetUsedCount(), 0);
    EXPECT_EQ(pets->GetLoginPetCount(), 0);
    EXPECT_EQ(pets->GetLoginPetSkillCount(), 0);
}

// The item list goes through the real items: read into the slots its records name, written back
// pack by pack and slot by slot, byte for byte when it was saved in that order.
TEST_F(SaveBlobTest, ItemListRoundTripsThroughThePacks) {
    // The loop overwrites the record's first 39 bytes with letters, 'a' + i % 26, wrapping back to
    // 'a' at i = 26. The record therefore has no zero byte there and must still be written back
    // unchanged.
    std::string longGUID = Item(kPlayerID, 5003, 3, 5, "{'2':['9'],'1':['5','6']}");
    for (int i = 0; i < 39; ++i)
        longGUID[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    const struct {
        const char* Name;
        bool Parser;
        std::string Items;
        uint32_t Count;
    } rows[] = {
        {"three packs in save order",
         true,
         Item(kPlayerID, 5001, 1, 9, "{}") + Item(kPlayerID, 5002, 2, 0, "{'3':['10','20'],'4':['7']}") +
             Item(kPlayerID, 5001, 2, 19, "{'3':[]}") + longGUID,
         4},
        {"user data the parse script does not answer stays as it came",
         false, Item(kPlayerID, 5002, 2, 4, "{'3':['1']}") + Item(kPlayerID, 5002, 2, 5, "not parsed"), 2},
        {"no items", true, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // With the parse script unregistered, the second row's user data, parsed or not, must
        // still come back exactly as saved.
        m_Scene.Items.ParserRegistered = row.Parser;
        // Only the item list differs from the empty lists, so any difference in the written body
        // comes from the item path.
        Lists lists = EmptyLists();
        lists[ssItems] = List(row.Count, row.Items);
        const std::string body = Body(PlayerRecord(), lists);
        // A fresh local player per row keeps earlier rows out. Clear at the row's end must return
        // every factory object, so the next row's used count starts at zero.
        Player player;
        player.SetIndex(0);
        ASSERT_TRUE(Login(player, body));
        EXPECT_EQ(player.GetItemManager()->GetSaveData(), lists[ssItems]);
        EXPECT_TRUE(SameBytes(player.GetPackData(), body));
        EXPECT_EQ(m_Scene.Items.Factory.GetUsedCount(), static_cast<int>(row.Count));
        player.Clear();
        EXPECT_EQ(m_Scene.Items.Factory.GetUsedCount(), 0);
    }
}

// Records that name no known type, no pack or no free slot are logged and not placed; each is saved
// back as it came, after the placed items, and a cleared player keeps none of them.
TEST_F(SaveBlobTest, ItemRecordsWithoutAPlaceAreKeptForTheSave) {
    // The good record takes pack 1 slot 2 first; the "a slot already filled" row then asks for
    // that slot again.
    const std::string good = Item(kPlayerID, 5001, 1, 2, "{}");
    const struct {
        const char* Name;
        std::string Record;
        const char* Log;
    } rows[] = {
        {"unknown type", Item(kPlayerID, 4999, 1, 3, "{}"), "0x0\t4242\trole 4242 item 4999 Not Exist!"},
        {"no such pack", Item(kPlayerID, 5001, 4, 0, "{}"), "0x0\t4242\t4242 Player::ReadInitData , 人物物品出错! : "},
        // Configured, but the save does not write pack 0: placed there, the item would be in no save.
        {"pack 0", Item(kPlayerID, 5001, 0, 1, "{}"), "0x0\t4242\t4242 Player::ReadInitData , 人物物品出错! : "},
        {"no such slot", Item(kPlayerID, 5001, 1, 10, "{}"),
         "0x0\t4242\t4242 Player::ReadInitData roleItem, 人物物品出错! curItem.ItemPlaceIndex = 10 ,RolePackType = 1 "
         "rolePack->GetCount() = 0, rolePack->GetMaxCount() = 10,: "},
        {"a slot already filled", Item(kPlayerID, 5002, 1, 2, "{}"),
         "0x0\t4242\t4242 Player::ReadInitData roleItem, 人物物品出错! curItem.ItemPlaceIndex = 2 ,RolePackType = 1 "
         "rolePack->GetCount() = 0, rolePack->GetMaxCount() = 10,: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Lists lists = EmptyLists();
        // Both records sit under one count of 2. Only the good one is placed, yet the save data
        // returns both, in their saved order.
        lists[ssItems] = List(2, good + row.Record);
        Player player;
        player.SetIndex(0);
        LogCapture log;
        ASSERT_TRUE(Login(player, Body(PlayerRecord(), lists)));
        bool logged = false;
        // rfind from position 0 is a prefix test, so the line only has to begin with the expected
        // text.
        for (const auto& line : log.Lines())
            logged = logged || line.Text.rfind(row.Log, 0) == 0;
        EXPECT_TRUE(logged) << row.Log;
        EXPECT_EQ(player.GetItemManager()->GetSaveData(), List(2, good + row.Record));
        // Only the good record took a factory object.
        EXPECT_EQ(m_Scene.Items.Factory.GetUsedCount(), 1);
        player.Clear();
        // After Clear the unplaced record is dropped as well, leaving an item list whose count is
        // 0.
        EXPECT_EQ(player.GetItemManager()->GetSaveData(), List(0));
    }
}

TEST_F(SaveBlobTest, ReadLogsEveryListAndTheLogin) {
    LogCapture log;
    // The default scene leaves chkSaveOnLogin unset, so no save-on-login line is expected.
    ASSERT_TRUE(Login(*m_Player, RichBody()));
    const struct {
        LogLevel Level;
        const char* Text;
    } lines[] = {
        {LogLevel::Warning, "0x0\t4242\t玩家Hero (4242)登录, 物品总数目 : 2"},
        {LogLevel::Notice, "Player index = 0, PlayerId = 4242 role skill Count = 3"},
        {LogLevel::Notice, "Player index = 0, PlayerId = 4242 role RoleBuffCount = 8"},
        {LogLevel::Notice, "4242 RoleRepeatTimeCount = 2"},
        {LogLevel::Notice, "4242 PlayerHorseTableCount = 1"},
        {LogLevel::Notice, "4242 PlayerGMTableCount = 2"},
        {LogLevel::Notice, "4242 PlayerGmIPCount = 2"},
        {LogLevel::Notice, "PlayerID:4242 读取宠物数据2条"},
        {LogLevel::Notice, "PlayerID:4242 读取宠物技能数据3条"},
        {LogLevel::Notice, "AccID: acc4242 , Player::ReadInitData, m_AccountData.Adult = 0"},
        {LogLevel::Warning, "0x0\t4242\t玩家登入, 地图ID=101, 副本ID=0"},
    };
    // Each line is matched together with its level. The counts (2 items, 3 skills, 8 buffs, 2
    // repeat events, 2 GM operations, 2 addresses, 2 pets, 3 pet skills) are those of RichLists.
    for (const auto& line : lines)
        EXPECT_TRUE(log.Has(line.Level, line.Text)) << line.Text;
    EXPECT_EQ(log.Count("Saving PlayerID"), 0);
}

// The fields the reader changes: the name and account cleaned, the copy given by the login, the From
// fields by the map's keep-from flag, the map ids stamped with this server's, buff owners and the GM
// address texts' terminators.
TEST_F(SaveBlobTest, ReadChangesWhatTheLoginDecides) {
    const struct {
        const char* Name;
        int FBType;
        uint32_t SavedFrom[5]; // map, data map, copy, x, y
        uint32_t From[5];
    } rows[] = {
        {"ordinary map takes the current place", 0, {55, 66, 2, 9, 8}, {7, kDataMapID, 3, 30, 40}},
        {"instance map keeps the saved place", 1, {55, 66, 2, 9, 8}, {55, 66, 2, 9, 8}},
        {"instance map defaults an empty place", 4, {0, 0, 0, 0, 0}, {7, kDataMapID, 3, 30, 40}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Values[2] of the map information picks the case. With 0 the current place is taken; with
        // 1 the saved place is kept. With 4 and an all-zero saved place, the current one is taken.
        m_Scene.Data.MapInfos[kRealMapID].Values[2] = row.FBType;
        RecordFields fields;
        // The tab, carriage return, percent sign and newline are all removed, giving "Hero", and
        // the account id is lowered to "acc4242". Both are checked in the body and in the
        // registration.
        fields.Name = "H\te\rr%o\n";
        fields.AccID = "AcC4242";
        fields.MapID = 7;
        fields.DataMapID = 8;
        // The saved copy 1 gives way to the copy 3 passed to Login.
        fields.CopyMapID = 1;
        fields.FromMapID = row.SavedFrom[0];
        fields.FromDataMapID = row.SavedFrom[1];
        fields.FromCopyMapID = row.SavedFrom[2];
        fields.FromPosX = static_cast<uint16_t>(row.SavedFrom[3]);
        fields.FromPosY = static_cast<uint16_t>(row.SavedFrom[4]);
        Lists lists = EmptyLists();
        // The buff is saved under owner 999; the written body shows it under kPlayerID instead.
        lists[ssBuffs] = List(1, Buff(999, bfAura, 7, 5));
        std::string address = GMIP("gm", "10.1.1.1", 3);
        // Bytes 64 and 84 of the 89-byte address record are set non-zero here; the expected record
        // below has '\0' at both.
        address[64] = 'X';
        address[84] = 'Y';
        lists[ssGMIPs] = List(1, address);

        Player player;
        player.SetIndex(0);
        const std::string saved = Body(PlayerRecord(fields), lists);
        ASSERT_TRUE(Login(player, saved, nullptr, std::string(381, '\0'), true, 3));
        const std::string body = player.GetPackData();
        // The extra bytes are one 36-byte buff record and one 89-byte address record on top of the
        // 902-byte empty body.
        ASSERT_EQ(body.size(), 902u + 36 + 89);
        EXPECT_EQ(TextAt(body, rec::PlayerName, 33), "Hero");
        EXPECT_EQ(TextAt(body, rec::AccID, 65), "acc4242");
        EXPECT_EQ(m_Scene.Host.Registered.back().Name, "Hero");
        EXPECT_EQ(m_Scene.Host.Registered.back().AccID, "acc4242");
        EXPECT_EQ(U32At(body, rec::CopyMapID), 3u);
        EXPECT_EQ(U32At(body, rec::MapID), static_cast<uint32_t>(kRealMapID));
        EXPECT_EQ(U32At(body, rec::DataMapID), static_cast<uint32_t>(kDataMapID));
        // In the current-place rows the From map is the saved MapID 7, not the stamped real map
        // id. The From data map, however, is this server's data map id, not the saved 8.
        EXPECT_EQ(U32At(body, rec::FromMapID), row.From[0]);
        EXPECT_EQ(U32At(body, rec::FromDataMapID), row.From[1]);
        EXPECT_EQ(U32At(body, rec::FromCopyMapID), row.From[2]);
        EXPECT_EQ(U16At(body, rec::FromPosX), row.From[3]);
        EXPECT_EQ(U16At(body, rec::FromPosY), row.From[4]);
        // Items, quests, quest properties and skills are empty: the buffs' count sits at 846 + 16.
        const size_t buffs = 846 + 16;
        EXPECT_EQ(U32At(body, buffs), 1u);
        EXPECT_EQ(U32At(body, buffs + 4), kPlayerID);
        // After the buff count and its single 36-byte record come 12 more bytes: the three empty
        // counts of the lists logged between buffs and GM addresses.
        const size_t addresses = buffs + 4 + 36 + 12;
        EXPECT_EQ(U32At(body, addresses), 1u);
        std::string expected = address;
        expected[64] = expected[84] = '\0';
        EXPECT_EQ(body.substr(addresses + 4, 89), expected);
    }
}

// The remap reads without registering and keeps the saved copy.
TEST_F(SaveBlobTest, ReadWithoutRegistrationKeepsTheSavedCopy) {
    // Copy 4 differs from what a registering login would stamp. With registration off and
    // copyMapID -1, neither copy field changes and the body reads back byte for byte.
    RecordFields fields;
    fields.CopyMapID = 4;
    fields.FromCopyMapID = 4;
    const std::string body = Body(PlayerRecord(fields), EmptyLists());
    ASSERT_TRUE(Login(*m_Player, body, nullptr, std::string(381, '\0'), false, -1));
    EXPECT_TRUE(m_Scene.Host.Registered.empty());
    EXPECT_TRUE(m_Scene.Host.FBRegistered.empty());
    EXPECT_TRUE(SameBytes(m_Player->GetPackData(), body));
}

TEST_F(SaveBlobTest, BrokenBodiesAreRefusedBeforeThePlayerChanges) {
    const std::string record = PlayerRecord();
    const Lists empty = EmptyLists();
    // Builds a body with one list replaced and every other list left empty.
    auto with = [&](int section, const std::string& list) {
        Lists lists = empty;
        lists[static_cast<size_t>(section)] = list;
        return Body(record, lists);
    };
    // The record and three empty counts, then only two bytes where the skills' four-byte count
    // belongs.
    std::string noCount = record;
    for (int i = 0; i < 3; ++i)
        noCount += List(0);
    noCount += std::string(2, '\0');
    const struct {
        const char* Name;
        std::string Body;
        const char* Reason;
        bool NoMapInfo = false;
    } rows[] = {
        {"empty body", "", "player record short"},
        {"short player record", MinimalBody().substr(0, 845), "player record short"},
        {"a count cut short", noCount, "skills: count missing"},
        {"count past the end", with(ssMissions, List(100)), "quests: count past the end"},
        {"huge count", with(ssSkills, List(0xFFFFFFFF)), "skills: count past the end"},
        {"huge item count", with(ssItems, List(0xFFFFFFFF)), "items: count past the end"},
        {"item cut in its fixed part", with(ssItems, List(1, Item(kPlayerID, 5001, 1, 0, "").substr(0, 40))),
         "items: count past the end"},
        {"item length past the end",
         with(ssItems, List(2, Item(kPlayerID, 5001, 1, 0, "{}") + Block(96).U32(91, 1000).Bytes)),
         "items: item length past the end"},
        {"item length 0xFFFFFFFF", with(ssItems, List(1, Block(96).U32(91, 0xFFFFFFFF).Bytes)),
         "items: item length past the end"},
        {"last list past the end", Body(record, empty).substr(0, 901), "battle formations: count missing"},
        {"trailing bytes", MinimalBody() + "\x01", "1 bytes after the last list"},
        {"no map information", MinimalBody(), "no map information", true},
    };
    // MapInfos is refilled for every row but the last, because the last row clears it and the rows
    // share the scene.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        if (row.NoMapInfo)
            m_Scene.Data.MapInfos.clear();
        else
            m_Scene.Data.MapInfos[kRealMapID] = KitMapInfo{};
        Player player;
        player.SetIndex(0);
        // Visibility is read before the login so that the check after the refusal can show it
        // unchanged.
        const int visible = player.GetVisible();
        LogCapture log;
        std::string refusal;
        // Every refusal comes back through refusal and is logged at Error with id 0, the untouched
        // player's. Only the no-map row also logs the map line, which carries 4242.
        EXPECT_FALSE(Login(player, row.Body, &refusal));
        EXPECT_EQ(refusal, row.Reason);
        const std::string refusedLine = std::string("0x0\t0\tPlayer::ReadInitData login refused: ") +
                                        row.Reason;
        EXPECT_TRUE(log.Has(LogLevel::Error, refusedLine));
        const char* mapLine =
            "0x0\t4242\tPlayer::ReadInitData PlayerID = 4242 Login , mapid = 101 not found int tagVornMap!";
        EXPECT_EQ(log.Has(LogLevel::Error, mapLine), row.NoMapInfo);
        // Untouched: an empty record with empty lists, no session, no registration.
        EXPECT_TRUE(SameBytes(player.GetPackData(), std::string(902, '\0')));
        EXPECT_EQ(player.GetSessionID(), 0u);
        EXPECT_EQ(player.GetVisible(), visible);
        EXPECT_EQ(player.GetAccountRecord().Adult, 0);
        EXPECT_TRUE(m_Scene.Host.Registered.empty());
        EXPECT_TRUE(m_Scene.Host.FBRegistered.empty());
        EXPECT_FALSE(m_Scene.Host.FirstPlayerLogin);
    }
}

// Buff records go to the manager of their type; the passive, equipment and map buffs are held but
// never saved, and a type without manager is skipped without losing the records after it.
// What the belongings' owners do not keep of a saved list: each row reads one list and checks what
// the next save writes for it.
TEST_F(SaveBlobTest, BelongingsKeepWhatTheirOwnersKeep) {
    // Owner 99 differs from kPlayerID 4242. Most lists are written back under the player's id,
    // while GM operations and titles keep 99.
    const uint32_t other = 99;
    const struct {
        const char* Name;
        eSaveSection Section;
        std::string Read;
        std::string Written;
        const char* Log; // nullptr: none expected
    } rows[] = {
        {"a skill the table does not hold, a second level of a type, another owner", ssSkills,
         List(3, Skill(other, 999, 1, 1) + Skill(other, 101, 5, 6) + Skill(other, 102, 7, 8)),
         List(1, Skill(kPlayerID, 101, 5, 6)), "0x0\t4242\tSkillManager::TLoadData找不到技能id = : 999"},
        {"a quest twice keeps the first", ssMissions,
         List(2, Mission(other, 5, 1, 2, 3) + Mission(other, 5, 4, 5, 6)) + List(0),
         List(1, Mission(kPlayerID, 5, 1, 2, 3)) + List(0), nullptr},
        {"a property of a quest not held", ssMissions,
         List(1, Mission(kPlayerID, 5, 0, 0, 0)) + List(2, MissionDict(other, 6, "x", 1) + MissionDict(other, 5, "y", 2)),
         List(1, Mission(kPlayerID, 5, 0, 0, 0)) + List(1, MissionDict(kPlayerID, 5, "y", 2)),
         "RoleMissionManager::LoadMissionDict, Can't Find Mission ID = 6"},
        // Saved under the definition's id (0), the two would merge on the next login and one count be lost.
        {"repeat events without definition keep their ids", ssRepeatTimes,
         List(4, RepeatTime(other, 60, 5) + RepeatTime(other, 50, 4) + RepeatTime(other, 12, 1) +
                     RepeatTime(other, 12, 2)),
         List(3, RepeatTime(kPlayerID, 12, 1) + RepeatTime(kPlayerID, 50, 4) + RepeatTime(kPlayerID, 60, 5)),
         "eventID = 50 not found!"},
        {"a GM operation twice: one, holding the last record", ssGMOpers,
         List(2, GMOperRecord(other, 4, 1.0, 2.0, "first", "a") + GMOperRecord(other, 4, 3.0, 4.0, "last", "b")),
         List(1, GMOperRecord(other, 4, 3.0, 4.0, "last", "b")), nullptr},
        {"a dictionary key twice keeps the first, types in order", ssNomalDict,
         List(3, NomalDict(other, "k", 1, 1) + NomalDict(other, "k", 2, 1) + NomalDict(other, "a", 3, 0)),
         List(2, NomalDict(kPlayerID, "a", 3, 0) + NomalDict(kPlayerID, "k", 1, 1)), nullptr},
        {"a title twice: one, holding the last record", ssDienstgrads,
         List(2, Title(other, 8, 1.0, 1, 5, 7) + Title(other, 8, 2.0, 0, 6, 9)),
         List(1, Title(other, 8, 2.0, 0, 6, 9)), nullptr},
        {"pets of another owner take the owner's id and ids by their index; a name's last byte is cleared",
         ssPets,
         List(2, Pet(other, 4, 3001, "Fang", 'j') + Pet(other, 1, 3002, std::string(24, 'w'), 'p')) +
             List(2, PetSkill(other, other * 10 + 5, 501, 7) + PetSkill(other, 77, 502, 8)),
         List(2, Pet(kPlayerID, 4, 3001, "Fang", 'j') + Pet(kPlayerID, 1, 3002, std::string(23, 'w'), 'p')) +
             List(2, PetSkill(kPlayerID, kPlayerID * 10 + 5, 501, 7) + PetSkill(kPlayerID, kPlayerID * 10 + 7, 502, 8)),
         "PlayerID:4242 读取宠物数据2条"},
        {"a formation twice keeps the first", ssBattleFormations,
         List(2, Formation(4, other, 1, 2, 3) + Formation(4, other, 0, 1, 1)),
         List(1, Formation(4, kPlayerID, 1, 2, 3)), "CBattleFormation::LoadData , FormationID = 4  already exists"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // m_Player is reused across rows, so it is cleared and the host reset first; otherwise the
        // previous row's belongings and registrations would still show.
        m_Player->Clear();
        ResetHost();
        Lists read = EmptyLists();
        Lists written = EmptyLists();
        // The quests' and the pets' rows hold both of their lists.
        if (row.Section == ssMissions || row.Section == ssPets) {
            const size_t length = row.Section == ssMissions ? 20 : 107;
            const auto second = static_cast<eSaveSection>(row.Section + 1);
            // The first list ends after its 4-byte count and count records. Two quest records
            // split at 4 + 2 × 20 = 44, two pets at 4 + 2 × 107 = 218; the rest is the second
            // list.
            const size_t split = 4 + U32At(row.Read, 0) * length;
            read[row.Section] = row.Read.substr(0, split);
            read[second] = row.Read.substr(split);
            const size_t writtenSplit = 4 + U32At(row.Written, 0) * length;
            written[row.Section] = row.Written.substr(0, writtenSplit);
            written[second] = row.Written.substr(writtenSplit);
        } else {
            read[row.Section] = row.Read;
            written[row.Section] = row.Written;
        }
        LogCapture log;
        std::string refusal;
        ASSERT_TRUE(Login(*m_Player, Body(PlayerRecord(), read), &refusal)) << refusal;
        // The whole body is compared, so each row also shows that no other list changed.
        EXPECT_TRUE(SameBytes(m_Player->GetPackData(), Body(PlayerRecord(), written)));
        if (row.Log != nullptr) {
            // Counting rather than searching catches a line written twice.
            EXPECT_EQ(log.Count(row.Log), 1) << row.Log;
        }
    }
}

// The pet manager reads its two lists within the bytes it is given: a count promising more than they
// hold keeps nothing, and the answer is what it read.
TEST_F(SaveBlobTest, PetListsReadWithinTheirBytes) {
    const std::string pets = List(1, Pet(0, 2, 3001, "Fang", 'j'));
    const std::string skills = List(1, PetSkill(0, 3, 501, 9));
    const struct {
        const char* Name;
        std::string Data;
        int Answer;
        int Pets;
    } rows[] = {
        {"both lists", pets + skills + "tail", static_cast<int>(pets.size() + skills.size()), 1},
        {"no skill count", pets, -1, 0},
        {"a pet short", List(2, Pet(0, 2, 3001, "Fang", 'j')) + List(0), -1, 0},
        {"a skill short", pets + List(2, PetSkill(0, 3, 501, 9)), -1, 0},
        {"nothing", "", -1, 0},
    };
    const std::string before = pets + skills;
    RolePetMgr manager(nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Loading one pet first means every row starts with something held, so a refused read
        // shows that it drops it: 0 pets on each failing row.
        manager.LoadSaveData(before.data(), static_cast<int>(before.size())); // something left to clear
        ASSERT_EQ(manager.GetLoginPetCount(), 1);
        std::vector<char> bytes(row.Data.begin(), row.Data.end());
        // The answer is the number of bytes consumed. For "both lists" that is the two lists, with
        // the four "tail" bytes unread. Any shortfall, an empty input included, gives -1.
        EXPECT_EQ(manager.LoadSaveData(bytes.data(), static_cast<int>(bytes.size())), row.Answer);
        EXPECT_EQ(manager.GetLoginPetCount(), row.Pets);
        if (row.Answer > 0) {
            // On success the written lists are exactly the bytes the read consumed.
            EXPECT_EQ(manager.GetSaveData(), row.Data.substr(0, static_cast<size_t>(row.Answer)));
        }
    }
}

TEST_F(SaveBlobTest, BuffsByTypeAndTheTypesNeverSaved) {
    Lists lists = EmptyLists();
    const std::string kept = Buff(kPlayerID, bfDeBuff, 20, 9);
    // The first three types are held; type 0 and btBufMax have no manager; only the final debuff
    // is meant to be saved.
    lists[ssBuffs] = List(6, Buff(kPlayerID, btPassiveBuf, 11, 1) + Buff(kPlayerID, bfEquipBuff, 12, 1) +
                                 Buff(kPlayerID, bfMapBuff, 13, 1) + Buff(kPlayerID, 0, 14, 1) +
                                 Buff(kPlayerID, btBufMax, 15, 1) + kept);
    LogCapture log;
    ASSERT_TRUE(Login(*m_Player, Body(PlayerRecord(), lists)));
    EXPECT_EQ(BuffCount(btPassiveBuf), 1);
    EXPECT_EQ(BuffCount(bfEquipBuff), 1);
    EXPECT_EQ(BuffCount(bfMapBuff), 1);
    EXPECT_EQ(BuffCount(bfDeBuff), 1);
    // Both types without a manager are skipped with a warning, yet the debuff after them is still
    // read.
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Can't find buff manager, buff type = 0"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Can't find buff manager, buff type = 11"));
    // Passive, equipment and map buffs are held but left out of the save, so only the debuff is
    // written.
    EXPECT_EQ(m_Player->GetBuffSaveData(), List(1, kept));

    // Clearing the debuff manager alone empties the buff save data, showing it was the only
    // source.
    m_Player->GetBuffManager(bfDeBuff)->Clear();
    EXPECT_EQ(m_Player->GetBuffSaveData(), List(0));
}

TEST_F(SaveBlobTest, AccountRecord) {
    // The twelve text terminators of the account record.
    const size_t terminators[] = {64, 97, 130, 155, 190, 218, 250, 270, 285, 309, 343, 368};
    // The account id goes at 0, Adult 1 at 135, "CMCC" at 199 and AreaID 77 at 219.
    std::string full = Block(381).Text(0, "acc4242").U8(135, 1).Text(199, "CMCC").U32(219, 77).Bytes;
    for (size_t at : terminators)
        full[at] = 'X';
    const struct {
        const char* Name;
        std::string Account;
        bool Read;
        bool ErrorLine;
    } rows[] = {
        {"exact record", full, true, false},
        {"one byte short", full.substr(0, 380), false, false},
        {"longer, logged and accepted", full + std::string(19, '\x07'), true, true},
        {"none", "", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        Player player;
        player.SetIndex(0);
        LogCapture log;
        // Login succeeds in every row, so an account of the wrong size never refuses a login. A
        // short or empty one is just not read.
        ASSERT_TRUE(Login(player, MinimalBody(), nullptr, row.Account));
        const tagDSAccount& account = player.GetAccountRecord();
        const std::string stored(account.GetBuffer(), tagDSAccount::LENGTH);
        if (row.Read) {
            std::string expected = full;
            for (size_t at : terminators)
                expected[at] = '\0';
            EXPECT_EQ(stored, expected);
            EXPECT_EQ(account.Adult, 1);
            const uint32_t areaID = account.AreaID; // a packed field, copied before a reference binds to it
            EXPECT_EQ(areaID, 77u);
        } else {
            EXPECT_EQ(stored, std::string(381, '\0'));
        }
        // Unread rows still log acc4242, so the name in this line comes from the body, not from
        // the account record.
        EXPECT_TRUE(log.Has(LogLevel::Notice, std::string("AccID: acc4242 , Player::ReadInitData, "
                                                          "m_AccountData.Adult = ") +
                                                  (row.Read ? "1" : "0")));
        // Only the longer account is dumped in hex, whole, at Warning, and exactly once.
        const std::string errorLine =
            "Error in tagDSAccount : " + HexDump(row.Account.data(), row.Account.size()) + " ";
        EXPECT_EQ(log.Has(LogLevel::Warning, errorLine), row.ErrorLine);
        EXPECT_EQ(log.Count("Error in tagDSAccount"), row.ErrorLine ? 1 : 0);
    }
}

TEST_F(SaveBlobTest, SaveOnLoginSetting) {
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Settings;
        int Backups;
    } rows[] = {
        {"no key", {}, 0},
        {"switched off", {{"chkSaveOnLogin", "0"}}, 0},
        {"switched on", {{"chkSaveOnLogin", "1"}}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Settings are replaced per row, and BackupRequests is reset because every row shares the
        // scene.
        m_Scene.Env.SetSettings(row.Settings);
        m_Scene.Host.BackupRequests = 0;
        Player player;
        player.SetIndex(0);
        LogCapture log;
        ASSERT_TRUE(Login(player, MinimalBody()));
        EXPECT_EQ(m_Scene.Host.BackupRequests, row.Backups);
        EXPECT_EQ(log.Has(LogLevel::Notice, "Saving PlayerID = 4242 on login"), row.Backups == 1);
    }
}

TEST_F(SaveBlobTest, RecordCopyPlacedElsewhere) {
    ASSERT_TRUE(Login(*m_Player, RichBody()));
    // The player's own record, kept as the reference the copies are compared against.
    const std::string own = m_Player->GetPlayerDataBuffer();
    const std::string longName(40, 'N');
    const struct {
        const char* Name;
        std::string NewName;
        std::string Stored; // the 33 bytes of the name field
    } rows[] = {
        {"short name", "Other", "Other" + std::string(28, '\0')},
        {"name cut to the field", longName, longName.substr(0, 33)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // 0x1000B is 65547; the 16-bit position fields hold its low half, 0x000B = 11. RebornMapID
        // is a 16-bit field holding 5.
        const std::string copy = m_Player->GetPlayerDataBuffer(row.NewName, 5, 6, 2, 0x1000B, 12);
        ASSERT_EQ(copy.size(), 846u);
        EXPECT_EQ(copy.substr(rec::PlayerName, 33), row.Stored);
        const struct {
            int Offset;
            bool Word;
            uint32_t Value;
        } fields[] = {
            {rec::MapID, false, 5},      {rec::DataMapID, false, 6},     {rec::CopyMapID, false, 2},
            {rec::PosX, true, 11},       {rec::PosY, true, 12},          {rec::FromMapID, false, 5},
            {rec::FromDataMapID, false, 6}, {rec::FromCopyMapID, false, 2}, {rec::FromPosX, true, 11},
            {rec::FromPosY, true, 12},   {rec::RebornMapID, true, 5},    {rec::RebornPosX, true, 11},
            {rec::RebornPosY, true, 12},
        };
        std::string rest = copy;
        for (const auto& field : fields) {
            EXPECT_EQ(field.Word ? U16At(copy, field.Offset) : U32At(copy, field.Offset), field.Value)
                << "offset " << field.Offset;
            // Every changed field is zeroed in the copy, so what is left compares with the own
            // record zeroed the same way.
            rest.replace(field.Offset, field.Word ? 2 : 4, field.Word ? 2 : 4, '\0');
        }
        // Everything else is the player's record, which stays as it was.
        std::string ownRest = own;
        for (const auto& field : fields)
            ownRest.replace(field.Offset, field.Word ? 2 : 4, field.Word ? 2 : 4, '\0');
        // The name field is zeroed on both sides too, since it is checked separately above.
        rest.replace(rec::PlayerName, 33, 33, '\0');
        ownRest.replace(rec::PlayerName, 33, 33, '\0');
        EXPECT_TRUE(SameBytes(rest, ownRest));
        // Making a copy leaves the player's own record as it was.
        EXPECT_EQ(m_Player->GetPlayerDataBuffer(), own);
        // Pack data with the same arguments is the copy followed by the rich body's lists, from
        // offset 846 where the record ends.
        EXPECT_TRUE(SameBytes(m_Player->GetPackData(row.NewName, 5, 6, 2, 0x1000B, 12),
                              copy + RichBody().substr(846)));
    }
}

TEST_F(SaveBlobTest, PushSaveDataAndTheEmptyPlayer) {
    LogCapture log;
    // Before any login the player is empty: no blob, a warning, and PushSaveData sends nothing.
    EXPECT_EQ(m_Player->GetPackSaveData(1, 80), "");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Player::GetPackSaveData this->IsEmpty()"));
    m_Player->PushSaveData(1);
    EXPECT_TRUE(m_Scene.Net.Sent.empty());

    ASSERT_TRUE(Login(*m_Player, RichBody()));
    m_Player->SetIndexInGameServer(500);
    m_Player->PushSaveData(7);
    ASSERT_EQ(m_Scene.Net.Sent.size(), 1u);
    const SentEnvelope& sent = m_Scene.Net.Sent[0];
    EXPECT_EQ(sent.Kind, 2);
    EXPECT_EQ(sent.SendFlag, 0);
    EXPECT_EQ(sent.SessionID, 77u);
    // A push uses save type 80 (0x50), format byte 2 and the given subtype 7, and its payload
    // equals GetPackSaveData with those values.
    EXPECT_EQ(sent.Payload.substr(0, 3), std::string("\x50\x02\x07", 3));
    EXPECT_EQ(sent.Payload, m_Player->GetPackSaveData(7, 80));
}

// No line written while reading or refusing a blob shows the warehouse password.
TEST_F(SaveBlobTest, WarehousePasswordNeverReachesTheLog) {
    // The test relies on RichBody carrying kPassword. Every captured line is searched for the raw
    // text and for the first 12 characters of its hex dump.
    const std::string password(kPassword);
    const std::string passwordHex = HexDump(password.data(), password.size());
    LogCapture log;
    Player first;
    first.SetIndex(0);
    // The 400-byte account is longer than the record, so its hex dump, of 0x01 bytes only, is
    // logged along the successful path.
    ASSERT_TRUE(Login(first, RichBody(), nullptr, std::string(400, '\x01')));
    Player second;
    second.SetIndex(1);
    // Refusals follow: a trailing byte through the login and through the mirror read, then a
    // missing map.
    EXPECT_FALSE(Login(second, RichBody() + "\x02"));
    EXPECT_FALSE(Mirror(second, RichBody() + "\x03"));
    m_Scene.Data.MapInfos.clear();
    EXPECT_FALSE(Login(second, RichBody()));
    // This guards against a pass with no lines to search.
    ASSERT_FALSE(log.Lines().empty());
    for (const LogCapture::Line& line : log.Lines()) {
        EXPECT_EQ(line.Text.find(password), std::string::npos) << line.Text;
        EXPECT_EQ(line.Text.find(passwordHex.substr(0, 12)), std::string::npos) << line.Text;
    }
}

TEST_F(SaveBlobTest, MirrorTakesAFreeNameAccountAndID) {
    // holder only marks names, accounts and ids as taken; the test never reads through the
    // pointer.
    Player holder; // stands for registered players
    const struct {
        const char* Name;
        std::function<void(FakeLoginHost&)> Taken;
        const char* MirrorName;
        const char* MirrorAccID;
        int MirrorID;
    } rows[] = {
        {"all free", [](FakeLoginHost&) {}, "Hero@0", "acc4242_0", MirrorPlayerIDBase},
        {"first names, an account and an id taken",
         [&](FakeLoginHost& host) {
             // With names 0 and 1 and account 2 taken, suffix 3 is the first free for both, giving
             // "Hero@3" and "acc4242_3". The id is searched on its own: with the base taken it
             // becomes base + 1.
             host.ByName["Hero@0"] = &holder;
             host.ByName["Hero@1"] = &holder;
             host.ByAccID["acc4242_2"] = &holder;
             host.ByID[MirrorPlayerIDBase] = &holder;
         },
         "Hero@3", "acc4242_3", MirrorPlayerIDBase + 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ResetHost();
        FakeLoginHost& host = m_Scene.Host;
        row.Taken(host);
        Player mirror;
        mirror.SetIndex(0);
        // Session 55 is set beforehand so the check below shows the mirror read resetting it to 0.
        mirror.SetSessionID(55);
        LogCapture log;
        ASSERT_TRUE(Mirror(mirror, RichBody()));

        EXPECT_EQ(mirror.GetPlayerName(), row.MirrorName);
        EXPECT_EQ(mirror.GetAccID(), row.MirrorAccID);
        EXPECT_EQ(std::string(mirror.GetAccountRecord().AccID), row.MirrorAccID);
        EXPECT_EQ(mirror.GetID(), row.MirrorID);
        EXPECT_EQ(mirror.GetMirrorSourceID(), static_cast<int>(kPlayerID));
        EXPECT_EQ(mirror.GetSessionID(), 0u);
        EXPECT_EQ(mirror.GetVisible(), 1);
        EXPECT_TRUE(mirror.GetInitOK());
        // A mirror never counts as the first player login.
        EXPECT_FALSE(host.FirstPlayerLogin);
        ASSERT_EQ(host.Registered.size(), 1u);
        EXPECT_EQ(host.Registered[0].ID, row.MirrorID);
        EXPECT_EQ(host.Registered[0].Name, row.MirrorName);
        EXPECT_EQ(host.Registered[0].AccID, row.MirrorAccID);
        EXPECT_EQ(host.FBRegistered.size(), 1u);
        EXPECT_TRUE(log.Has(LogLevel::Warning, "0x0\t" + std::to_string(row.MirrorID) +
                                                   "\t镜像玩家登入, 地图ID=101, 副本ID=2"));

        // Placed where it was asked, the From fields the same; the map ids are this server's.
        const std::string body = mirror.GetPackData();
        EXPECT_EQ(U32At(body, rec::CopyMapID), 2u);
        EXPECT_EQ(U16At(body, rec::PosX), 11);
        EXPECT_EQ(U16At(body, rec::PosY), 12);
        EXPECT_EQ(U32At(body, rec::FromMapID), 5u);
        EXPECT_EQ(U32At(body, rec::FromDataMapID), 6u);
        EXPECT_EQ(U32At(body, rec::FromCopyMapID), 2u);
        EXPECT_EQ(U16At(body, rec::FromPosX), 11);
        EXPECT_EQ(U16At(body, rec::FromPosY), 12);
        EXPECT_EQ(U32At(body, rec::MapID), static_cast<uint32_t>(kRealMapID));
        EXPECT_EQ(U32At(body, rec::DataMapID), static_cast<uint32_t>(kDataMapID));
        // The lists whose owners write their owner's id are the mirror's own (items among them, and
        // the pets with their ids); GM operations and titles stay as they came.
        Lists lists = RichLists();
        // RichLists built with the mirror id gives the bytes these lists have when written under
        // that owner.
        const Lists own = RichLists(static_cast<uint32_t>(row.MirrorID));
        for (eSaveSection section : {ssItems, ssMissions, ssMissionDicts, ssSkills, ssBuffs, ssRepeatTimes, ssPets,
                                     ssPetSkills, ssNomalDict, ssBattleFormations})
            lists[section] = own[section];
        // The truck link names its owner and keeps the truck id it came with.
        lists[ssHorseTable] = own[ssHorseTable].substr(0, 8) + lists[ssHorseTable].substr(8);
        // The comparison starts at 846, so the empty record passed to Body plays no part.
        EXPECT_TRUE(SameBytes(body.substr(846), Body("", lists)));
    }
}

TEST_F(SaveBlobTest, MirrorRefusedWhenNothingIsFree) {
    Player holder;
    const struct {
        const char* Name;
        std::function<void(FakeLoginHost&)> Taken;
        std::string Body;
        const char* Reason;
    } rows[] = {
        {"every name taken",
         [&](FakeLoginHost& host) {
             // Suffixes 0 to 999 cover every name the reader can try here. The next row, taking
             // every account instead, is refused for the name too, because name and account share
             // one suffix.
             for (int i = 0; i < 1000; ++i)
                 host.ByName["Hero@" + std::to_string(i)] = &holder;
         },
         RichBody(), "no free mirror name"},
        {"every account taken",
         [&](FakeLoginHost& host) {
             for (int i = 0; i < 1000; ++i)
                 host.ByAccID["acc4242_" + std::to_string(i)] = &holder;
         },
         RichBody(), "no free mirror name"},
        {"every id taken",
         [&](FakeLoginHost& host) {
             for (int i = 0; i < 1000; ++i)
                 host.ByID[MirrorPlayerIDBase + i] = &holder;
         },
         RichBody(), "no free mirror id"},
        {"a name too long for a suffix",
         [&](FakeLoginHost& host) { host.ByName[std::string(32, 'L')] = &holder; },
         Body(PlayerRecord({.Name = std::string(32, 'L')}), RichLists()), "no free mirror name"},
        {"broken body", [](FakeLoginHost&) {}, RichBody() + "\x01", "1 bytes after the last list"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        ResetHost();
        FakeLoginHost& host = m_Scene.Host;
        row.Taken(host);
        Player mirror;
        mirror.SetIndex(0);
        LogCapture log;
        EXPECT_FALSE(Mirror(mirror, row.Body));
        // The refusal line carries id 0, and the mirror keeps an all-zero body and source id 0.
        const std::string refusedLine = std::string("0x0\t0\tPlayer::ReadInitData mirror refused: ") +
                                        row.Reason;
        EXPECT_TRUE(log.Has(LogLevel::Error, refusedLine));
        EXPECT_TRUE(host.Registered.empty());
        EXPECT_TRUE(SameBytes(mirror.GetPackData(), std::string(902, '\0')));
        EXPECT_EQ(mirror.GetMirrorSourceID(), 0);
    }
}
} // namespace
