#pragma once
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"
#include "GameLogic/Script/Views/Item/IPY_MapItem_methods.h"

class IPY_SingleItem;
class MapItem;
class MapItemManager;

// Script view of one ground item. The inherited object methods reach it as a map object.
class IPY_MapItem : public IPY_GameObj {
public:
    IPY_MapItem() = default;
    ~IPY_MapItem() override = default;

    IPY_MapItem_METHODS;

    // Binding by the ground item itself: both pointers name it.
    void Bind(MapItem* item, ScriptTarget& target);

private:
    ScriptRef<MapItem> m_Instance;
};

// Script view of a copy's ground items.
class IPY_MapItemManager : public ScriptViewBase {
public:
    IPY_MapItemManager() = default;
    ~IPY_MapItemManager() override = default;

    IPY_MapItemManager_METHODS;

    void Bind(MapItemManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<MapItemManager> m_Instance;
};
