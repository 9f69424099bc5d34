/*
 * Declares the script views of a player's stall and of one item offered in it. Each view holds a
 * ScriptRef to its world object, which Bind sets from the object and its script target. Each takes
 * its script methods from the stall's methods header.
 */
#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerShop_methods.h"

class IPY_Player;
class PlayerShop;
class PlayerShopItem;

// Script view of one item offered in a stall.
class IPY_PlayerShopItem : public ScriptViewBase {
public:
    IPY_PlayerShopItem() = default;
    ~IPY_PlayerShopItem() override = default;

    IPY_PlayerShopItem_METHODS;

    void Bind(PlayerShopItem* item, ScriptTarget& target) { m_Instance.Bind(item, target); }

private:
    ScriptRef<PlayerShopItem> m_Instance;
};

// Script view of a player's stall.
class IPY_PlayerShop : public ScriptViewBase {
public:
    IPY_PlayerShop() = default;
    ~IPY_PlayerShop() override = default;

    IPY_PlayerShop_METHODS;

    void Bind(PlayerShop* shop, ScriptTarget& target) { m_Instance.Bind(shop, target); }

private:
    ScriptRef<PlayerShop> m_Instance;
};
