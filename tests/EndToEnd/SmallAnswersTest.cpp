// Small answers of the running server that scripts, clients and other map servers rely on: the world
// view finds a copy's NPC by id, a refused change of map tells the player why, a line of another map
// server that shares the data map is asked of that server, and the appearance record lists what the
// player wears. One server serves every case.
#include "Platform/FileSystem.h"
#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/EndToEnd/SharedWorldTest.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace e2e;

constexpr uint32_t kAnnID = 1101;
constexpr uint32_t kBenID = 1102;
constexpr uint16_t kAnnIndex = 1;
constexpr uint16_t kBenIndex = 2;
constexpr uint32_t kAnnSession = 0x11;
constexpr uint32_t kBenSession = 0x22;

// A notify code (2/18): the key, then each parameter as an integer with an empty text.
std::string Notice(const std::string& key, const std::vector<uint32_t>& values = {}) {
    std::string out =
        Bytes({2, 18, static_cast<int>(key.size())}) + key + Bytes({static_cast<int>(values.size())});
    for (uint32_t v : values)
        out += Le(v, 4) + Bytes({0});
    return out;
}

// The balance side's change-of-map answer refusing with that reason.
std::string Refusal(int reason, uint32_t mapID, const std::string& text) {
    return Bytes({6, reason}) + Le(mapID, 4) + Le(5, 4) + Le(6, 4) +
           Bytes({0, 0, 0, static_cast<int>(text.size())}) + text;
}

// The client records of Cmd/SubCmd that went to the player at that GameServer index.
std::vector<std::string> ClientRecords(ServerHarness& server, uint16_t index, uint8_t cmd, uint8_t subCmd) {
    std::vector<std::string> found;
    for (const TestEnvelope& e : StartingWith(server, kKindClient, Bytes({cmd, subCmd})))
        if (e.PlayerIndex == index)
            found.push_back(e.Payload);
    return found;
}

// A saved player whose ExAttr15 names the three extra shown equipment slots.
std::string WithShownSlots(std::string body, uint32_t exAttr15) {
    tagDBPlayer record;
    EXPECT_EQ(record.ReadData(body.data(), kRecordLength), kRecordLength);
    record.ExAttr15 = exAttr15;
    body.replace(0, kRecordLength, std::string(record.GetBuffer(), kRecordLength));
    return body;
}

// The server of every case: data map 1001 is served by map 1002 too (its two copies after map 1001's
// three), target maps 2002 (a daily entry period with a second time) and 2005 (no period) are
// described, and two players stand side by side: Ann, with a staff in equipment slot 0, herbs in
// slot 2 and ExAttr15 naming slots 2, 0 and 0, and Ben. Each login's script looks up the copy's
// NPCs, asks for three lines of data map 1001 and holds its player still.
struct AnswersWorld {
    ServerHarness Server;
    int Ann = -1;
    bool Ready = false;

    void Start() {
        std::string mapList;
        std::string mapInfo;
        ASSERT_TRUE(ReadWholeFile(Server.Folder() + "/Map/MapID.txt", mapList));
        ASSERT_TRUE(ReadWholeFile(Server.Folder() + "/Map/MapInfo.txt", mapInfo));
        Server.Write("Map/MapID.txt", mapList +
                                          "SampleMap_2\t1002\t1001\tSample Vale\tsamplemap\t2\t2\t11\t0\t0\t4"
                                          "\t1002\t0\t0\t0\t0\t0\n");
        const std::string rest = "\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n";
        Server.Write("Map/MapInfo.txt", mapInfo + "2002\t0\t0\t0\t0\t1\t1\t8\t30\t2\t14\t45" + rest +
                                            "2005\t0\t0\t0\t0\t0\t1\t8\t30\t2\t14\t45" + rest);
        ASSERT_NO_FATAL_FAILURE(StartTakingLogins(Server, "answers sight"));

        const std::string worn = ItemRecord(kAnnID, 4001, 1, 0, "{}") + ItemRecord(kAnnID, 3001, 1, 2, "{}");
        Ann = LogIn(Server, kAnnIndex, kAnnSession,
                    WithShownSlots(SavedBody(kAnnID, "Ann", ListsWithItems(worn, 2)), 2));
        const int ben = LogIn(Server, kBenIndex, kBenSession, SavedBody(kBenID, "Ben", std::string(), 12));
        ASSERT_GE(Ann, 0) << Server.Log();
        ASSERT_GE(ben, 0) << Server.Log();
        ASSERT_TRUE(SendToPlayer(Server, Ann, kAnnSession, kKindBalance, Bytes({5})));
        ASSERT_TRUE(Server.WaitForText("answers asked 1101")) << Server.OutputAndLog();
        ASSERT_TRUE(SendToPlayer(Server, ben, kBenSession, kKindBalance, Bytes({5})));
        ASSERT_TRUE(Server.WaitForText("answers asked 1102")) << Server.OutputAndLog();
        Ready = true;
    }
};

class SmallAnswers : public SharedWorldTest<AnswersWorld> {};

} // namespace

// The sample map's three wolves are found by id as objects of type 2; an id of no NPC finds none.
TEST_F(SmallAnswers, TheWorldViewFindsTheCopysNPCsByTheirIds) {
    const std::string out = Server().Output();
    EXPECT_NE(out.find("answers getobj 1101 1:1/2 2:2/2 3:3/2 True"), std::string::npos) << out;
}

// Each refusal reaches Ann's client as its notice; on this ordinary map she may move again after it.
// A target without an entry period is only logged, and Ann stays held.
TEST_F(SmallAnswers, ARefusedChangeOfMapTellsThePlayerWhy) {
    const struct {
        const char* Name;
        int Reason;
        uint32_t MapID;
        std::string Text;
        std::string Notice; // empty: none
        const char* Released;
    } rows[] = {
        {"full", 2, 1001, "", Notice("CJ_DT_LoadMost"), "True"},
        {"the target's entry period", 5, 2002, "",
         Notice("EnterMap_Lost_Day|EnterMap_Lost_Day01", {8, 30, 14, 45}), "True"},
        {"a target without a period", 5, 2005, "", "", "False"},
        {"the answer's own text", 9, 1001, "Gate_Shut", Notice("Gate_Shut"), "True"},
    };
    const std::string refused = "answers refused 1101 ";
    const size_t noticesBefore = ClientRecords(Server(), kAnnIndex, 2, 18).size();
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const size_t before = CountText(Server().Output(), refused);
        ASSERT_TRUE(SendToPlayer(Server(), s_World->Ann, kAnnSession, kKindBalance,
                                 Refusal(row.Reason, row.MapID, row.Text)));
        ASSERT_TRUE(Server().WaitForCount(refused, before + 1)) << Server().OutputAndLog();
        const std::string out = Server().Output();
        const size_t at = out.rfind(refused) + refused.size();
        EXPECT_EQ(out.substr(at, out.find('\n', at) - at), row.Released);
        if (row.Notice.empty())
            continue;
        // Envelopes keep their order on the link: once this notice is in, every earlier one is.
        expected.push_back(row.Notice);
        ASSERT_TRUE(Server().WaitUntil([&] {
            return ClientRecords(Server(), kAnnIndex, 2, 18).size() >= noticesBefore + expected.size();
        })) << Server().OutputAndLog();
    }
    std::vector<std::string> notices = ClientRecords(Server(), kAnnIndex, 2, 18);
    notices.erase(notices.begin(), notices.begin() + static_cast<std::ptrdiff_t>(noticesBefore));
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(CountText(Server().Log(), "Player::Notify_TargetMapServerCanotEnter mapid = 2005 Period == 0!"),
              1u);
}

// Data map 1001's copies run over map 1001's three and then map 1002's two: entry 1 is map 1001's
// copy 1, entries 3 and 4 are map 1002's copies 0 and 1, and the request names map 1002 for them.
TEST_F(SmallAnswers, ALineOfAnotherMapServerOfTheDataMapIsAskedOfThatServer) {
    const struct {
        uint32_t Target;
        uint8_t Copy;
    } rows[] = {{1001, 1}, {1002, 0}, {1002, 1}};
    std::vector<TestEnvelope> requests;
    ASSERT_TRUE(Server().WaitUntil([&] {
        requests.clear();
        for (const TestEnvelope& e : StartingWith(Server(), kKindBalance, Bytes({12})))
            if (e.PlayerIndex == kAnnIndex)
                requests.push_back(e);
        return requests.size() >= 3;
    })) << Server().OutputAndLog();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string& p = requests[i].Payload;
        ASSERT_EQ(p.size(), 34u);
        EXPECT_EQ(U32(p, 1), 1001u); // the map asked for
        EXPECT_EQ(U32(p, 5), rows[i].Target);
        EXPECT_EQ(static_cast<uint8_t>(p[18]), rows[i].Copy);
    }
    EXPECT_EQ(Server().Log().find("Player::ResetWorldPosReq fbID"), std::string::npos) << Server().Log();
}

// Ben's client is shown Ann with what she wears: the staff of slot 0 and the herbs of slot 2, then
// the slots ExAttr15 names, 2, 0 and 0.
TEST_F(SmallAnswers, TheAppearanceRecordListsTheShownEquipment) {
    tagAreaPlayerAppearEx appear;
    ASSERT_TRUE(Server().WaitUntil([&] {
        for (const std::string& r : ClientRecords(Server(), kBenIndex, 4, 52))
            if (appear.ReadData(r.data(), static_cast<int>(r.size())) == static_cast<int>(r.size()) &&
                appear.PlayerID == kAnnID)
                return true;
        return false;
    })) << Server().OutputAndLog();
    std::vector<uint32_t> shown;
    for (const tagEquipInfo& equip : appear.Equips)
        shown.push_back(equip.ItemTypeID);
    EXPECT_EQ(shown, (std::vector<uint32_t>{4001, 3001, 3001, 4001, 4001}));
    EXPECT_EQ(appear.BuffCount, 0);
}
