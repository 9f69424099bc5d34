/*
 * Connects ground items and the ground-item manager to their script views. An IPY_MapItem holds
 * two refs to the same MapItem, its own typed one and the base one it inherits as a game object;
 * Bind and SetInstance both fill both, so the item's own methods and the inherited object methods
 * see one item. The drop, user-data and add methods turn item views into world items, check the
 * length asked against the bytes the script passed, then forward.
 */
#include "GameLogic/Script/Views/Item/IPY_MapItem.h"

#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"
#include "Platform/ServerLog.h"

IPY_MapItem* MapItem::GetInterface() {
    return m_ItemInterface.Get<IPY_MapItem>(
        [this](IPY_MapItem& view) { view.Bind(this, GetScriptTarget()); });
}

IPY_MapItemManager* MapItemManager::GetInterface() {
    return m_Interface.Get<IPY_MapItemManager>(
        [this](IPY_MapItemManager& view) { view.Bind(this, m_ScriptTarget); });
}

namespace {
// A missing view gives null; otherwise the item the view holds.
SingleItem* ItemOf(IPY_SingleItem* view) { return view ? view->GetInstance() : nullptr; }

// A length past the bytes given would read past them: such data is refused as an invalid length.
bool LengthFits(int length, DWORD dataLength) {
    // Example: length 8 with 10 bytes given passes; length 12 with 10 bytes logs the length and
    // fails.
    if (length < 0 || static_cast<DWORD>(length) <= dataLength)
        return true;
    LogError("MapItem::SetUserData Len %d", length);
    return false;
}
} // namespace

void IPY_MapItem::Bind(MapItem* item, ScriptTarget& target) {
    m_Instance.Bind(item, target);
    // BindObj gives the inherited game-object side the same item and target.
    BindObj(item, target);
}

void IPY_MapItem::SetInstance(MapItem* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
    // Both refs are rebound together, so the inherited methods never point at a different object
    // than the item's own.
    m_BaseInstance.BindHandle(handle, anchor);
}

MapItem* IPY_MapItem::GetInstance() { return m_Instance.Get(); }

// An item taken away is not cleared; one given leaves its pack slot, one lying elsewhere is refused.
void IPY_MapItem::SetDropItem(IPY_SingleItem* item) {
    IPY_GUARD("IPY_MapItem::SetDropItem", m_Instance);
    m_Instance->SetDropItem(ItemOf(item));
}

bool IPY_MapItem::SetUserData(int length, const char* data, DWORD dataLength) {
    IPY_GUARD("IPY_MapItem::SetUserData", m_Instance);
    // The check comes before the forward, so the item is handed the data only after the length has
    // passed.
    if (!LengthFits(length, dataLength))
        return false;
    return m_Instance->SetUserData(length, data);
}

void IPY_MapItemManager::SetInstance(MapItemManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

IPY_MapItem* IPY_MapItemManager::AddDropItem(int x, int y, IPY_SingleItem* item, int length, const char* data,
                                             DWORD dataLength) {
    IPY_GUARD("IPY_MapItemManager::AddDropItem", m_Instance);
    SingleItem* dropped = ItemOf(item);
    // With no item there is nothing to drop: the manager is not asked.
    if (dropped == nullptr)
        return nullptr;
    if (!LengthFits(length, dataLength))
        return nullptr;
    MapItem* mapItem = m_Instance->AddDropItem(x, y, dropped, length, data);
    // A failed drop answers None to the script.
    return mapItem ? mapItem->GetInterface() : nullptr;
}

void IPY_Player::PickupItem(IPY_MapItem* item) {
    IPY_GUARD("IPY_Player::PickupItem", m_Instance);
    // A None map item reaches the player as a null pointer; what follows is the player's to
    // handle.
    m_Instance->PickupItem(item ? item->GetInstance() : nullptr);
}
