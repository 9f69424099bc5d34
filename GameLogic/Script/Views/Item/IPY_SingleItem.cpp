/*
 * Connects pooled items to their script views and gives scripts the item pool. IPY_SingleItem
 * forwards to its item after a guard; IPY_ItemFactory holds nothing and reaches the pool through
 * the world manager on each call, turning each new item into its view or None.
 */
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"

#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"

#include <cstring>

IPY_SingleItem* SingleItem::GetInterface() {
    return m_Interface.Get<IPY_SingleItem>([this](IPY_SingleItem& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_SingleItem::SetInstance(SingleItem* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }

SingleItem* IPY_SingleItem::GetInstance() { return m_Instance.Get(); }

// An argument view without an item (or none at all) changes nothing.
void IPY_SingleItem::Assign(IPY_SingleItem* item) {
    IPY_GUARD("IPY_SingleItem::Assign", m_Instance);
    SingleItem* other = item ? item->GetInstance() : nullptr;
    if (other == nullptr)
        return;
    m_Instance->Assign(other);
}

int IPY_SingleItem::GetGameWorldItemType() {
    IPY_GUARD("IPY_SingleItem::GetGameWorldItemType", m_Instance);
    // As with a pack slot, the guard makes a view whose item is gone fail rather than report the
    // constant.
    return GameDefine::gwitSingleItem;
}

// The length is cut to the text's own, so it never reaches past what the script gave.
void IPY_SingleItem::SetUserData(const char* data, int length) {
    IPY_GUARD("IPY_SingleItem::SetUserData", m_Instance);
    // None counts as zero bytes available.
    const int available = data ? static_cast<int>(std::strlen(data)) : 0;
    // Example: data "abc" with length 10 passes 3; with length 2 passes 2.
    m_Instance->SetUserData(data, length < available ? length : available);
}

IPY_SingleItem* IPY_ItemFactory::CreateItem(int itemTypeID) {
    SingleItem* item = GetGameWorldManager()->GetItemFactory()->CreateItem(itemTypeID);
    // A type the pool cannot make answers None.
    return item ? item->GetInterface() : nullptr;
}

IPY_SingleItem* IPY_ItemFactory::AddItem(const char* text) {
    // None text is passed as an empty string, so the pool never receives a null pointer.
    SingleItem* item = GetGameWorldManager()->GetItemFactory()->AddItem(text ? text : "");
    return item ? item->GetInterface() : nullptr;
}
