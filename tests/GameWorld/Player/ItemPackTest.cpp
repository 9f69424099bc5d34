// Items and packs: the pool hands items out and takes them back, the slots' operations keep every
// item in exactly one place with its count whole, each tells the client what changed, and indexes
// from outside are checked.
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"
#include "tests/GameWorld/Player/PlayerKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {
int U8(const std::string& p, size_t at) { return static_cast<uint8_t>(p[at]); }
int U16(const std::string& p, size_t at) { return U8(p, at) | (U8(p, at + 1) << 8); }
uint32_t U32(const std::string& p, size_t at) {
    return static_cast<uint32_t>(U16(p, at)) | (static_cast<uint32_t>(U16(p, at + 2)) << 16);
}

// One pack record read at its documented offsets, in a line a table can name.
std::string Describe(const std::string& p) {
    if (p.size() < 2)
        return "short";
    const std::string head = std::to_string(U8(p, 0)) + "/" + std::to_string(U8(p, 1));
    if (head == "7/4" && p.size() >= 65)
        return FormatText("refresh %d/%d type %u count %d%s", U8(p, 2), U8(p, 3), U32(p, 4), U16(p, 9),
                          U32(p, 21) ? (" user " + p.substr(25, U32(p, 21))).c_str() : "");
    if (head == "7/9" && p.size() == 5)
        return FormatText("clear %d/%d flag %d", U8(p, 2), U8(p, 3), U8(p, 4));
    if (head == "7/7" && p.size() == 6)
        return FormatText("count %d/%d %d", U8(p, 2), U8(p, 3), U16(p, 4));
    if (head == "7/34" && p.size() == 5)
        return FormatText("lock %d/%d %d", U8(p, 2), U8(p, 3), U8(p, 4));
    if (head == "7/17" && p.size() == 7)
        return FormatText("wipe %d %d-%d", U8(p, 2), U16(p, 3), U16(p, 5));
    if (head == "7/36" && p.size() == 5)
        return FormatText("usable %d %d", U8(p, 2), U16(p, 3));
    if (head == "7/37" && p.size() >= 5) {
        std::string line = FormatText("pack %d entries %d:", U8(p, 2), U16(p, 3));
        size_t at = 5;
        for (int i = 0; i < U16(p, 3) && at + 62 <= p.size(); ++i) {
            const uint32_t n = U32(p, at + 18);
            line += FormatText(" %d=%u*%d", U8(p, at), U32(p, at + 1), U16(p, at + 6));
            at += 62 + n;
        }
        return at == p.size() ? line : line + " (bad length)";
    }
    return head + " of " + std::to_string(p.size()) + " bytes";
}

class ItemPackTest : public ::testing::Test {
protected:
    ItemPackTest() {
        m_Player = m_Scene.Login(77, 10, 10);
        m_Items = m_Player->GetItemManager();
        m_Items->GetPack(2)->SetCount(20);
    }

    RoleItem* Slot(int pack, int index) { return m_Items->GetPack(pack)->GetAt(index); }
    // A new item of the type with that count, put in the slot without a refresh.
    SingleItem* Put(int pack, int index, int type, int count) {
        SingleItem* item = Factory().CreateItem(type);
        item->SetCount(count);
        Slot(pack, index)->AssignItem(item, false);
        return item;
    }
    ItemFactory& Factory() { return m_Scene.Items.Factory; }
    std::vector<std::string> Sent() {
        std::vector<std::string> lines;
        for (const SentEnvelope& e : m_Scene.Net.SentTo(static_cast<uint16_t>(500 + m_Player->GetIndex())))
            lines.push_back(Describe(e.Payload));
        m_Scene.Net.Sent.clear();
        return lines;
    }
    // Every held item of the player as "pack/slot=type*count", and the total count per type.
    std::vector<std::string> Contents(std::map<int, int>* totals = nullptr) {
        std::vector<std::string> out;
        for (int p = 0; p < m_Items->GetPackCount(); ++p) {
            RolePack* pack = m_Items->GetPack(p);
            for (int i = 0; i < pack->GetMaxCount(); ++i) {
                SingleItem* item = pack->GetAt(i)->GetItem();
                if (item == nullptr)
                    continue;
                // The item knows where it lies.
                EXPECT_EQ(item->GetItemPlaceType(), p);
                EXPECT_EQ(item->GetItemPlaceIndex(), i);
                EXPECT_EQ(item->GetHolder(), pack->GetAt(i));
                out.push_back(FormatText("%d/%d=%d*%d", p, i, item->GetItemTypeID(), item->GetCount()));
                if (totals)
                    (*totals)[item->GetItemTypeID()] += item->GetCount();
            }
        }
        return out;
    }

    PlayerScene m_Scene;
    Player* m_Player = nullptr;
    RoleItemManager* m_Items = nullptr;
};

TEST_F(ItemPackTest, PlayerHasTheConfiguredPacks) {
    ASSERT_EQ(m_Items->GetPackCount(), 4);
    const int slots[] = {4, 10, 20, 6};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(m_Items->GetPack(p)->GetPackType(), p);
        EXPECT_EQ(m_Items->GetPack(p)->GetMaxCount(), slots[p]);
    }
    EXPECT_EQ(m_Items->GetPack(1)->GetCount(), 0);
    m_Items->GetPack(1)->SetCount(50);
    EXPECT_EQ(m_Items->GetPack(1)->GetCount(), 10);
}

// The pool: grows by 100, hands the last returned item out first, and creates only known types.
TEST_F(ItemPackTest, FactoryPoolsItems) {
    ItemFactory& factory = Factory();
    EXPECT_EQ(factory.CreateItem(9999), nullptr);
    EXPECT_EQ(factory.GetPoolCount(), 0);
    SingleItem* first = factory.CreateItem(5001);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory.GetPoolCount(), 100);
    EXPECT_EQ(factory.GetUsedCount(), 1);
    EXPECT_FALSE(first->IsEmpty());
    EXPECT_EQ(first->GetCount(), 1);
    EXPECT_EQ(first->GetGUID().size(), 35u);
    EXPECT_EQ(first->GetCreateTime().size(), 19u);
    first->Clear();
    EXPECT_EQ(factory.GetUsedCount(), 0);
    EXPECT_EQ(factory.GetRecordCount(), 0);
    EXPECT_EQ(factory.CreateItem(5002), first);
    std::vector<SingleItem*> more;
    for (int i = 0; i < 100; ++i)
        more.push_back(factory.CreateItem(5001));
    EXPECT_EQ(factory.GetPoolCount(), 200);
    EXPECT_EQ(factory.GetUsedCount(), 101);

    // A record of an unknown type gives an empty item; bytes that hold no whole record give none.
    SingleItem* known = factory.CreateItem(5001);
    std::string record = known->GetSaveData();
    record[44] = 0x0F; // ItemTypeID 5001 -> an unknown type
    LogCapture log;
    SingleItem* unknown = factory.AddItem(Base64Encode(record));
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->IsEmpty());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "VornItemData::Assign, error ItemID = 4879"));
    const int used = factory.GetUsedCount();
    EXPECT_EQ(factory.AddItem(Base64Encode(record.substr(0, 95))), nullptr);
    EXPECT_EQ(factory.GetUsedCount(), used);
}

// Where the pool's records list and the items it handed out part: empty when every live item's record
// is in the list once, nothing else is, and each record still holds its own item's GUID.
std::string RecordsApart(const ItemFactory& factory, const std::vector<SingleItem*>& live,
                         const std::map<SingleItem*, std::string>& guids) {
    std::set<const tagRoleItem*> listed;
    for (int i = 0; i < factory.GetRecordCount(); ++i)
        listed.insert(factory.GetRecordAt(i));
    if (static_cast<int>(listed.size()) != factory.GetRecordCount() || listed.count(nullptr) != 0)
        return "a record is listed twice or a listed record is null";
    if (listed.size() != live.size())
        return FormatText("%d records for %d live items", factory.GetRecordCount(),
                          static_cast<int>(live.size()));
    for (SingleItem* item : live) {
        if (listed.count(item->GetRoleItem()) == 0)
            return "a live item's record is not listed";
        if (item->GetGUID() != guids.at(item))
            return "a live item's record lost its GUID";
    }
    return std::string();
}

// A clear takes its record out of the pool's list without looking through the others, so the list
// must stay exactly the records of the items handed out through any mix of creates and clears, the
// pool's reuse of a cleared item and clears of items that were empty, which go back as any other.
TEST(ItemFactoryRecords, StayExactlyTheLiveItemsThroughCreatesAndClears) {
    const struct {
        const char* Name;
        unsigned Seed;
        int Start;
        int CreatePercent;
        int EmptyPercent;
    } rows[] = {
        {"growing", 11, 0, 70, 0},
        {"steady, with empty items", 12, 50, 50, 10},
        {"draining a full pool", 13, 400, 25, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        KitItemEnv env;
        ItemFactory& factory = env.Factory;
        std::mt19937 random(row.Seed);
        std::vector<SingleItem*> live;
        std::map<SingleItem*, std::string> guids;
        const auto create = [&](bool empty) {
            SingleItem* item = empty ? factory.FindEmptyItem() : factory.CreateItem(5001);
            ASSERT_NE(item, nullptr);
            live.push_back(item);
            guids[item] = item->GetGUID();
        };
        for (int i = 0; i < row.Start; ++i)
            ASSERT_NO_FATAL_FAILURE(create(false));
        for (int step = 0; step < 2000; ++step) {
            if (live.empty() || static_cast<int>(random() % 100) < row.CreatePercent) {
                ASSERT_NO_FATAL_FAILURE(create(static_cast<int>(random() % 100) < row.EmptyPercent));
            } else {
                const size_t at = random() % live.size();
                SingleItem* item = live[at];
                factory.ClearItem(item);
                live[at] = live.back();
                live.pop_back();
                guids.erase(item);
            }
            const std::string apart = RecordsApart(factory, live, guids);
            ASSERT_EQ(apart, "") << "step " << step;
            ASSERT_EQ(factory.GetUsedCount(), static_cast<int>(live.size())) << "step " << step;
        }
        // Clearing the rest, the first handed out first, gives every pool entry back.
        for (SingleItem* item : live)
            factory.ClearItem(item);
        EXPECT_EQ(RecordsApart(factory, {}, guids), "");
        EXPECT_EQ(factory.GetUsedCount(), 0);
    }
}

// User attributes: odd keys hold lists, even keys one value; the text follows the CRC order.
TEST_F(ItemPackTest, UserAttributesAndTheirText) {
    SingleItem* item = Factory().CreateItem(5001);
    item->SetUserAttr(3, 5); // a list key: nothing
    EXPECT_FALSE(item->AddUserAttr(4, 5));
    item->SetUserAttr(2, 9);
    EXPECT_TRUE(item->AddUserAttr(1, 5));
    EXPECT_TRUE(item->AddUserAttr(1, 6));
    EXPECT_EQ(item->GetUserData(), "{'2':['9'],'1':['5','6']}");
    EXPECT_EQ(item->GetUserAttrCount(2), 0);
    EXPECT_EQ(item->GetUserAttrByIndex(1, 1), 6);
    EXPECT_EQ(item->GetUserAttrByIndex(1, 2), 0);
    {
        LogCapture log;
        EXPECT_FALSE(item->DelUserAttr(1, 99));
        EXPECT_TRUE(log.Has(LogLevel::Warning, "ItemAttrKeyValue::DelValue Value 99 does not exists"));
        EXPECT_FALSE(item->UpdataUserAttrByIndex(1, 2, 0));
        EXPECT_TRUE(log.Has(LogLevel::Warning, "SingleItem::UpdataUserAttrByIndex  Index = 2 no found in ElemType = 1"));
    }
    EXPECT_TRUE(item->UpdataUserAttrByIndex(1, 0, 8));
    item->ClearUserAttr(2);
    EXPECT_EQ(item->GetUserData(), "{'2':['0'],'1':['8','6']}");

    // Read back through the parse script: the same attributes and, once saved, the same text.
    const std::string text = "{'3':['10','20'],'4':['7'],'x':['y']}";
    item->SetUserData(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(item->GetUserData(), text);
    EXPECT_EQ(item->GetUserAttr(4), 7);
    EXPECT_EQ(item->GetUserAttr(0), 0);
    EXPECT_EQ(item->GetUserAttrCount(3), 2);
    EXPECT_EQ(item->GetUserAttrEntryCount(), 3);
    item->SetUserAttr(4, 8);
    // The key "x" is attribute 0, filed and written back under its number.
    EXPECT_EQ(item->GetUserData(), "{'3':['10','20'],'4':['8'],'0':['0']}");

    // Key texts that are not the key's own digits name that key: within reach of the lookups, and
    // a second text of the same key is refused, so the text written back reads back the same.
    const std::string aliases = "{'04':['5'],'4':['7'],'+3':['1'],'x':['2'],'y':['6']}";
    item->SetUserData(aliases.data(), static_cast<int>(aliases.size()));
    EXPECT_EQ(item->GetUserAttrEntryCount(), 3);
    EXPECT_EQ(item->GetUserAttr(4), 5);
    EXPECT_EQ(item->GetUserAttrCount(3), 1);
    EXPECT_EQ(item->GetUserAttr(0), 2);
    item->SetUserAttr(4, 5);
    const std::string written = item->GetUserData();
    EXPECT_EQ(written, "{'3':['1'],'4':['5'],'0':['2']}");
    item->SetUserData(written.data(), static_cast<int>(written.size()));
    item->SetUserAttr(4, 5);
    EXPECT_EQ(item->GetUserData(), written);
}

class PackOperations;

struct PackCase {
    const char* Name;
    std::function<bool(PackOperations&)> Act; // the operation's answer
    bool Answer;
    std::vector<std::string> Records;
    std::vector<std::string> Contents;
};

// Starting from slot 2/0 = 5001 x5, 2/1 = 5002 x3 and 1/4 = 5003 x1, with pack 2 usable in full.
class PackOperations : public ItemPackTest {
public:
    void Run(const PackCase& row) {
        SCOPED_TRACE(row.Name);
        m_Scene.Logout(m_Player);
        m_Player = m_Scene.Login(77, 10, 10);
        m_Items = m_Player->GetItemManager();
        m_Items->GetPack(2)->SetCount(20);
        Put(2, 0, 5001, 5);
        Put(2, 1, 5002, 3);
        Put(1, 4, 5003, 1);
        const int usedBefore = Factory().GetUsedCount();
        Sent();
        EXPECT_EQ(row.Act(*this), row.Answer);
        EXPECT_EQ(Sent(), row.Records);
        std::map<int, int> totals;
        EXPECT_EQ(Contents(&totals), row.Contents);
        // Nothing left the pool unseen: every item in use is held by a slot.
        int held = 0;
        for (const std::string& line : Contents())
            held += line.empty() ? 0 : 1;
        EXPECT_EQ(Factory().GetUsedCount(), held) << "used before " << usedBefore;
    }
    RoleItem* S(int pack, int index) { return Slot(pack, index); }
    SingleItem* I(int pack, int index) { return Slot(pack, index)->GetItem(); }
    ItemFactory& F() { return Factory(); }
    RoleItemManager* M() { return m_Items; }
};

TEST_F(PackOperations, EachKeepsItemsWholeAndTellsTheClient) {
    const std::vector<std::string> start = {"1/4=5003*1", "2/0=5001*5", "2/1=5002*3"};
    const PackCase rows[] = {
        {"put a new item with a refresh",
         [](PackOperations& t) {
             t.S(2, 5)->AssignItem(t.F().CreateItem(5002), true);
             return true;
         },
         true, {"refresh 2/5 type 5002 count 1"}, {"1/4=5003*1", "2/0=5001*5", "2/1=5002*3", "2/5=5002*1"}},
        {"take an item back to the pool", [](PackOperations& t) { return t.M()->DeleteItem(t.S(2, 1)); }, true,
         {"clear 2/1 flag 0"}, {"1/4=5003*1", "2/0=5001*5"}},
        {"take from an empty slot", [](PackOperations& t) { return t.M()->DeleteItem(t.S(2, 9)); }, false, {},
         start},
        {"move into an empty slot", [](PackOperations& t) { return t.S(2, 7)->PutIn(t.S(2, 0)); }, true,
         {"refresh 2/7 type 5001 count 5", "clear 2/0 flag 1"},
         {"1/4=5003*1", "2/1=5002*3", "2/7=5001*5"}},
        {"move into a full slot is refused", [](PackOperations& t) { return t.S(2, 1)->PutIn(t.S(2, 0)); }, false, {},
         start},
        {"move from an empty slot is refused", [](PackOperations& t) { return t.S(2, 3)->PutIn(t.S(2, 4)); }, false,
         {}, start},
        {"move across packs", [](PackOperations& t) { return t.S(1, 0)->PutIn(t.S(2, 1)); }, true,
         {"refresh 1/0 type 5002 count 3", "clear 2/1 flag 1"},
         {"1/0=5002*3", "1/4=5003*1", "2/0=5001*5"}},
        {"switch two items", [](PackOperations& t) { return t.S(2, 0)->Switch(t.S(2, 1)); }, true,
         {"refresh 2/0 type 5002 count 3", "refresh 2/1 type 5001 count 5"},
         {"1/4=5003*1", "2/0=5002*3", "2/1=5001*5"}},
        {"switch with an empty slot", [](PackOperations& t) { return t.S(2, 0)->Switch(t.S(2, 2)); }, true,
         {"clear 2/0 flag 1", "refresh 2/2 type 5001 count 5"},
         {"1/4=5003*1", "2/1=5002*3", "2/2=5001*5"}},
        {"split two off into a new item",
         [](PackOperations& t) {
             SingleItem* part = t.F().AddItem(t.S(2, 0)->GetB64ItemData());
             part->SetGUID("split-part");
             part->SetCount(2);
             t.S(2, 0)->SetCount(3);
             t.S(2, 6)->AssignItem(part, true);
             return true;
         },
         true, {"count 2/0 3", "refresh 2/6 type 5001 count 2 user {}"},
         {"1/4=5003*1", "2/0=5001*3", "2/1=5002*3", "2/6=5001*2"}},
        {"count 0 returns the item", [](PackOperations& t) { t.S(2, 1)->SetCount(0); return true; }, true,
         {"clear 2/1 flag 0"}, {"1/4=5003*1", "2/0=5001*5"}},
        {"an item put in a second slot moves there",
         [](PackOperations& t) {
             t.S(2, 9)->AssignItem(t.I(2, 0), true);
             return true;
         },
         true, {"clear 2/0 flag 1", "refresh 2/9 type 5001 count 5"},
         {"1/4=5003*1", "2/1=5002*3", "2/9=5001*5"}},
        {"an item cleared by a script leaves its slot",
         [](PackOperations& t) {
             t.I(2, 1)->SetCount(0);
             return t.S(2, 1)->IsEmpty();
         },
         true, {}, {"1/4=5003*1", "2/0=5001*5"}},
        {"pack 0 sends nothing",
         [](PackOperations& t) {
             t.S(0, 1)->AssignItem(t.F().CreateItem(5001), true);
             return true;
         },
         true, {}, {"0/1=5001*1", "1/4=5003*1", "2/0=5001*5", "2/1=5002*3"}},
        {"lock and refresh the pack",
         [](PackOperations& t) {
             t.S(2, 1)->SetIsLocked(true);
             t.M()->GetPack(2)->SetCount(1);
             t.M()->GetPack(2)->Sync_Refresh();
             t.M()->GetPack(2)->Sync_PackCanUseCount();
             return t.S(2, 1)->GetIsLocked();
         },
         true, {"lock 2/1 1", "pack 2 entries 1: 0=5001*5", "usable 2 1"}, start},
    };
    for (const PackCase& row : rows)
        Run(row);
}

// The merge the scripts make: the second stack's count goes onto the first and the second is cleared.
TEST_F(PackOperations, MergeKeepsTheTotal) {
    Run({"merge",
         [](PackOperations& t) {
             SingleItem* extra = t.F().CreateItem(5001);
             extra->SetCount(4);
             t.S(2, 3)->AssignItem(extra, false);
             t.S(2, 0)->SetCount(t.I(2, 0)->GetCount() + t.I(2, 3)->GetCount());
             return t.M()->DeleteItem(t.S(2, 3));
         },
         true, {"count 2/0 9", "clear 2/3 flag 0"}, {"1/4=5003*1", "2/0=5001*9", "2/1=5002*3"}});
}

// Indexes from scripts and records outside the packs find nothing.
TEST_F(ItemPackTest, IndexesOutsideThePacksFindNothing) {
    EXPECT_EQ(m_Items->GetPack(-1), nullptr);
    EXPECT_EQ(m_Items->GetPack(4), nullptr);
    EXPECT_EQ(m_Items->GetPack(2)->GetAt(-1), nullptr);
    EXPECT_EQ(m_Items->GetPack(2)->GetAt(20), nullptr);
    EXPECT_FALSE(Slot(2, 0)->PutIn(nullptr));
    EXPECT_FALSE(Slot(2, 0)->Switch(nullptr));
    EXPECT_FALSE(m_Items->DeleteItem(nullptr));
    LogCapture log;
    Slot(2, 0)->SetCount(4);
    EXPECT_TRUE(log.Has(LogLevel::Error, "0x0\t77\tm_Item = NULL!m_ItemPlaceType = 2, m_ItemPlaceIndex=0"));
}

TEST_F(ItemPackTest, WipeForgetsAndClearReturns) {
    SingleItem* a = Put(2, 0, 5001, 1);
    Put(2, 1, 5002, 1);
    Put(3, 2, 5003, 1);
    Sent();
    {
        LogCapture log;
        m_Items->GetPack(2)->WipePack(0, 25);
        EXPECT_TRUE(log.Has(LogLevel::Warning,
                            "Valid ItemIndex: ItemCount = 20, nItemBeginIndex = 0, nItemEndIndex = 25"));
    }
    EXPECT_EQ(Sent(), std::vector<std::string>{"wipe 2 0-25"});
    EXPECT_EQ(Contents(), std::vector<std::string>{"3/2=5003*1"});
    // Wiped items stay out of the pool for whoever holds them.
    EXPECT_EQ(Factory().GetUsedCount(), 3);
    EXPECT_EQ(a->GetHolder(), nullptr);
    m_Player->Clear();
    EXPECT_EQ(Factory().GetUsedCount(), 2);
    EXPECT_EQ(m_Items->GetPack(2)->GetCount(), 0);
}

// The three result lists: a reset state, a count that keeps or replaces the lines, and the records.
TEST_F(ItemPackTest, IdentifyManagersSendTheirLines) {
    IdentifyManager* identify = m_Player->GetIdentifyManager();
    EXPECT_EQ(identify->GetResult(), -1);
    identify->SetCount(2);
    identify->GetItem(0)->SetID(0x01020304);
    identify->GetItem(0)->SetStarLV(300);
    identify->GetItem(1)->SetCount(7);
    identify->SetResult(1);
    identify->SetCount(2);
    EXPECT_EQ(identify->GetItem(0)->GetStarLV(), 300);
    EXPECT_EQ(identify->GetItem(2), nullptr);
    Sent();
    identify->NotifyIdentifyResult();
    m_Player->GetGamblingManager()->SetCount(1);
    m_Player->GetGamblingManager()->GetItem(0)->SetCount(0x1234);
    m_Player->GetGamblingManager()->NotifyGamblingResult();
    std::vector<std::string> payloads;
    for (const SentEnvelope& e : m_Scene.Net.SentTo(static_cast<uint16_t>(500 + m_Player->GetIndex())))
        payloads.push_back(HexDump(e.Payload.data(), e.Payload.size()));
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], "08 14 FF 01 00 02 04 03 02 01 2C 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
    EXPECT_EQ(payloads[1], "08 24 FF FF 01 00 00 00 00 34 12 ");
    identify->SetCount(3);
    EXPECT_EQ(identify->GetResult(), -1);
    EXPECT_EQ(identify->GetItem(0)->GetStarLV(), 0);
}
} // namespace
