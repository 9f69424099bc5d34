/*
 * An item lying on a map tile, seen by its watching players, holding one pooled item through a
 * two-way link: this entry points at the item and the item names it as its ground holder. Dropping
 * takes the item out of its pack slot, links it and places it; Clear and the destructor tell
 * watchers, unlink and clear the item; Disappear removes the entry through its manager.
 */
#include "GameLogic/GameWorld/Item/MapItem.h"

#include "GameLogic/GameWorld/Item/ItemEnv.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/Clock.h"
#include "Platform/ServerLog.h"

#include <cstring>

namespace {
// A dropped item leaves its pack: the slot empties and its owner's client is told, as for a move.
void LeaveSlot(SingleItem* item) {
    // Only an item sitting in a pack slot has a holder to release.
    if (RoleItem* slot = item->GetHolder()) {
        slot->Release();
        slot->SyncSlot(1);
    }
}
} // namespace

MapItem::MapItem(MapItemManager* manager) : m_Manager(manager) { SetViewKind(1); }

MapItem::~MapItem() {
    // Each watcher drops the item from its sight by UID before it leaves the map.
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->DropFromSight(GetUID());
    m_ItemInterface.Reset();
    GameObj::LeaveMap();
    // The pool owns the item; it goes back unless the pool is gone already.
    if (SingleItem* item = m_Item; item != nullptr && GetItemEnv().GetItemFactory() != nullptr) {
        // The link is undone first, so the item no longer names this entry when it is cleared.
        Hold(nullptr);
        item->Clear();
    }
}

void MapItem::Hold(SingleItem* item) {
    // Holding the same item again changes nothing.
    if (m_Item == item)
        return;
    // The old item's back link is undone only when it still names this entry, so a link to another
    // entry stays.
    if (m_Item != nullptr && m_Item->GetGroundHolder() == this)
        m_Item->SetGroundHolder(nullptr);
    m_Item = item;
    if (m_Item != nullptr)
        m_Item->SetGroundHolder(this);
}

bool MapItem::LiesElsewhere(SingleItem* item, const MapItem* here, const char* caller) {
    MapItem* lying = item ? item->GetGroundHolder() : nullptr;
    // True only when another entry holds the item; none or this one lets the caller go on.
    if (lying == nullptr || lying == here)
        return false;
    LogError("%s the item lies as ground item %d already", caller, lying->GetID());
    return true;
}

bool MapItem::SetDropItem(SingleItem* item) {
    // Null or the item already held skips the checks; null just unlinks the current item.
    if (item != nullptr && item != m_Item) {
        if (LiesElsewhere(item, this, "MapItem::SetDropItem"))
            return false;
        // A pool entry that lies on no tile would hold the item where no pickup, save or expiry
        // reaches it: the item stays where it is.
        if (m_PosX < 0) {
            LogError("MapItem::SetDropItem the ground item %d lies nowhere", GetID());
            return false;
        }
        // The pack slot is left only after both checks pass, so a refused drop leaves the pack as
        // it was.
        LeaveSlot(item);
    }
    Hold(item);
    return true;
}

int MapItem::GetGameObjType() { return gotItem; }

std::string MapItem::GetName() {
    if (m_Item == nullptr)
        return std::string();
    if (m_Item->IsEmpty()) {
        LogError("MapItem::GetName m_SingleItem->IsEmpty()");
        return std::string();
    }
    return m_Item->GetName();
}

// A cleared pool entry (ID 0) counts as empty even if an item were linked.
bool MapItem::IsEmpty() { return m_Item == nullptr || m_Item->IsEmpty() || GetID() == 0; }

// The flag and the last argument are not used; each watcher that WatcherReceives accepts gets the
// bytes.
void MapItem::NotifyAll(const uint8_t* data, int length, bool, int) {
    SendBurst burst;
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i); WatcherReceives(watcher))
            watcher->SendToClient(data, static_cast<uint32_t>(length));
}

void MapItem::GetDropInfo(MapItemDropInfo& out) {
    out.Dropping = m_Dropping;
    // ID and position are cut to 16 bits, so a position of -1 would go out as 65535.
    out.ItemID = static_cast<uint16_t>(GetID());
    out.ItemTypeID = m_Item ? static_cast<uint32_t>(m_Item->GetItemTypeID()) : 0;
    out.PosX = static_cast<uint16_t>(m_PosX);
    out.PosY = static_cast<uint16_t>(m_PosY);
    out.OwnerType = m_OwnerType;
    out.OwnerID = static_cast<uint32_t>(m_OwnerID);
    out.RemainTick = static_cast<uint32_t>(GetRemainTick(timeGetTime()));
    out.DropObjID = static_cast<uint32_t>(m_ByObjID);
    out.DropTick = m_DropTick;
    out.UserData = m_UserData;
}

bool MapItem::DropItem(int x, int y, SingleItem* item) {
    SetVisible(1);
    if (item == nullptr || item->IsEmpty()) {
        LogError("MapItem::DropItem m_SingleItem->IsEmpty()");
        return false;
    }
    if (LiesElsewhere(item, this, "MapItem::DropItem"))
        return false;
    LeaveSlot(item);
    Hold(item);
    // The drop time is taken before placing, so the remaining protection counts from this call.
    m_DropTick = timeGetTime();
    SetPos(x, y);
    // Players that see it already learn that it has just fallen.
    m_Dropping = 1;
    for (int i = GetWatcherCount() - 1; i >= 0; --i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->RefreshView();
    m_Dropping = 0;
    return true;
}

void MapItem::SetPos(int x, int y) {
    IWorldCopy* world = GetCurrentGameWorld();
    CGameMap* map = world ? world->GetGameMap() : nullptr;
    if (map == nullptr) {
        LogError("MapItem::SetPos curGameWorld == NULL");
        return;
    }
    if (m_PosX == 0 || m_PosY == 0) {
        LogError("MapItem::SetPos m_PosX = %d, m_PosY = %d", m_PosX, m_PosY);
        return;
    }
    // The map gets the old tile and the new one before the fields change.
    map->MoveObj(this, m_PosX, m_PosY, x, y);
    m_PosX = x;
    m_PosY = y;
}

void MapItem::Disappear() {
    // Without a manager nothing is removed.
    if (m_Manager != nullptr)
        m_Manager->DeleteDropItem(GetID());
}

void MapItem::DoPickup() {
    // A pickup expects the item to have been taken out of this entry first; otherwise it logs and
    // the entry stays.
    if (m_Item != nullptr) {
        LogError("MapItem::DoPickup m_SingleItem != NULL");
        return;
    }
    Disappear();
}

int MapItem::GetRemainTick(uint32_t now) const {
    const int protect = m_Manager ? m_Manager->GetProtectTime() : 0;
    // The millisecond clock wraps: the time passed is the signed difference.
    const int64_t remain = static_cast<int64_t>(protect) - static_cast<int32_t>(now - m_DropTick);
    return remain < 0 ? 0 : static_cast<int>(remain);
}

bool MapItem::SetUserData(int len, const char* data) {
    // Length 0 clears the data even when the pointer is null.
    if (len == 0) {
        m_UserData.clear();
        return true;
    }
    // Longer than MaxUserDataLen, negative or with no data it logs and keeps the old data.
    if (len < 0 || len > MaxUserDataLen || data == nullptr) {
        LogError("MapItem::SetUserData Len %d", len);
        return false;
    }
    m_UserData.assign(data, static_cast<size_t>(len));
    return true;
}

void MapItem::Clear() {
    m_Dropping = 0;
    // The entry turns invisible before the refreshes, so each watcher's refresh sees it gone.
    SetVisible(0);
    // Each viewer's own refresh tells its client the item is gone.
    for (int i = GetWatcherCount() - 1; i >= 0; --i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->RefreshView();
    // The watcher list is emptied only after every watcher has refreshed.
    GetWatchers().Clear();
    m_OwnerID = 0;
    m_OwnerType = 0;
    m_ItemInterface.Reset();
    GameObj::Clear();
    m_PosX = m_PosY = -1;
    m_DropTick = 0;
    m_UserData.clear();
    // The item is kept aside, unlinked, then cleared, so its link to this entry is gone when it
    // clears.
    SingleItem* item = m_Item;
    Hold(nullptr);
    if (item != nullptr)
        item->Clear();
}
