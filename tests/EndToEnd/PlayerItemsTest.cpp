// A player's items through the running server: the saved items land in their slots, a script moves
// one, the client is told of both slots, and the logout save carries the item in its new slot.
#include "ShareDefine/Crc32.h"
#include "ShareDefine/Utility.h"
#include "tests/EndToEnd/PlayerLoginKit.h"
#include "tests/Harness/ServerHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unistd.h>

namespace {
using namespace e2e;

void Put(std::string& bytes, size_t at, int width, uint32_t value) {
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

const std::string kUserData = "{'3':['10','20'],'4':['7']}";
} // namespace

TEST(PlayerItemsScripts, AScriptMovesAnItemAndTheLogoutSaveHasItInItsNewSlot) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "items"));
    // Slot 0 of the item pack holds herbs with user data, slot 1 a staff.
    const std::string herbs = ItemRecord(721, 3001, 2, 0, kUserData);
    const std::string staff = ItemRecord(721, 4001, 2, 1, "{}");
    const std::string body = SavedBody(721, "Ida", ListsWithItems(herbs + staff, 2));
    const int pool = LogIn(server, 4, 0x44, body);
    ASSERT_GE(pool, 0) << server.Log();
    EXPECT_NE(server.Log().find("玩家Ida (721)登录, 物品总数目 : 2"), std::string::npos) << server.Log();
    const size_t clientBefore = ReceivedOfKind(server.GameServer(), kKindClient).size();

    // An account prize of two bound staffs, then the login's "PlayerLogin" moves the herbs; the user
    // data was read by the parse script.
    ASSERT_TRUE(
        SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({14, 0xA1, 0x0F, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1})));
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("items moved True False 3001 2 7 5 1 4")) << server.OutputAndLog();
    ASSERT_TRUE(server.WaitForText("items prizes [(4001, 2, 1, 1, 'acc721')] True")) << server.OutputAndLog();
    // The pool's items and the result lists through their views.
    ASSERT_TRUE(server.WaitForText("items made True True RuntimeError True")) << server.OutputAndLog();
    std::vector<TestEnvelope> client;
    ASSERT_TRUE(server.WaitUntil([&] {
        client = ReceivedOfKind(server.GameServer(), kKindClient);
        return client.size() >= clientBefore + 3;
    })) << server.OutputAndLog();
    client.erase(client.begin(), client.begin() + static_cast<std::ptrdiff_t>(clientBefore));
    ASSERT_EQ(client.size(), 3u) << server.Log();

    // The new slot: pack 2, slot 5 and the item's values; the old slot emptied by a move (flag 1).
    std::string refresh = Bytes({7, 4, 2, 5}) + std::string(4 + 1 + 2 + 1 + 4 + 4 + 1 + 4, '\0');
    Put(refresh, 4, 4, 3001);
    Put(refresh, 9, 2, 3);
    refresh[11] = 1;
    Put(refresh, 12, 4, 900);
    Put(refresh, 16, 4, 12);
    refresh[20] = 1;
    Put(refresh, 21, 4, static_cast<uint32_t>(kUserData.size()));
    refresh += kUserData + herbs.substr(0, 40);
    EXPECT_EQ(client[0].Payload, refresh);
    EXPECT_EQ(client[1].Payload, Bytes({7, 9, 2, 0, 1}));
    EXPECT_EQ(client[0].PlayerIndex, 4);
    // Identify index -1, result 1, no continue, one line: ID 7 and zeros.
    EXPECT_EQ(client[2].Payload, Bytes({8, 20, 0xFF, 1, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A logout with save: the items come back pack by pack, slot by slot, the herbs in slot 5.
    ASSERT_TRUE(SendToPlayer(server, pool, 0x44, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::vector<TestEnvelope> saves;
    ASSERT_TRUE(server.WaitUntil([&] {
        saves.clear();
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 9 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0)
                saves.push_back(e);
        return !saves.empty();
    })) << server.OutputAndLog();
    ASSERT_EQ(saves.size(), 1u) << server.Log();
    const std::string savedBody = saves[0].Payload.substr(9);
    EXPECT_EQ(U32(saves[0].Payload, 4), Crc32Update(0, savedBody.data(), static_cast<uint32_t>(savedBody.size())));
    std::string moved = herbs;
    Put(moved, 52, 2, 5);
    const std::string expected = SavedBody(721, "Ida", ListsWithItems(staff + moved, 2));
    EXPECT_EQ(savedBody.size(), expected.size());
    EXPECT_TRUE(savedBody == expected) << "the saved body differs from the moved items";

    // The items went back to the pool with the player: the next login of the entry starts empty.
    EXPECT_EQ(LogIn(server, 5, 0x55, SavedBody(722, "Jon")), pool) << server.Log();
}

namespace {
// The body of the logout save the GameServer received for that player, once it came (empty if not).
std::string LogoutSaveOf(ServerHarness& server, uint32_t playerID) {
    std::string body;
    server.WaitUntil([&] {
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindDisconnect))
            if (e.SendFlag == 1 && e.Payload.size() > 13 && e.Payload.compare(0, 4, Bytes({0, 80, 2, 1})) == 0 &&
                U32(e.Payload, 9) == playerID) {
                body = e.Payload.substr(9);
                return true;
            }
        return false;
    });
    return body;
}

} // namespace

// An item has one holder. A player drops the herbs and the staff of its item pack: the pack lets go of
// both (its client is told) and its logout save has neither; the herbs cannot be dropped a second
// time; the staff, put back into the pack straight from the ground, survives its ground item's expiry.
// Another player picks the herbs up and saves them; a third finds no second copy to pick up.
TEST(PlayerItemsScripts, ADroppedItemLeavesThePackAndLiesOnceOnTheGround) {
    ServerHarness server;
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "drop"));
    const std::string herbs = ItemRecord(731, 3001, 2, 0, kUserData);
    const std::string staff = ItemRecord(731, 4001, 2, 1, "{}");
    const int dropper = LogIn(server, 4, 0x44, SavedBody(731, "Ann", ListsWithItems(herbs + staff, 2)));
    ASSERT_GE(dropper, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, dropper, 0x44, kKindBalance, Bytes({5})));
    ASSERT_TRUE(server.WaitForText("drop made")) << server.OutputAndLog();
    EXPECT_NE(server.Output().find("drop made 1 True True True 4001 1"), std::string::npos) << server.Output();
    EXPECT_TRUE(server.WaitForText("MapItemManager::AddDropItem the item lies as ground item 1 already"))
        << server.Log();
    // Both slots were emptied before the dropper's client.
    std::vector<std::string> cleared;
    EXPECT_TRUE(server.WaitUntil([&] {
        cleared.clear();
        for (const TestEnvelope& e : ReceivedOfKind(server.GameServer(), kKindClient))
            if (e.PlayerIndex == 4 && e.Payload.compare(0, 2, Bytes({7, 9})) == 0)
                cleared.push_back(e.Payload);
        return cleared.size() >= 2;
    }));
    EXPECT_EQ(cleared, (std::vector<std::string>{Bytes({7, 9, 2, 0, 1}), Bytes({7, 9, 2, 1, 1})}));

    // The dropper's save: the staff in slot 5, no herbs.
    ASSERT_TRUE(SendToPlayer(server, dropper, 0x44, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string staffKept = staff;
    Put(staffKept, 52, 2, 5);
    const std::string dropperSave = LogoutSaveOf(server, 731);
    EXPECT_TRUE(dropperSave == SavedBody(731, "Ann", ListsWithItems(staffKept, 1)))
        << "the dropper's save differs: " << dropperSave.size() << " bytes";

    // Another player takes the herbs; a third asks for the ground item a second drop would have made.
    const int picker = LogIn(server, 5, 0x55, SavedBody(732, "Bo"));
    const int late = LogIn(server, 6, 0x66, SavedBody(733, "Cy"));
    ASSERT_GE(picker, 0) << server.Log();
    ASSERT_GE(late, 0) << server.Log();
    ASSERT_TRUE(SendToPlayer(server, picker, 0x55, kKindClient, PickUpBytes(1)));
    ASSERT_TRUE(server.WaitForText("ground picked 732 1 3001 True 0")) << server.OutputAndLog();
    ASSERT_TRUE(SendToPlayer(server, late, 0x66, kKindClient, PickUpBytes(2)));
    ASSERT_TRUE(server.WaitForText("ground missing 733 2")) << server.OutputAndLog();

    // The picker's save holds the herbs, the record stamped with its id, in its first free slot.
    ASSERT_TRUE(SendToPlayer(server, picker, 0x55, kKindDisconnect, Bytes({3, 0x59, 0x02, 0, 0, 1})));
    std::string herbsTaken = herbs;
    Put(herbsTaken, 40, 4, 732);
    const std::string pickerSave = LogoutSaveOf(server, 732);
    EXPECT_TRUE(pickerSave == SavedBody(732, "Bo", ListsWithItems(herbsTaken, 1)))
        << "the picker's save differs: " << pickerSave.size() << " bytes";
}

namespace {
// The status block's item pool fields once they read as wanted (the last reading otherwise).
std::string PoolReads(ServerHarness& server, const std::string& wanted) {
    std::string seen;
    server.WaitUntil([&] {
        const std::map<std::string, std::string> fields = server.ReadStatus();
        seen.clear();
        for (const char* name : {"ItemPoolUsed", "ItemPoolCount", "ItemRecordCount"}) {
            const auto at = fields.find(name);
            seen += std::string(name) + "=" + (at == fields.end() ? "?" : at->second.substr(0, at->second.find(' '))) + " ";
        }
        return seen == wanted;
    });
    return seen;
}
} // namespace

// A player whose save holds an item of a type the game data lacks visits again and again; at each
// visit a script copies that record from its text (as a mail or a stall copies an item) and a record
// of no type: both copies are empty items, and their clear gives the pool entry and the record back.
// Were they kept, the pool would grow by a step every few visits and never shrink.
TEST(PlayerItemsScripts, EmptyItemsGiveTheirPoolEntryBackAtEveryVisit) {
    // A process name of its own: the status block is named after it.
    ServerHarness server{"harness", "EmptyItems" + std::to_string(getpid()) + "_1"};
    ASSERT_NO_FATAL_FAILURE(StartTakingLogins(server, "logout"));
    constexpr uint32_t kID = 751;
    const std::string lost = ItemRecord(kID, 9999, 2, 0, "{}");
    const std::string untyped = ItemRecord(kID, 0, 2, 1, "{}");
    const std::string body = SavedBody(kID, "Eve", ListsWithItems(lost, 1));
    // Sixty copies of each at a visit, each cleared once read.
    const std::string copies = "(lambda f: [(lambda a, b: (a.IsEmpty(), b.IsEmpty(), a.Clear(), b.Clear()))(f.AddItem('" +
                               Base64Encode(lost) + "'), f.AddItem('" + Base64Encode(untyped) +
                               "')) for _ in range(60)][-1])(__import__('IPY_SingleItem').IPY_ItemFactory())";
    constexpr int kVisits = 4;
    for (int visit = 1; visit <= kVisits; ++visit) {
        SCOPED_TRACE(visit);
        const uint32_t session = 0x750 + static_cast<uint32_t>(visit);
        const int pool = LogIn(server, 4, session, body);
        ASSERT_GE(pool, 0) << server.Log();
        ASSERT_TRUE(Welcome(server, pool, session)) << server.OutputAndLog();
        EXPECT_EQ(RunOnPlayer(server, pool, session, 4, static_cast<uint32_t>(visit), copies),
                  "(True, True, None, None)");
        ASSERT_TRUE(LogOut(server, pool, session));
        ASSERT_TRUE(server.WaitUntil([&] { return SavesByPlayer(server)[kID].size() == static_cast<size_t>(visit); }))
            << server.OutputAndLog();
        // The save still carries the record the map could not place.
        EXPECT_TRUE(SavesByPlayer(server)[kID].back() == body);
    }
    // One growth step served every visit, and nothing is held now that the player is gone.
    EXPECT_EQ(PoolReads(server, "ItemPoolUsed=0 ItemPoolCount=100 ItemRecordCount=0 "),
              "ItemPoolUsed=0 ItemPoolCount=100 ItemRecordCount=0 ");
}
