#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Item/IPY_SingleItem_methods.h"

#include <string>

class IPY_VornEffect;
class SingleItem;

// Script view of one item instance of the pool.
class IPY_SingleItem : public ScriptViewBase {
public:
    IPY_SingleItem() = default;
    ~IPY_SingleItem() override = default;

    IPY_SingleItem_METHODS;

    void Bind(SingleItem* item, ScriptTarget& target) { m_Instance.Bind(item, target); }

private:
    ScriptRef<SingleItem> m_Instance;
};

// The world manager's item pool as the scripts reach it; holds nothing.
class IPY_ItemFactory {
public:
    IPY_ItemFactory_METHODS;
};
