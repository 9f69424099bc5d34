#include "GameLogic/GameWorld/Item/ItemFactory.h"

#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Item/RoleItemRecord.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"
#include "ShareDefine/Utility.h"

#include <ctime>

ItemFactory::ItemFactory() { m_Pool.SetGrowStep(GrowStep); }

// Items go before their records, so no item outlives the record it points at.
ItemFactory::~ItemFactory() {
    m_Pool.Clear();
    m_Records.clear();
}

SingleItem* ItemFactory::FindEmptyItem() {
    SingleItem* item = m_Pool.Alloc();
    if (item == nullptr) {
        LogError("ItemFactory::FindEmptyItem alloc SingleItem failed!");
        return nullptr;
    }
    // Checked before a record is made for it, so a refusal leaves no record that no item owns; the
    // item goes back without its stray record, so the next hand-out does not meet it again.
    if (item->GetRoleItem() != nullptr) {
        LogError("ItemFactory::FindEmptyItem curItem->GetRoleItem() != NULL!");
        GiveBack(item);
        return nullptr;
    }
    m_Records.push_back(RecordEntry{std::make_unique<tagRoleItem>(), item});
    item->SetRoleItem(m_Records.back().Record.get(), static_cast<int>(m_Records.size()) - 1);
    if (!item->IsEmpty()) {
        LogError("ItemFactory::FindEmptyItem curItem->IsEmpty() == false!");
        item->Reset();
        GiveBack(item);
        return nullptr;
    }
    return item;
}

void ItemFactory::ClearItem(SingleItem* item) {
    if (item == nullptr)
        return;
    const bool wasEmpty = item->IsEmpty();
    item->Reset();
    // Without a record the item is free already (a second clear): queued again it would have two
    // holders. An empty item with its record (one that never got a type, or one read from a record of
    // an unknown type) was taken from the pool all the same and goes back as any other.
    if (item->GetRoleItem() == nullptr) {
        if (!wasEmpty)
            LogError("ItemFactory::ClearItem curFreeItem == NULL!");
        return;
    }
    if (!GiveBack(item))
        LogError("ItemFactory::ClearItem the record is not in this pool's list!");
}

bool ItemFactory::GiveBack(SingleItem* item) {
    tagRoleItem* record = item->GetRoleItem();
    const int slot = item->GetRecordSlot();
    item->SetRoleItem(nullptr, -1);
    m_Pool.Free(item);
    if (slot < 0 || slot >= static_cast<int>(m_Records.size()) ||
        m_Records[static_cast<size_t>(slot)].Record.get() != record)
        return false;
    // The last record fills the gap and its item learns its new position.
    RecordEntry& gap = m_Records[static_cast<size_t>(slot)];
    if (&gap != &m_Records.back()) {
        gap = std::move(m_Records.back());
        if (gap.Item != nullptr)
            gap.Item->SetRecordSlot(slot);
    }
    m_Records.pop_back();
    return true;
}

const tagRoleItem* ItemFactory::GetRecordAt(int index) const {
    return index < 0 || index >= static_cast<int>(m_Records.size())
               ? nullptr
               : m_Records[static_cast<size_t>(index)].Record.get();
}

SingleItem* ItemFactory::CreateItem(int itemTypeID) {
    if (GetItemEnv().FindItemData(itemTypeID) == nullptr)
        return nullptr;
    SingleItem* item = FindEmptyItem();
    if (item == nullptr)
        return nullptr;
    item->SetGUID(CreateGUIDString());
    item->AssignItemData(itemTypeID);
    item->SetCount(1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    item->SetCreateTime(FormatText("%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                   local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
    return item;
}

SingleItem* ItemFactory::AddItem(const std::string& text) {
    const std::string bytes = Base64Decode(text);
    return CreateItemFromRecord(bytes.data(), static_cast<int>(bytes.size()));
}

// Short input takes no item from the pool.
SingleItem* ItemFactory::CreateItemFromRecord(const char* data, int length) {
    if (tagRoleItem::MeasureLength(data, length) == 0)
        return nullptr;
    SingleItem* item = FindEmptyItem();
    if (item == nullptr)
        return nullptr;
    item->ReadData(data, length);
    return item;
}

int ItemFactory::RefreshAllItemData() {
    for (int i = 0; i < m_Pool.Count(); ++i)
        m_Pool.GetAt(i)->RefreshItemData();
    return m_Pool.Count();
}
