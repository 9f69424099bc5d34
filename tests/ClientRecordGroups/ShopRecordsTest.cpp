/*
 * Runs the shop, instance reset, gold order and price records of groups 20, 21 and 23, with most
 * of the weight on tagCBeginShop and its items. All items share one static tagCBeginShopItem and
 * one view. GetSellItemIndex loads the item at the asked index into them, so a pointer obtained
 * earlier shows whichever item was loaded last. An index outside the items actually read throws
 * Exception and logs "assert fail", even when the count byte promises more.
 */
#include "Platform/Exception.h"
#include "ShareDefine/ClientRecords/ClientGroup20_21_23.h"
#include "ShareDefine/ClientRecords/ClientGroup20_21_23Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {
// Each item is 17 bytes: a one-byte index, then four 32-bit amounts, here 3, 4294967295, 1, 0 and
// 2147483648.
const char* const kItemA = "03 FF FF FF FF 01 00 00 00 00 00 00 00 00 00 00 80";
// Index 9, then the amounts 10, 11, 12 and 13.
const char* const kItemB = "09 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00";

// A shop named "stall", level 4, selling the given items; the count says how many.
std::string Shop(int count, const std::string& items) {
    // The name is padded with zeros to its 51-byte field, so the shop header is 2 + 51 + 1 + 1 =
    // 55 bytes, and each item adds 17: 72 for one item, 89 for two.
    std::string name = "stall";
    name.resize(51, '\0');
    // The count byte is written as given, whatever items follow, so cases can promise more items
    // than they carry.
    return Hex("14 01") + name + Hex("04") + std::string(1, static_cast<char>(count)) + items;
}
int ReadShop(const std::string& p) {
    return GettagCBeginShop()->ReadData(p.data(), static_cast<int>(p.size()));
}
} // namespace

TEST(ShopRecords, PacketsOfTheTables) {
    // The 88-byte cut keeps the first item and fails with a warning; count 3 over two items keeps
    // both and fails with a warning; a cut inside the name fails without a warning. A name of 51
    // letters comes back as 50.
    RunPacketCases({
        {"shop without items", Shop(0, ""), 55, nullptr, READ(tagCBeginShop),
         [] {
             EXPECT_EQ(IPY_CBeginShop().GetShopName(), "stall");
             EXPECT_EQ(IPY_CBeginShop().GetShopLV(), 4);
             EXPECT_EQ(IPY_CBeginShop().GetSellCount(), 0);
             EXPECT_TRUE(GettagCBeginShop()->SellItemIndex.empty());
         }},
        {"two items", Shop(2, Hex(kItemA) + Hex(kItemB)), 89, nullptr, READ(tagCBeginShop),
         [] { EXPECT_EQ(GettagCBeginShop()->SellItemIndex.size(), 2u); }},
        {"two items, one byte short", Shop(2, Hex(kItemA) + Hex(kItemB)).substr(0, 88), 0, "tagCBeginShop",
         READ(tagCBeginShop), [] { EXPECT_EQ(GettagCBeginShop()->SellItemIndex.size(), 1u); }},
        {"two items, one byte more", Shop(2, Hex(kItemA) + Hex(kItemB)) + Hex("00"), 0, "tagCBeginShop",
         READ(tagCBeginShop), nullptr},
        {"three items said, two carried", Shop(3, Hex(kItemA) + Hex(kItemB)), 0, "tagCBeginShop",
         READ(tagCBeginShop), [] { EXPECT_EQ(GettagCBeginShop()->SellItemIndex.size(), 2u); }},
        {"shop name without a zero", Hex("14 01") + Repeat(51, 'n') + Hex("01 00"), 55, nullptr,
         READ(tagCBeginShop), [] { EXPECT_EQ(IPY_CBeginShop().GetShopName(), Repeat(50, 'n')); }},
        {"shop cut inside its name", Hex("14 01") + Repeat(20, 'n'), 0, nullptr, READ(tagCBeginShop),
         nullptr},
        {"reset instance", Hex("15 06 02 00 FF FF FF FF"), 8, nullptr, READ(tagCResetFB),
         [] {
             // The 16-bit item index 2 and the signed 32-bit task id -1: 2 + 2 + 4 = 8.
             EXPECT_EQ(IPY_CResetFB().GetItemIndex(), 2);
             EXPECT_EQ(IPY_CResetFB().GetTaskID(), -1);
         }},
        {"own gold orders", Hex("17 04"), 2, nullptr, READ(tagCRequestSelfBuyGoldInfo), nullptr},
        {"own gold orders with a byte more", Hex("17 04 00"), 0, nullptr, READ(tagCRequestSelfBuyGoldInfo),
         nullptr},
        {"cancel gold order", Hex("17 05"), 2, nullptr, READ(tagCCancelGoldOrder), nullptr},
        {"cancel gold order with a byte more", Hex("17 05 00"), 0, nullptr, READ(tagCCancelGoldOrder),
         nullptr},
        {"change price", std::string(Hex("14 05")) + Hex(kItemA), 19, nullptr, READ(tagCChangePrice),
         [] {
             // Reusing kItemA's 17 bytes gives 19 and the same Gold and SilverPaper values as the
             // shop item, so this record reads those fields at the same offsets.
             EXPECT_EQ(IPY_CChangePrice().GetGold(), 4294967295u);
             EXPECT_EQ(IPY_CChangePrice().GetSilverPaper(), 2147483648u);
         }},
    });
}

TEST(ShopRecords, ItemReadThroughItsView) {
    // One item: 55 + 17 = 72.
    ASSERT_EQ(ReadShop(Shop(1, Hex(kItemA))), 72);
    IPY_CBeginShopItem* item = IPY_CBeginShop().GetSellItemIndex(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemIndex(), 3);
    EXPECT_EQ(item->GetGold(), 4294967295u);
    EXPECT_EQ(item->GetGoldPaper(), 1u);
    EXPECT_EQ(item->GetSilver(), 0u);
    EXPECT_EQ(item->GetSilverPaper(), 2147483648u);
}

// One static item and one view serve every index: a view obtained earlier reads the latest item.
TEST(ShopRecords, SharedItemReReadThroughAnEarlierView) {
    ASSERT_EQ(ReadShop(Shop(2, Hex(kItemA) + Hex(kItemB))), 89);
    IPY_CBeginShop shop;
    // The view was made after the read, but it holds no copy; each Get call reads the current
    // static record.
    IPY_CBeginShopItem* first = shop.GetSellItemIndex(0);
    EXPECT_EQ(first->GetItemIndex(), 3);
    IPY_CBeginShopItem* second = shop.GetSellItemIndex(1);
    // Both calls return the same view, and the second call has reloaded it with item 9, so `first`
    // now shows kItemB's values.
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetItemIndex(), 9);
    EXPECT_EQ(first->GetGold(), 10u);
    EXPECT_EQ(first->GetSilverPaper(), 13u);
    // Unary plus promotes the byte field to int, so a failure prints a number rather than a
    // character.
    EXPECT_EQ(+GettagCBeginShopItem()->ItemIndex, 9);
    EXPECT_EQ(+GettagCBeginShopItem()->GoldPaper, 11u);
}

TEST(ShopRecords, ItemIndexOutsideWhatWasReadIsAScriptError) {
    LogCapture log;
    ASSERT_EQ(ReadShop(Shop(2, Hex(kItemA) + Hex(kItemB))), 89);
    IPY_CBeginShop shop;
    shop.GetSellItemIndex(1);
    // Index 2 is past the two items and -1 is below zero; each throw logs one line.
    EXPECT_THROW(shop.GetSellItemIndex(2), Exception);
    EXPECT_THROW(shop.GetSellItemIndex(-1), Exception);
    EXPECT_EQ(log.Count("assert fail"), 2);
    EXPECT_EQ(+GettagCBeginShopItem()->ItemIndex, 9); // the refused call leaves the item as it was

    // Counts two items, holds one: only the one that was read can be asked for.
    ASSERT_EQ(ReadShop(Shop(2, Hex(kItemA) + Hex(kItemB)).substr(0, 72 + 5)), 0);
    // 72 + 5 keeps the header, item A and five bytes of item B; the count still reads 2, and the
    // view made earlier sees this new read.
    EXPECT_EQ(shop.GetSellCount(), 2);
    EXPECT_EQ(shop.GetSellItemIndex(0)->GetItemIndex(), 3);
    EXPECT_THROW(shop.GetSellItemIndex(1), Exception);
}
