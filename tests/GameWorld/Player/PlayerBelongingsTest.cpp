// A player's quests, dictionary, repeat events, GM operations, titles, battle formations and pet
// compensations: their operations, what they tell the client, and how they answer ids and
// positions they do not hold.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Player/PlayerManagers.h"
#include "Platform/DateTime.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/GameWorld/Player/SaveBlobFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {
// Four distinct bytes, so the expected little-endian bytes show whether an id was written in the
// right order.
constexpr int kID = 0x01020304;

// Writes v as 4 bytes, lowest first, the way the payloads below carry 32-bit values.
std::string Le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}
// Two-byte command head: the main command, then the sub command, each cut to one byte.
std::string Head(int cmd, int subCmd) {
    return std::string{static_cast<char>(cmd), static_cast<char>(subCmd)};
}
// Expected client notice for one quest property: head 8/32, the quest id, a one-byte name length,
// the name bytes and the value as 32 bits. A negative value goes out as its two's-complement bits.
std::string MissionDictNotice(uint32_t missionID, const std::string& name, int32_t value) {
    return Head(8, 32) + Le32(missionID) + static_cast<char>(name.size()) + name + Le32(static_cast<uint32_t>(value));
}

// One player with a link (GameServer index 500) and the fixture game data.
class BelongingsTest : public ::testing::Test {
protected:
    // Fixture game data is installed before login so the player's managers see it; clearing the
    // outbox then drops the login traffic.
    BelongingsTest() {
        UseFixtureGameData();
        player = scene.Login(kID, 10, 10);
        scene.Net.Sent.clear();
    }
    // Removes the fixture data so later tests do not inherit it.
    ~BelongingsTest() override { SetActorGameData(nullptr); }
    // Keeps only client payloads sent to index 500, leaving out GameServer and DataServer traffic.
    std::vector<std::string> ToClient() const {
        std::vector<std::string> out;
        for (const SentEnvelope& e : scene.Net.SentTo(500))
            if (e.Kind == pskClient)
                out.push_back(e.Payload);
        return out;
    }

    PlayerScene scene;
    Player* player = nullptr;
};
} // namespace

TEST_F(BelongingsTest, QuestsAndTheirProperties) {
    const struct {
        const char* Name;
        std::function<void(Player&)> Act;
        std::vector<std::string> Sent;
        std::vector<std::pair<std::string, int>> Properties; // of quest 7, by index
    } rows[] = {
        {"set with notice, then without", [](Player& p) {
             // The first SetProperty sends a notice; with false as the third argument, 6 is stored
             // without one.
             p.AddMission(7)->SetProperty("kills", 5);
             p.AddMission(7)->SetProperty("kills", 6, false);
         },
         {MissionDictNotice(7, "kills", 5)}, {{"kills", 6}}},
        {"sub makes the property silently, add always tells", [](Player& p) {
             RoleMission* m = p.AddMission(7);
             // A property that does not exist reads as 0, and reading it does not create it.
             EXPECT_EQ(m->GetProperty("kills"), 0);
             EXPECT_EQ(m->GetPropertyCount(), 0);
             // SubProperty creates the property at -2 without a notice. AddProperty then brings it
             // to 5 and tells the client 5.
             m->SubProperty("kills", 2);
             m->AddProperty("kills", 7);
         },
         {MissionDictNotice(7, "kills", 5)}, {{"kills", 5}}},
        {"names in byte order", [](Player& p) {
             RoleMission* m = p.AddMission(7);
             // Set out of order; Notify_AllProperty sends them sorted by byte value, so capital B
             // (0x42) comes before a and b.
             for (const char* name : {"b", "B", "a"})
                 m->SetProperty(name, 1, false);
             m->Notify_AllProperty();
         },
         {MissionDictNotice(7, "B", 1), MissionDictNotice(7, "a", 1), MissionDictNotice(7, "b", 1)},
         {{"B", 1}, {"a", 1}, {"b", 1}}},
        {"delete and clear", [](Player& p) {
             RoleMission* m = p.AddMission(7);
             m->SetProperty("x", 1, false);
             // Deleting a name that is not there sends nothing, while each ClearProperty sends one
             // notice with an empty name and value 0.
             m->DelProperty("absent");
             m->ClearProperty();
             m->ClearProperty(); // an empty quest still tells
         },
         {MissionDictNotice(7, "", 0), MissionDictNotice(7, "", 0)}, {}},
        {"delete a quest, held or not", [](Player& p) {
             p.AddMission(3);
             p.AddMission(7);
             // DelMission notifies the client for quest 4 too, although the player never held it.
             p.DelMission(3);
             p.DelMission(4);
         },
         {Head(8, 35) + Le32(3), Head(8, 35) + Le32(4)}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Every row starts with no quests and an empty outbox, and quest 7 must exist after each
        // row.
        player->GetMissionManager().Clear();
        scene.Net.Sent.clear();
        LogCapture log;
        row.Act(*player);
        EXPECT_EQ(ToClient(), row.Sent);
        RoleMission* seven = player->FindMission(7);
        ASSERT_NE(seven, nullptr);
        std::vector<std::pair<std::string, int>> properties;
        for (int i = 0; i < seven->GetPropertyCount(); ++i)
            properties.emplace_back(seven->GetPropertyNameByIndex(i), seven->GetPropertyValueByIndex(i));
        EXPECT_EQ(properties, row.Properties);
        // An index on either side of the range answers an empty name and 0.
        EXPECT_EQ(seven->GetPropertyNameByIndex(-1), "");
        EXPECT_EQ(seven->GetPropertyValueByIndex(seven->GetPropertyCount()), 0);
    }
    // After the last row only quest 7 is held; AddMission on a held id returns the existing quest.
    EXPECT_EQ(player->GetMissionCount(), 1);
    EXPECT_EQ(player->GetMissionByIndex(0), player->FindMission(7));
    EXPECT_EQ(player->GetMissionByIndex(1), nullptr);
    EXPECT_EQ(player->FindMission(4), nullptr);
    EXPECT_EQ(player->AddMission(7), player->FindMission(7));
}

TEST_F(BelongingsTest, QuestSaveCutsWhatItsRecordsCannotHold) {
    RoleMission* m = player->AddMission(9);
    // These values are wider than their save fields: 70000 saves as 4464 in 16 bits, -1 as 0xFFFF
    // and -2 as 0xFFFFFFFE.
    m->SetMissionState(70000);
    m->SetDescriptionIndex(-1);
    m->SetState(-2);
    const std::string longName(31, 'q');
    m->SetProperty(longName, 4, false);
    m->SetProperty("z", 1, false);
    LogCapture log;
    const std::string saved = player->GetMissionManager().GetSaveData();
    using namespace saveblob;
    const std::string cut = longName.substr(0, 30);
    std::string dict = MissionDict(kID, 9, "", 4);
    // The 31-character name keeps 30 bytes, which fill the name field at offset 8 of the
    // dictionary record.
    std::memcpy(&dict[8], cut.data(), 30); // all 30 bytes, no terminator
    EXPECT_EQ(saved, List(1, Mission(kID, 9, 0xFFFFFFFE, 4464, 0xFFFF)) +
                         List(2, dict + MissionDict(kID, 9, "z", 1)));
    // The cut is also logged as an error that carries the full name.
    EXPECT_TRUE(log.Has(LogLevel::Error,
                        "0x0\t" + std::to_string(kID) +
                            "\tRoleMission::GetPropertySaveData curProperty->PropertyKey.Length() >= "
                            "sizeof(dict.DictName), PropertyKey = " + longName));
}

TEST_F(BelongingsTest, DictionaryTypesAndKeys) {
    CRoleNomalDict& dict = player->GetNomalDict();
    // A missing key answers the default passed in.
    EXPECT_EQ(player->NomalDictGetProperty("vip", -1, 2), -1);
    EXPECT_EQ(dict.GetDictTypeCount(), 0);
    player->NomalDictAddProperty("vip", 3, 2);
    // Adding again to a held key and type replaces the value, so type 2 ends at 5, not 3 or 8.
    player->NomalDictAddProperty("vip", 5, 2);
    // Each type keeps its own value for the same key: the call without a type reads 7 and type 1
    // reads 8.
    player->NomalDictAddProperty("vip", 7);
    player->NomalDictAddProperty("vip", 8, 1);
    EXPECT_EQ(player->NomalDictGetProperty("vip", -1, 2), 5);
    EXPECT_EQ(player->NomalDictGetProperty("vip"), 7);
    EXPECT_EQ(player->NomalDictGetProperty("vip", 0, 1), 8);
    // Deleting from type 1 leaves the key absent there, so the default -4 comes back; deleting an
    // unknown key is ignored.
    player->NomalDictDelProperty("vip", 1);
    player->NomalDictDelProperty("absent", 9);
    EXPECT_EQ(player->NomalDictGetProperty("vip", -4, 1), -4);
    player->ClearNomalDict(2);
    EXPECT_EQ(player->NomalDictGetProperty("vip", -1, 2), -1);
    EXPECT_EQ(dict.GetDictTypeCount(), 3); // emptied types stay

    const std::string longKey(35, 'k');
    player->NomalDictAddProperty(longKey, 11);
    EXPECT_EQ(player->NomalDictGetProperty(longKey), 11);
    using namespace saveblob;
    const std::string saved = dict.GetSaveData();
    // The 35-character key is saved cut to 29 characters, and the emptied types contribute no
    // entries, leaving two.
    EXPECT_EQ(saved, List(2, NomalDict(kID, std::string(29, 'k'), 11, 0) + NomalDict(kID, "vip", 7, 0)));
    // After a save and load the long key answers only under its first 29 characters.
    player->ClearAllNomalDict();
    EXPECT_EQ(dict.GetDictTypeCount(), 0);
    // Returns the bytes consumed: a 4-byte count plus two 46-byte records.
    EXPECT_EQ(dict.LoadSaveData(saved.data(), static_cast<int>(saved.size())), 4 + 2 * 46);
    EXPECT_EQ(player->NomalDictGetProperty(longKey, -1), -1);
    EXPECT_EQ(player->NomalDictGetProperty(std::string(29, 'k'), -1), 11);
    // A list that says more than it holds is refused whole.
    EXPECT_EQ(dict.LoadSaveData(saved.data(), static_cast<int>(saved.size()) - 1), -1);
    EXPECT_EQ(dict.LoadSaveData(saved.data(), 3), -1);
    // None of the dictionary calls sends anything to the client.
    EXPECT_TRUE(ToClient().empty());
}

TEST_F(BelongingsTest, RepeatEventsAndGMOperations) {
    LogCapture log;
    // GetRepeatEvent creates the event on first request, filled from the fixture definition, and
    // returns the same object afterwards.
    RoleRepeatEvent* hunt = player->GetRepeatEvent(12);
    EXPECT_EQ(player->GetRepeatEvent(12), hunt);
    EXPECT_EQ(hunt->GetEventName(), "Daily Hunt");
    EXPECT_EQ(hunt->GetClearType(), 1);
    EXPECT_EQ(hunt->GetRepeatTime(), "00:00:00");
    // 65537 keeps only its low 16 bits, 1, in the save below.
    hunt->SetCurrentTime(65537);
    // An id without a definition still yields an event and a warning; its getters answer id 0 and
    // an empty name.
    RoleRepeatEvent* unknown = player->GetRepeatEvent(50);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "eventID = 50 not found!"));
    EXPECT_EQ(unknown->GetEventID(), 0);
    EXPECT_EQ(unknown->GetEventName(), "");
    EXPECT_TRUE(log.Has(LogLevel::Error, "assert fail: (m_Data)"));
    // Both events count, including the one without a definition.
    EXPECT_EQ(player->GetRepeatCount(), 2);
    EXPECT_EQ(player->GetRepeatEventAt(0), hunt);
    EXPECT_EQ(player->GetRepeatEventAt(2), nullptr);
    using namespace saveblob;
    // An event without definition saves under its own id, not the definition's 0; the count keeps
    // its low 16 bits.
    EXPECT_EQ(player->GetManagers().RepeatEvents.GetSaveData(),
              List(2, RepeatTime(kID, 12, 1) + RepeatTime(kID, 50, 0)));

    GMOperManager& opers = *player->GetGMOperManager();
    // Adding an oper that is already held returns the same object; both calls log, and only the
    // result field differs.
    GMOper* ban = opers.AddGMOper(3);
    EXPECT_EQ(opers.AddGMOper(3), ban);
    const std::string id = std::to_string(kID);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "0x0\t" + id + "\tGMOperManager::AddGMOper PlayerID:" + id + " oper:3 result:0"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "0x0\t" + id + "\tGMOperManager::AddGMOper PlayerID:" + id + " oper:3 result:1"));
    EXPECT_EQ(ban->GetStartTime(), ""); // until it is saved and read again
    // The start stamp is the current time, checked to within one minute (1/1440 of a day).
    EXPECT_LT(std::fabs(ban->GetStartDateTime() - Now()), 1.0 / 1440);
    EXPECT_EQ(static_cast<int>(ban->GetPlayerID()), kID);

    // Started at 10:00 on 1 May 2024, lasting 90 minutes.
    const std::string saved = GMOperRecord(kID, 3, 45413.0 + 10.0 / 24, 0, std::string(65, 'a'), "m");
    // Reading a saved record replaces the start, and 90 minutes added to it give the end text.
    ban->ReadData(saved.data());
    ban->SetLastTime(90);
    EXPECT_EQ(ban->GetStartTime(), "2024-5-1 10:0:0");
    EXPECT_EQ(ban->GetEndTime(), "2024-5-1 11:30:0");
    // A 65-character id reads back as its first 64 characters.
    EXPECT_EQ(ban->GetGMAccID(), std::string(64, 'a'));
    ban->SetGMAccID(std::string(70, 'b'));
    // A 70-character id fills the whole 65-byte save field at offset 21.
    EXPECT_EQ(ban->GetSaveData().substr(21, 65), std::string(65, 'b'));
    ban->SetMsg(std::string(120, 'c'));
    // The message is cut to 100 characters.
    EXPECT_EQ(ban->GetMsg(), std::string(100, 'c'));

    opers.AddGMOper(1);
    // Oper 1, added after oper 3, reads back at index 0.
    EXPECT_EQ(opers.GetAt(0)->GetOper(), 1);
    EXPECT_EQ(opers.GetAt(2), nullptr);
    // Deleting an oper that is not held logs a warning and changes nothing.
    opers.DeleteOper(8);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GMOperManager::DeleteOper oper = 8 failed!"));
    scene.Net.Sent.clear();
    // The sync is a single DataServer message of 389 bytes: one byte, the player id and the count
    // 2, then the save data without its own 4-byte count.
    opers.Sync_SaveToDB();
    const std::vector<SentEnvelope> sent = scene.Net.SentTo(500);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Kind, pskBalanceServer);
    EXPECT_EQ(sent[0].Payload.size(), 389u);
    EXPECT_EQ(sent[0].Payload.substr(0, 9), std::string(1, '\x52') + Le32(kID) + Le32(2));
    EXPECT_EQ(sent[0].Payload.substr(9), opers.GetSaveData().substr(4));
    opers.DeleteOper(1);
    EXPECT_EQ(opers.GetCount(), 1);
}

TEST_F(BelongingsTest, TitlesCurrentAndUsed) {
    CPlayerDienstgradManager& titles = *player->GetDienstgradManager();
    for (uint32_t id : {30u, 10u, 20u})
        titles.AddDienstgrad(id);
    // Titles are kept in the order added: At(0) is 30, and adding 30 again returns that entry.
    EXPECT_EQ(titles.AddDienstgrad(30), titles.At(0));
    EXPECT_EQ(titles.GetCount(), 3);
    EXPECT_EQ(titles.At(3), nullptr);
    EXPECT_EQ(titles.At(-1), nullptr);
    const CDienstgrad* fresh = titles.At(1);
    // A new title starts with state 0, no expiry time, the player's id and a creation time text.
    EXPECT_EQ(fresh->GetState(), 0);
    EXPECT_EQ(fresh->GetExpireTime(), 0u);
    EXPECT_EQ(static_cast<int>(fresh->GetPlayerID()), kID);
    EXPECT_FALSE(fresh->GetCreateTimeStr().empty());

    // The current title gets state 1. An unknown id clears the current title and puts the old one
    // back to state 0.
    titles.SetCurGradID(20);
    titles.SetCurGradID(20);
    EXPECT_EQ(titles.GetCurGradID(), 20u);
    EXPECT_EQ(titles.GetDienstgrad(20)->GetState(), 1);
    titles.SetCurGradID(99);
    EXPECT_EQ(titles.GetCurGradID(), 0u);
    EXPECT_EQ(titles.GetDienstgrad(20)->GetState(), 0);
    // The used title gets state 2, and deleting it resets the used id to 0.
    titles.SetUseGradID(10);
    EXPECT_EQ(titles.GetDienstgrad(10)->GetState(), 2);
    EXPECT_TRUE(titles.DeleteDienstgrad(10));
    EXPECT_EQ(titles.GetUseGradID(), 0u);
    EXPECT_FALSE(titles.DeleteDienstgrad(10));
    EXPECT_EQ(titles.GetDienstgrad(10), nullptr);
    EXPECT_TRUE(ToClient().empty()); // deleting sends nothing by itself

    titles.Sync_AllDienstgrad();
    // A get notice for a title not held sends nothing, while the delete notice is sent regardless.
    titles.Sync_PlayerGetDienstgrad(77); // not held: nothing
    titles.Sync_PlayerDelDienstgrad(77);
    const std::vector<std::string> sent = ToClient();
    ASSERT_EQ(sent.size(), 2u);
    // Head 3/53, a one-byte count of 2, then two 39-byte entries sorted ascending, although 30 is
    // stored before 20.
    ASSERT_EQ(sent[0].size(), 3u + 2 * 39);
    EXPECT_EQ(sent[0].substr(0, 3), Head(3, 53) + '\x02');
    EXPECT_EQ(saveblob::U32At(sent[0], 3), 20u); // ascending ids
    EXPECT_EQ(saveblob::U32At(sent[0], 3 + 39), 30u);
    EXPECT_EQ(sent[1], Head(3, 55) + Le32(77));

    // Saved in the order added; loading makes the lowest id with bit 0 the current one.
    using namespace saveblob;
    const std::string list = List(3, Title(kID, 30, 45413.5, 1, 0) + Title(kID, 10, 45413.5, 0, 0) +
                                         Title(kID, 20, 45413.5, 3, 0));
    titles.Clear();
    for (int i = 0; i < 3; ++i)
        titles.LoadDienstgrad(list.data() + 4 + 25 * i);
    // The states are 1, 0 and 3: titles 30 and 20 have bit 0 set, and 20 is the lower id, so it
    // becomes current.
    titles.InitCurGradID();
    EXPECT_EQ(titles.GetCurGradID(), 20u);
    EXPECT_EQ(titles.GetUseGradID(), 0u);
    EXPECT_EQ(titles.GetDienstgrad(30)->GetState(), 1);
    EXPECT_EQ(titles.GetDienstgrad(30)->GetCreateTimeStr(), "2024-5-1 12:0:0");
    // Saving returns the same bytes, in load order and with the states unchanged.
    EXPECT_EQ(titles.GetSaveData(), list);
}

TEST_F(BelongingsTest, BattleFormations) {
    CBattleFormation& formations = *player->GetBattleFormationMgr();
    for (uint32_t id : {7u, 3u, 5u})
        formations.AddFormation(id);
    // Formations are ordered by id: At(0) is 3, although 7 was added first.
    CBattleFormationData* three = formations.At(0);
    EXPECT_EQ(three->GetFormationID(), 3u);
    // The level keeps 16 bits, so 70000 becomes 4464.
    three->SetLV(70000);
    EXPECT_EQ(three->GetLV(), 70000u & 0xFFFF);
    EXPECT_EQ(formations.AddFormation(3), three);
    EXPECT_EQ(formations.At(3), nullptr);
    EXPECT_EQ(formations.GetFormation(4), nullptr);
    EXPECT_FALSE(formations.DeleteFormation(4));
    EXPECT_TRUE(formations.DeleteFormation(5));
    using namespace saveblob;
    EXPECT_EQ(formations.GetSaveData(), List(2, Formation(3, kID, 0, 4464, 0) + Formation(7, kID, 0, 0, 0)));

    // Two records of one id: the first stays, the other is logged; another owner's id is saved as ours.
    LogCapture log;
    // Both records carry id 4 and owner 99. The second is dropped with a warning, and the first is
    // saved under this player's id.
    const std::string list = List(2, Formation(4, 99, 1, 2, 10, 5) + Formation(4, 99, 0, 9, 90));
    // Returns the bytes consumed, here the whole 74-byte list, and replaces the formations held
    // before. One byte short is refused with -1.
    EXPECT_EQ(formations.LoadData(list.data(), static_cast<int>(list.size())), 74);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "CBattleFormation::LoadData , FormationID = 4  already exists"));
    EXPECT_EQ(formations.GetSaveData(), List(1, Formation(4, kID, 1, 2, 10, 5)));
    EXPECT_EQ(formations.LoadData(list.data(), 73), -1);
    formations.Clear();
    EXPECT_EQ(formations.GetSaveData(), List(0));
}

TEST_F(BelongingsTest, PetCompensations) {
    tagPetExpiation record;
    // Fills the whole AccID field; the getter reads back 64 characters.
    std::memset(record.AccID, 'a', sizeof(record.AccID));
    record.ExpiationTime = 45413.5;
    record.NPCID = 3001;
    record.Lv = 12;
    std::strcpy(record.SkillIDList, "101|201");
    record.IsValid = 1;
    player->AddPetExpiation(record);
    EXPECT_EQ(player->GetPetExpiationCount(), 1);
    // Any index outside the single entry returns null.
    EXPECT_EQ(player->GetPetExpiationAt(1), nullptr);
    EXPECT_EQ(player->GetPetExpiationAt(-1), nullptr);
    PetExpiation* pet = player->GetPetExpiationAt(0);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetAccID(), std::string(64, 'a'));
    EXPECT_EQ(pet->GetNPCID(), 3001);
    EXPECT_EQ(pet->GetLv(), 12);
    EXPECT_EQ(pet->GetSkillIDList(), "101|201");
    const std::string noon = pet->GetExpiationTime();
    EXPECT_EQ(noon, SafeTimeToStr(45000.5));
    EXPECT_FALSE(noon.empty());
    player->ClearPetExpiation();
    EXPECT_EQ(player->GetPetExpiationCount(), 0);
}
