/*
 * Checks the trade and warehouse records of groups 10 and 12: fixed layouts, unsigned and signed
 * 32-bit money (00 00 00 80 read as the lowest int), and 15-byte password fields that come back as
 * 14 bytes when no zero ends them. A second test dumps the password records from raw bytes and
 * requires that none of their password bytes shows.
 */
#include "ShareDefine/ClientRecords/ClientGroup10_12.h"
#include "ShareDefine/ClientRecords/ClientGroup10_12Views.h"
#include "tests/ClientRecordGroups/PacketCase.h"

#include <gtest/gtest.h>

TEST(TradeRecords, PacketsOfTheTables) {
    // A one-byte Type and four 32-bit amounts: 2 + 1 + 16 = 19. The one-byte-short and
    // one-byte-long copies fail without a warning, and the short read leaves Gold 0.
    const std::string lock = Hex("0A 04 01 FF FF FF FF 02 00 00 00 03 00 00 00 04 00 00 00");
    RunPacketCases({
        {"trade lock", lock, 19, nullptr, READ(tagCTradeLock),
         [] {
             IPY_CTradeLock view;
             EXPECT_EQ(view.GetType(), 1);
             // FF FF FF FF read unsigned gives 4294967295.
             EXPECT_EQ(view.GetGold(), 4294967295u);
             EXPECT_EQ(view.GetGoldPaper(), 2u);
             EXPECT_EQ(view.GetSilver(), 3u);
             EXPECT_EQ(view.GetSilverPaper(), 4u);
         }},
        {"trade lock one short", lock.substr(0, 18), 0, nullptr, READ(tagCTradeLock),
         [] { EXPECT_EQ(IPY_CTradeLock().GetGold(), 0u); }},
        {"trade lock one long", lock + Hex("00"), 0, nullptr, READ(tagCTradeLock), nullptr},
        {"signed trade partner", Hex("0A 01 FF FF FF FF"), 6, nullptr, READ(tagCPlayerTradeAsk),
         [] { EXPECT_EQ(IPY_CPlayerTradeAsk().GetTagPlayerID(), -1); }},
        {"signed money", Hex("0C 04 01 00 00 00 80"), 7, nullptr, READ(tagCPutMoneyInWarehouse),
         [] { EXPECT_EQ(IPY_CPutMoneyInWarehouse().GetMoney(), -2147483647 - 1); }},
        {"warehouse passwords without zeros", Hex("0C 05") + Repeat(15, 'p') + Repeat(15, 'o'), 32, nullptr,
         READ(tagCSetWarehousePsw),
         [] {
             // Two 15-byte fields, new password first: 2 + 30 = 32.
             EXPECT_EQ(IPY_CSetWarehousePsw().GetPsw(), Repeat(14, 'p'));
             EXPECT_EQ(IPY_CSetWarehousePsw().GetOldPsw(), Repeat(14, 'o'));
         }},
        {"sent password", Hex("0C 07") + Repeat(15, 'q'), 17, nullptr, READ(tagSendWarehousePsw),
         [] { EXPECT_EQ(IPY_SendWarehousePsw().GetPsw(), Repeat(14, 'q')); }},
        {"first password", Hex("0C 08") + Repeat(15, 'r'), 17, nullptr, READ(tagCInitWarehousePsw),
         [] { EXPECT_EQ(IPY_CInitWarehousePsw().GetPsw(), Repeat(14, 'r')); }},
        {"buy warehouse", Hex("0C 10"), 2, nullptr, READ(tagCBuyWarehouse), nullptr},
        {"buy warehouse with a byte more", Hex("0C 10 00"), 0, nullptr, READ(tagCBuyWarehouse), nullptr},
        {"put into the warehouse", Hex("0C 01 05 00 03 00 0A 00"), 8, nullptr, READ(tagCPutItemInWarehouse),
         [] {
             // Three 16-bit fields: 2 + 6 = 8.
             EXPECT_EQ(IPY_CPutItemInWarehouse().GetItemIndex(), 5);
             EXPECT_EQ(IPY_CPutItemInWarehouse().GetWarehouseIndex(), 3);
             EXPECT_EQ(IPY_CPutItemInWarehouse().GetCount(), 10);
         }},
        {"take out of the warehouse", Hex("0C 02 05 00 03 00 0A 00"), 8, nullptr,
         READ(tagCGetItemInWarehouse),
         [] {
             // The same bytes as the put case, but this record reads WarehouseIndex first.
             EXPECT_EQ(IPY_CGetItemInWarehouse().GetWarehouseIndex(), 5);
             EXPECT_EQ(IPY_CGetItemInWarehouse().GetItemIndex(), 3);
             EXPECT_EQ(IPY_CGetItemInWarehouse().GetCount(), 10);
         }},
    });
}

// The warehouse passwords never reach a dump, whatever the packet's length.
TEST(TradeRecords, PasswordsAreHiddenInDumps) {
    struct Case {
        const char* Name;
        std::string Packet;
        std::string (*Dump)(const char*, int);
    };
    // The long packet is included so the hiding must also hold for bytes a read would refuse.
    const Case cases[] = {
        {"set", Hex("0C 05") + Repeat(15, 'p') + Repeat(15, 'o'), &tagCSetWarehousePsw::Dump},
        {"set, one long", Hex("0C 05") + Repeat(15, 'p') + Repeat(15, 'o') + Hex("00"),
         &tagCSetWarehousePsw::Dump},
        {"send", Hex("0C 07") + Repeat(15, 'p'), &tagSendWarehousePsw::Dump},
        {"init", Hex("0C 08") + Repeat(15, 'o'), &tagCInitWarehousePsw::Dump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Dump works straight from the bytes, with no ReadData call first.
        const std::string dump = c.Dump(c.Packet.data(), static_cast<int>(c.Packet.size()));
        EXPECT_EQ(dump.find("70"), std::string::npos) << dump; // 'p'
        EXPECT_EQ(dump.find("6F"), std::string::npos) << dump; // 'o'
        EXPECT_NE(dump.find("0C"), std::string::npos) << dump;
    }
}
