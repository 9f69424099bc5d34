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
    m_Records.Clear();
}

SingleItem* ItemFactory::FindEmptyItem() {
    SingleItem* item = m_Pool.Alloc();
    if (item == nullptr) {
        LogError("ItemFactory::FindEmptyItem alloc SingleItem failed!");
        return nullptr;
    }
    auto* record = new tagRoleItem();
    m_Records.Add(record);
    if (item->GetRoleItem() != nullptr) {
        LogError("ItemFactory::FindEmptyItem curItem->GetRoleItem() != NULL!");
        return nullptr;
    }
    item->SetRoleItem(record);
    if (!item->IsEmpty()) {
        LogError("ItemFactory::FindEmptyItem curItem->IsEmpty() == false!");
        return nullptr;
    }
    return item;
}

void ItemFactory::ClearItem(SingleItem* item) {
    if (item == nullptr)
        return;
    const bool wasEmpty = item->IsEmpty();
    item->Reset();
    if (wasEmpty)
        return;
    tagRoleItem* record = item->GetRoleItem();
    if (record == nullptr) {
        LogError("ItemFactory::ClearItem curFreeItem == NULL!");
        return;
    }
    item->SetRoleItem(nullptr);
    m_Pool.Free(item);
    for (int i = 0; i < m_Records.Count(); ++i) {
        if (m_Records.GetAt(i) == record) {
            m_Records.Delete(i);
            break;
        }
    }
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
