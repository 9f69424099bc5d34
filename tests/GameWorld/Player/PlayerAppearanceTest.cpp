// The appearance record other players' clients get: the shown equipment comes from the equipment
// pack's nine body slots and the three slots ExAttr15 names, and a player without an equipment pack
// answers nothing.
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {
// The item types the record lists, read as a client reads the record.
std::vector<uint32_t> ShownEquips(Player* player) {
    std::string bytes;
    player->GetAreaInfoData(bytes);
    tagAreaPlayerAppearEx record;
    EXPECT_EQ(record.ReadData(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    EXPECT_EQ(record.PlayerID, static_cast<uint32_t>(player->GetID()));
    std::vector<uint32_t> types;
    for (const tagEquipInfo& equip : record.Equips)
        types.push_back(equip.ItemTypeID);
    EXPECT_EQ(record.EquipCount, types.size());
    return types;
}
} // namespace

TEST(PlayerAppearance, ListsTheItemsOfTheShownEquipmentSlotsInOrder) {
    const struct {
        const char* Name;
        std::map<int, int> Slots; // equipment slot -> item type
        uint32_t ExAttr15;
        std::vector<uint32_t> Shown;
    } rows[] = {
        {"nothing worn", {}, 0, {}},
        // With ExAttr15 0 the three chosen slots are slot 0, three times.
        {"body slots, then slot 0 thrice",
         {{0, 5001}, {3, 5002}, {8, 5003}},
         0,
         {5001, 5002, 5003, 5001, 5001, 5001}},
        {"slot 9 named once", {{0, 5001}, {9, 5002}}, 9, {5001, 5002, 5001, 5001}},
        {"three digits a slot", {{1, 5001}, {2, 5002}, {9, 5003}}, 9002001, {5001, 5002, 5001, 5002, 5003}},
        {"a slot past the pack shows nothing", {{4, 5003}}, 4000999, {5003, 5003}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        PlayerScene scene;
        Player* player = scene.Login(77, 10, 10);
        RolePack* equips = player->GetItemManager()->GetPack(1);
        ASSERT_NE(equips, nullptr);
        for (const auto& [slot, type] : row.Slots)
            equips->GetAt(slot)->AssignItem(scene.Items.Factory.CreateItem(type), false);
        player->GetDBPlayer()->ExAttr15 = row.ExAttr15;
        EXPECT_EQ(ShownEquips(player), row.Shown);
    }
}

TEST(PlayerAppearance, APlayerWithoutAnEquipmentPackAnswersNothing) {
    PlayerScene scene;
    scene.Items.Settings["PackTypeCnt"] = 1;
    Player* player = scene.Login(77, 10, 10);
    ASSERT_EQ(player->GetItemManager()->GetPackCount(), 1);
    LogCapture log;
    std::string bytes = "stale";
    player->GetAreaInfoData(bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(log.Count("77 Player::GetAreaInfoData, rolePackCount = 1"), 1);
}
