/*
 * Fills and reads one NPC type's drop table. Item templates are kept per drop type together with
 * their type IDs, so ReRefreshItemData can look every one up again after a reload. Rate-drop
 * entries are owned one by one on the heap, and Clear zeroes only the show ticks and flags.
 */
#include "GameLogic/GameWorld/NPC/NPCDrop.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"

NPCDrop::~NPCDrop() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void NPCDrop::SetItemDropTypeCount(int count) {
    // Appends count empty lists to any already there, each with room for 10 entries; two calls
    // with 3 give six drop types.
    for (int i = 0; i < count; ++i) {
        m_Lists.emplace_back();
        m_Lists.back().reserve(10);
    }
}

void NPCDrop::AddDropItem(int type, IPY_VornItem* item) {
    // A type outside 0..count-1 is ignored without a log; a null item is logged and not stored.
    if (type < 0 || type >= GetItemDropTypeCount())
        return;
    if (item == nullptr) {
        LogError("NPCDrop::AddDropItem type = %d, curItem == NULL", type);
        return;
    }
    // The type ID is kept beside the pointer so the pointer can be rebuilt from it.
    m_Lists[static_cast<size_t>(type)].push_back({static_cast<uint32_t>(item->GetItemTypeID()), item});
}

int NPCDrop::GetDropItemCountByType(int type) const {
    if (type < 0 || type >= GetItemDropTypeCount())
        return 0;
    return static_cast<int>(m_Lists[static_cast<size_t>(type)].size());
}

IPY_VornItem* NPCDrop::GetDropItemByIndex(int type, int index) const {
    // A bad type makes the count 0, so every index fails and nullptr comes back.
    if (index < 0 || index >= GetDropItemCountByType(type))
        return nullptr;
    return m_Lists[static_cast<size_t>(type)][static_cast<size_t>(index)].Item;
}

void NPCDrop::ReRefreshItemData() {
    IGameData* data = GetActorGameData();
    for (auto& list : m_Lists)
        for (Entry& entry : list) {
            // Without game data every pointer becomes null and each entry is logged; the entries
            // and their type IDs stay.
            entry.Item = data ? data->GetItemByTypeID(entry.ItemTypeID) : nullptr;
            if (entry.Item == nullptr)
                LogError("NPCDrop::ReRefreshItemData, Can't Find Item, ItemTypeID = %d",
                         static_cast<int>(entry.ItemTypeID));
        }
}

void NPCDrop::AddDropByRateItem(int itemID, int dropProperty, int dropTime) {
    // Heap entries keep the pointers from DropByRateItemByIndex valid while the vector grows.
    m_RateDrops.push_back(std::make_unique<DropItemProperty>(itemID, dropProperty, dropTime));
}

DropItemProperty* NPCDrop::DropByRateItemByIndex(int index) const {
    if (index < 0 || index >= DropByRateItemCount())
        return nullptr;
    return m_RateDrops[static_cast<size_t>(index)].get();
}

void NPCDrop::Clear() {
#define NPC_DROP_ZERO(name)                                                                                  \
    m_##name##ShowTick = 0;                                                                                  \
    m_Is##name##Show = 0;
    // Expands to two zeroing assignments for each name in NPC_DROP_SHOWS.
    NPC_DROP_SHOWS(NPC_DROP_ZERO)
#undef NPC_DROP_ZERO
}
