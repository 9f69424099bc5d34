/*
 * Connects pack-related world objects (the pack manager, packs, slots, compensations and identify
 * lists) to their script views; each object's GetInterface hands out its view bound to itself and
 * its script target. Operations that take a second slot guard both views before forwarding, so the
 * world code receives two live slots or the call stops at a guard. IPY_SellItemList differs: it
 * owns its SellItemList by value and gives out its address, so the list lives exactly as long as
 * the script's object.
 */
#include "GameLogic/Script/Views/Item/IPY_RoleItem.h"

#include "GameLogic/GameWorld/Item/Expiation.h"
#include "GameLogic/GameWorld/Item/IdentifyManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem.h"

IPY_RoleItemManager* RoleItemManager::GetInterface() {
    return m_Interface.Get<IPY_RoleItemManager>([this](IPY_RoleItemManager& v) { v.Bind(this, m_ScriptTarget); });
}

IPY_RolePack* RolePack::GetInterface() {
    return m_Interface.Get<IPY_RolePack>([this](IPY_RolePack& v) { v.Bind(this, m_ScriptTarget); });
}

IPY_RoleItem* RoleItem::GetInterface() {
    return m_Interface.Get<IPY_RoleItem>([this](IPY_RoleItem& v) { v.Bind(this, m_ScriptTarget); });
}

IPY_IdentifyManager* IdentifyManager::GetInterface() {
    return m_Interface.Get<IPY_IdentifyManager>([this](IPY_IdentifyManager& v) { v.Bind(this, m_ScriptTarget); });
}

IPY_IdentifyItem* IdentifyItem::GetInterface() {
    return m_Interface.Get<IPY_IdentifyItem>([this](IPY_IdentifyItem& v) { v.Bind(this, m_ScriptTarget); });
}

void IPY_RoleItemManager::SetInstance(RoleItemManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

bool IPY_RoleItemManager::DeleteItem(IPY_RoleItem* other) {
    IPY_GUARD("IPY_RoleItemManager::DeleteItem", m_Instance);
    // IPY_CHECK stops on a None argument; the second guard then stops when that view's slot is
    // gone, so DeleteItem is only reached with both slots present.
    IPY_CHECK(other);
    IPY_GUARD("IPY_RoleItemManager::DeleteItem", other->GetInstance());
    return m_Instance->DeleteItem(other->GetInstance());
}

void IPY_RolePack::SetInstance(RolePack* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }

RoleItem* IPY_RoleItem::GetInstance() { return m_Instance.Get(); }

void IPY_RoleItem::SetInstance(RoleItem* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }

bool IPY_RoleItem::PutIn(IPY_RoleItem* other) {
    IPY_GUARD("IPY_RoleItem::PutIn", m_Instance);
    // The same two-step check as DeleteItem: this slot first, then the other view, then the other
    // slot.
    IPY_CHECK(other);
    IPY_GUARD("IPY_RoleItem::PutIn", other->GetInstance());
    return m_Instance->PutIn(other->GetInstance());
}

bool IPY_RoleItem::Switch(IPY_RoleItem* other) {
    IPY_GUARD("IPY_RoleItem::Switch", m_Instance);
    IPY_CHECK(other);
    // Switch is forwarded only after this slot, the other view and the other slot have each passed
    // their check.
    IPY_GUARD("IPY_RoleItem::Switch", other->GetInstance());
    return m_Instance->Switch(other->GetInstance());
}

// None, or a view that shows no item, does nothing.
void IPY_RoleItem::AssignItem(IPY_SingleItem* item, bool sync) {
    IPY_GUARD("IPY_RoleItem::AssignItem", m_Instance);
    SingleItem* held = item ? item->GetInstance() : nullptr;
    if (held == nullptr)
        return;
    m_Instance->AssignItem(held, sync);
}

int IPY_RoleItem::GetGameWorldItemType() {
    // The guard runs although the answer is a constant, so a view whose slot is gone fails instead
    // of reporting a type.
    IPY_GUARD("IPY_RoleItem::GetGameWorldItemType", m_Instance);
    return GameDefine::gwitRoleItem;
}

IPY_Expiation* Expiation::GetInterface() {
    return m_Interface.Get<IPY_Expiation>([this](IPY_Expiation& v) { v.Bind(this, m_ScriptTarget); });
}

void IPY_Expiation::SetInstance(Expiation* handle, ScriptAnchor* anchor) { m_Instance.BindHandle(handle, anchor); }

void IPY_IdentifyManager::SetInstance(IdentifyManager* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_IdentifyItem::SetInstance(IdentifyItem* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// The pointer is into this view's own member, so it is valid only while the view lives.
SellItemList* IPY_SellItemList::GetInstance() { return &m_List; }

// No check here: the pair goes straight to the owned list.
void IPY_SellItemList::AddItem(int first, int second) { m_List.AddItem(first, second); }
