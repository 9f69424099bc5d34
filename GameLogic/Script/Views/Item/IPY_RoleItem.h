#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Item/IPY_RoleItem_methods.h"

#include "GameLogic/GameWorld/Item/SellItemList.h"

#include <string>

class Expiation;
class IPY_VornEffect;
class IdentifyItem;
class IdentifyManager;
class IPY_IdentifyItem;
class IPY_RoleItem;
class IPY_RolePack;
class IPY_SingleItem;
class RoleItem;
class RoleItemManager;
class RolePack;

// Script view of a player's packs.
class IPY_RoleItemManager : public ScriptViewBase {
public:
    IPY_RoleItemManager_METHODS;
    void Bind(RoleItemManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<RoleItemManager> m_Instance;
};

// Script view of one pack.
class IPY_RolePack : public ScriptViewBase {
public:
    IPY_RolePack_METHODS;
    void Bind(RolePack* pack, ScriptTarget& target) { m_Instance.Bind(pack, target); }

private:
    ScriptRef<RolePack> m_Instance;
};

// Script view of one slot of a pack.
class IPY_RoleItem : public ScriptViewBase {
public:
    IPY_RoleItem_METHODS;
    void Bind(RoleItem* slot, ScriptTarget& target) { m_Instance.Bind(slot, target); }

private:
    ScriptRef<RoleItem> m_Instance;
};

// Script view of one compensation of the player's account.
class IPY_Expiation : public ScriptViewBase {
public:
    IPY_Expiation_METHODS;
    void Bind(Expiation* expiation, ScriptTarget& target) { m_Instance.Bind(expiation, target); }

private:
    ScriptRef<Expiation> m_Instance;
};

// Script view of the result lines of one kind of action.
class IPY_IdentifyManager : public ScriptViewBase {
public:
    IPY_IdentifyManager_METHODS;
    void Bind(IdentifyManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<IdentifyManager> m_Instance;
};

// Script view of one result line.
class IPY_IdentifyItem : public ScriptViewBase {
public:
    IPY_IdentifyItem_METHODS;
    void Bind(IdentifyItem* item, ScriptTarget& target) { m_Instance.Bind(item, target); }

private:
    ScriptRef<IdentifyItem> m_Instance;
};

// A shop's goods pairs, made and owned by the script that opens the shop.
class IPY_SellItemList {
public:
    IPY_SellItemList_METHODS;
    const SellItemList& GetList() const { return m_List; }

private:
    SellItemList m_List;
};
