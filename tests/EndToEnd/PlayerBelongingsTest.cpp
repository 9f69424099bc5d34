// A script changes a player's skills, quests, repeat events, dictionary and battle formations; the
// logout's save carries them and the next login reads them back, through the running server.
#include "ShareDefine/Crc32.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

namespace {
using namespace e2e;

std::string Field(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), '\0');
}

// The fourteen lists after the script's changes, typed from the record layouts: quest 7 in state 2
// with kills 5, skill 101 with 1500 remaining, repeat event 12 at 4, vip 3 in dictionary 2, formation 3
// active at level 4 with its first position 100, everything else empty.
std::string ExpectedLists(uint32_t id) {
    const std::string none = Le(0, 4);
    const std::string quests = Le(1, 4) + Le(id, 4) + Le(7, 4) + Le(2, 4) + Le(0, 2) + Le(0, 2) + Le(0, 4);
    const std::string properties = Le(1, 4) + Le(id, 4) + Le(7, 4) + Field("kills", 30) + Le(5, 4) + Le(0, 4);
    const std::string skills = Le(1, 4) + Le(id, 4) + Le(101, 2) + Le(1500, 4) + Le(0, 4) + Le(0, 4);
    const std::string repeats = Le(1, 4) + Le(id, 4) + Le(12, 2) + Le(4, 2) + Le(0, 4);
    const std::string dict = Le(1, 4) + Le(id, 4) + Field("vip", 30) + Le(3, 4) + Le(2, 4) + Le(0, 4);
    const std::string formations = Le(1, 4) + Le(3, 4) + Le(id, 4) + Le(1, 1) + Le(4, 2) + Le(100, 4) +
                                   std::string(4 * 4 + 4, '\0');
    // items, quests, properties, skills, buffs, repeat events, truck link, GM operations, GM
    // addresses, pets, pet skills, dictionary, titles, formations
    return none + quests + properties + skills + none + repeats + none + none + none + none + none + dict +
           none + formations;
}

// Waits for the save of a logout with save and answers its body (empty when none came).
std::string LogOutAndSave(ServerHarness& server, int pool, uint32_t session) {
    const size_t before = ReceivedOfKind(server.GameServer(), kKindDisconnect).size();
    EXPECT_TRUE(SendToPlayer(server, pool, session, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string body;
    EXPECT_TRUE(server.WaitUntil([&] {
        const std::vector<TestEnvelope> sent = ReceivedOfKind(server.GameServer(), kKindDisconnect);
        for (size_t i = before; i < sent.size(); ++i) {
            const std::string& save = sent[i].Payload;
            if (sent[i].SendFlag == 1 && save.size() > 9 && save.compare(0, 4, Bytes({0, 80, 2, 1})) == 0) {
                body = save.substr(9);
                EXPECT_EQ(U32(save, 4), Crc32Update(0, body.data(), static_cast<uint32_t>(body.size())));
                return true;
            }
        }
        return false;
    })) << server.OutputAndLog();
    return body;
}
} // namespace

TEST(PlayerBelongingsScripts, SkillQuestAndDictionaryGoOutWithTheSaveAndComeBackWithTheLogin) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "belongings"));
    const std::string body = SavedBody(711, "Ida");
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();

    // The script's login: the skill and the quest property reach the client as they change.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("belongings set True")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] {
        return ReceivedOfKind(server.GameServer(), kKindClient).size() >= clientBefore + 3;
    })) << server.OutputAndLog();
    std::vector<TestEnvelope> client = ReceivedOfKind(server.GameServer(), kKindClient);
    client.erase(client.begin(), client.begin() + static_cast<std::ptrdiff_t>(clientBefore));
    ASSERT_EQ(client.size(), 3u) << server.Log();
    EXPECT_EQ(client[0].Payload, Bytes({3, 16}) + Le(0, 4) + Le(101, 4) + Le(0, 4) + Le(0, 4));
    EXPECT_EQ(client[1].Payload, Bytes({3, 15}) + Le(101, 4));
    EXPECT_EQ(client[2].Payload, Bytes({8, 32}) + Le(7, 4) + Bytes({5}) + "kills" + Le(5, 4));

    // The logout's save holds the lists the script filled, and nothing else changed.
    const std::string saved = LogOutAndSave(server, pool, 0x44);
    const std::string expected = SavedBody(711, "Ida", ExpectedLists(711));
    EXPECT_TRUE(saved == expected) << "the saved body differs from the one typed from the layouts";

    // The next login reads them back into the player, and its save writes them unchanged.
    const int again = LogIn(server, 5, 0x55, saved);
    ASSERT_GE(again, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, again, 0x55, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("belongings read 1 Swift Step 1500 2 5 3 0 Daily Hunt 4 4"))
        << server.OutputAndLog();
    // Titles and GM operations through their views, removed again before the save.
    EXPECT_NE(server.Output().find("belongings titles 30 1 30 None 30 1"), std::string::npos) << server.Output();
    EXPECT_NE(server.Output().find("belongings opers 1 muted True"), std::string::npos) << server.Output();
    EXPECT_TRUE(LogOutAndSave(server, again, 0x55) == expected) << "the second save differs from the first";
}

// A player comes with two pets and their skills; its logout's save writes both lists back byte for
// byte, the reserved bytes and the bytes no operation touches included: from the records as they came
// while its login has not finished, from the live pets (their HP, level and skills) once it has.
TEST(PlayerBelongingsScripts, PetsGoOutWithTheSaveAsTheyCame) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "pets"));
    const uint32_t id = 712;
    // Every byte of the record filler, then the typed fields over it: ids, NPC type, name, index.
    auto pet = [&](uint8_t index, uint32_t npcID, const std::string& name, char seed) {
        std::string record(107, '\0');
        for (size_t i = 36; i < record.size(); ++i)
            record[i] = static_cast<char>(seed + i);
        record.replace(0, 12, Le(id * 10 + index + 1, 4) + Le(id, 4) + Le(npcID, 4));
        record.replace(12, 24, Field(name, 24));
        record[102] = static_cast<char>(index);
        return record;
    };
    auto skill = [&](uint8_t index, uint16_t skillID, uint32_t remain) {
        return Le(id * 10 + index + 1, 4) + Le(id, 4) + Le(skillID, 2) + Le(remain, 4) + Le(0, 4);
    };
    const std::string none = Le(0, 4);
    std::string lists;
    for (int i = 0; i < 9; ++i) // items to GM addresses
        lists += none;
    // A wolf and a giant of the game data, with skills the skill table holds.
    lists += Le(2, 4) + pet(0, 5001, "Fang", 'j') + pet(2, 5003, "Whisker", 'p');
    lists += Le(3, 4) + skill(0, 101, 1200) + skill(0, 201, 0) + skill(2, 301, 30000);
    for (int i = 0; i < 3; ++i) // dictionary, titles, formations
        lists += none;
    const std::string body = SavedBody(id, "Pia", lists);
    auto same = [&](const std::string& saved) {
        size_t at = 0;
        while (at < saved.size() && at < body.size() && saved[at] == body[at])
            ++at;
        EXPECT_TRUE(saved == body) << "sizes " << saved.size() << " and " << body.size() << ", first difference at "
                                   << at;
    };
    const std::string fromRecords = "GetOriginSaveData!PlayerID:712 打包宠物技能数据3条";
    // The player's clear comes after its logout's save: once its line is in the log, so is the save's.
    const std::string cleared = "712 清空人物";

    // Saved before the scripts finish the login: the records as they came.
    const int pool = LogIn(server, 4, 0x46, body);
    ASSERT_GE(pool, 0) << server.Log();
    same(LogOutAndSave(server, pool, 0x46));
    ASSERT_TRUE(server.WaitUntil([&] { return server.Count(cleared) >= 1; })) << server.Log();
    EXPECT_NE(server.Log().find("PlayerID:712 读取宠物数据2条"), std::string::npos) << server.Log();
    const size_t recordSaves = CountText(server.Log(), fromRecords);
    EXPECT_GE(recordSaves, 1u) << server.Log();
    const size_t clears = server.Count(cleared);

    // Saved after it: the live pets, the same bytes.
    const int again = LogIn(server, 5, 0x47, body);
    ASSERT_GE(again, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, again, 0x47, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("pets ready " + std::to_string(again))) << server.OutputAndLog();
    same(LogOutAndSave(server, again, 0x47));
    ASSERT_TRUE(server.WaitUntil([&] { return server.Count(cleared) > clears; })) << server.Log();
    EXPECT_EQ(CountText(server.Log(), fromRecords), recordSaves) << server.Log();
    EXPECT_EQ(server.Log().find("RolePetMgr::CreatePetList pet id"), std::string::npos) << server.Log();
}

// A player comes with a pet. The login's script reads it through the player's pet list, shows it to
// its owner (22/1) and summons it one step beside the owner; a player who comes beside them is shown
// the pet (4/53); the owner's logout save still holds the pet.
TEST(PlayerBelongingsScripts, AScriptShowsAndSummonsThePetItsOwnerCameWith) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "petviews"));
    const uint32_t id = 713;
    const uint32_t petID = id * 10 + 1;
    std::string lists;
    for (int i = 0; i < 9; ++i) // items to GM addresses
        lists += Le(0, 4);
    // Pet index 0 of NPC type 5001, level 12 with 1200 HP, three trainings today.
    std::string pet(107, '\0');
    pet.replace(0, 36, Le(petID, 4) + Le(id, 4) + Le(5001, 4) + Field("Fang", 24));
    pet.replace(38, 4, Le(1200, 4));
    pet.replace(50, 2, Le(12, 2));
    pet[86] = 3;
    lists += Le(1, 4) + pet + Le(0, 4);
    for (int i = 0; i < 3; ++i) // dictionary, titles, formations
        lists += Le(0, 4);
    const int owner = LogIn(server, 3, 0x33, SavedBody(id, "Uma", lists));
    ASSERT_GE(owner, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, owner, 0x33, kKindBalance, Bytes({5})));
    // Read through the views: one pet, its ids, type, name, index and pack; none out, none past the end.
    ASSERT_TRUE(server.WaitForText("pet read 1 7131 713 5001 Fang 0 22 None None")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("pet out 7131 True 1 Fang True")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 3, 22, 1).empty(); }))
        << server.OutputAndLog();
    const std::string info = RecordsTo(server, 3, 22, 1)[0];
    ASSERT_GT(info.size(), 20u);
    EXPECT_EQ(info.substr(2, 17), Le(petID, 4) + Le(id, 4) + Le(5001, 4) + Bytes({4}) + "Fang");
    EXPECT_EQ(info.back(), '\0') << "pet index";

    const int other = LogIn(server, 4, 0x44, SavedBody(714, "Ned", std::string(), 13));
    ASSERT_GE(other, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, other, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("pet none 714")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitUntil([&] { return !RecordsTo(server, 4, 4, 53).empty(); }))
        << server.OutputAndLog();
    const std::string appear = RecordsTo(server, 4, 4, 53)[0];
    ASSERT_EQ(appear.size(), 23u);
    EXPECT_EQ(appear,
              Bytes({4, 53}) + Le(petID, 4) + Le(5001, 4) + Le(id, 4) + Le(11, 4) + Le(12, 4) + Bytes({3}));
    EXPECT_TRUE(RecordsTo(server, 4, 22, 1).empty()) << "the pet list goes to its owner alone";

    const std::string saved = LogOutAndSave(server, owner, 0x33);
    const std::string head = Le(1, 4) + Le(petID, 4) + Le(id, 4) + Le(5001, 4) + Field("Fang", 24);
    EXPECT_NE(saved.find(head), std::string::npos) << "the save holds the pet";
}

// The truck link comes with the login and goes out with the logout's save: a player with a truck
// saves its record back byte for byte but for the reserved bytes (written 0); a player with only a
// horse level and no truck saves an empty list.
TEST(PlayerBelongingsScripts, TheTruckLinkGoesOutWithTheSave) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "trucklink"));
    const std::string none = Le(0, 4);
    auto lists = [&](const std::string& horseList) {
        std::string out;
        for (int i = 0; i < 6; ++i) // items to repeat events
            out += none;
        out += horseList;
        for (int i = 0; i < 7; ++i) // GM operations to formations
            out += none;
        return out;
    };
    // Player id, truck id, event id, horse LV, remain time, state, money, money type, reserved.
    auto link = [&](uint32_t id, uint32_t truckID, uint32_t remain, uint32_t state,
                    const std::string& reserved) {
        return Le(1, 4) + Le(id, 4) + Le(truckID, 4) + Le(9, 4) + Le(3, 1) + Le(remain, 4) + Le(state, 1) +
               Le(500, 4) + Le(2, 1) + reserved;
    };
    const struct {
        const char* name;
        uint32_t id;
        std::string horseList;
        std::string savedList;
        std::string read;
    } cases[] = {
        {"truck", 714, link(714, 7140, 6000, 44, Le(0, 4)), link(714, 7140, 6000, 44, Le(0, 4)),
         "truck link 714 7140 3 6000 44 500 2 9 0"},
        {"reserved bytes", 715, link(715, 7150, 0, 0, "wxyz"), link(715, 7150, 0, 0, Le(0, 4)),
         "truck link 715 7150 3 0 0 500 2 9 0"},
        {"horse only", 716, link(716, 0, 0, 0, Le(0, 4)), none, "truck link 716 0 3 0 0 500 2 9 0"},
    };
    uint32_t session = 0x50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++session;
        const std::string body = SavedBody(c.id, c.name, lists(c.horseList));
        const int pool = LogIn(server, 4, session, body);
        ASSERT_GE(pool, 0) << server.Log();
        ASSERT_TRUE(SendToPlayer(server, pool, session, kKindBalance, Bytes({5})));
        EXPECT_TRUE(server.WaitForText(c.read)) << server.OutputAndLog();
        const std::string saved = LogOutAndSave(server, pool, session);
        EXPECT_TRUE(saved == SavedBody(c.id, c.name, lists(c.savedList)))
            << "sizes " << saved.size() << " and " << body.size();
    }
}
