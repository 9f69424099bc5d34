/*
 * Keeps the ground items of one world copy in three containers. The pool owns every MapItem, the
 * free queue lists those that can be reused, and the index lists the lying ones sorted by id for
 * binary search. AddDropItem takes a free item, growing the pool when the queue is empty. It gives
 * that item the id index + 1, drops the item into it and inserts it in order. DeleteDropItem
 * clears a ground item and puts it back at the front of the queue, so the next drop reuses it
 * first.
 */
#include "GameLogic/GameWorld/Item/MapItemManager.h"

#include "GameLogic/GameWorld/Item/MapItem.h"
#include "Platform/ServerLog.h"

#include <algorithm>

namespace {
// Binary search over the index, which stays sorted because each insert goes at the position this
// returns. It returns the first item whose id is not below the wanted one, so callers still
// compare the found id.
auto ByID(std::vector<MapItem*>& index, int id) {
    return std::lower_bound(index.begin(), index.end(), id,
                            [](MapItem* item, int wanted) { return item->GetID() < wanted; });
}
} // namespace

MapItemManager::MapItemManager() = default;

MapItemManager::~MapItemManager() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
    m_Index.clear();
    m_Free.clear();
    m_Pool.clear();
}

bool MapItemManager::Grow() {
    for (int i = 0; i < GrowStep; ++i) {
        auto item = std::make_unique<MapItem>(this);
        // The index is the pool position, so with ids of index + 1 each pooled item has its own
        // id.
        item->SetIndex(static_cast<int>(m_Pool.size()));
        item->SetCurrentGameWorld(m_World);
        m_Free.push_back(item.get());
        m_Pool.push_back(std::move(item));
    }
    return true;
}

MapItem* MapItemManager::TakeFree() {
    if (m_Free.empty())
        return nullptr;
    MapItem* item = m_Free.front();
    m_Free.pop_front();
    return item;
}

MapItem* MapItemManager::AddDropItem(int x, int y, SingleItem* item, int len, const char* data) {
    if (item == nullptr)
        return nullptr;
    if (m_World == nullptr) {
        LogError("MapItemManager::AddDropItem curGameWorld == NULL");
        return nullptr;
    }
    // One item never lies twice: the first ground item keeps it, and no ground item is taken.
    if (MapItem::LiesElsewhere(item, nullptr, "MapItemManager::AddDropItem"))
        return nullptr;
    MapItem* curItem = TakeFree();
    if (curItem == nullptr) {
        Grow();
        curItem = TakeFree();
        if (curItem == nullptr) {
            LogError("MapItemManager::AddDropItem alloc mapitem failed!");
            return nullptr;
        }
    } else if (!curItem->IsEmpty()) {
        // Still in use somewhere: it stays out of the free queue.
        LogError("MapItemManager::AddDropItem curItem->IsEmpty() == false!");
        return nullptr;
    }
    // A refused drop hands the ground item back, so the pool loses nothing.
    if (!curItem->SetUserData(len, data)) {
        m_Free.push_front(curItem);
        return nullptr;
    }
    curItem->SetID(curItem->GetIndex() + 1);
    auto at = ByID(m_Index, curItem->GetID());
    // Example: the item at pool position 4 gets id 5 and, if 5 is free, is inserted before the
    // first indexed id above 5, keeping the index ascending.
    if (at != m_Index.end() && (*at)->GetID() == curItem->GetID()) {
        LogError("MapItemManager::AddDropItem duplicate mapitem id = %d", curItem->GetID());
        return nullptr;
    }
    if (!curItem->DropItem(x, y, item)) {
        // An empty item, or one lying elsewhere, lies nowhere here: no ground item is reported for it.
        // The script keeps its item.
        curItem->Clear();
        m_Free.push_front(curItem);
        return nullptr;
    }
    m_Index.insert(at, curItem);
    return curItem;
}

void MapItemManager::DeleteDropItem(int id) {
    auto at = ByID(m_Index, id);
    if (at == m_Index.end() || (*at)->GetID() != id) {
        LogError("MapItemManager::DeleteDropItem mapitem id = %d not found!", id);
        return;
    }
    MapItem* item = *at;
    // Erasing before Clear keeps lookups by this id from finding an item that is being emptied.
    // Pushing to the front makes it the next one AddDropItem takes.
    m_Index.erase(at);
    item->Clear();
    m_Free.push_front(item);
}

MapItem* MapItemManager::GetItemByID(int id) {
    auto at = ByID(m_Index, id);
    return at != m_Index.end() && (*at)->GetID() == id ? *at : nullptr;
}

MapItem* MapItemManager::GetPoolItemByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_Pool.size()))
        return nullptr;
    return m_Pool[static_cast<size_t>(index)].get();
}

MapItem* MapItemManager::GetMapItemByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_Index.size()))
        return nullptr;
    return m_Index[static_cast<size_t>(index)];
}
