#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"

#include <cstdint>
#include <string>
#include <vector>

class IPY_PlayerShop;
class IPY_PlayerShopItem;
class Player;

// One item offered in a stall: its index in the seller's pack and its four prices. The item itself
// stays in the pack; the scripts move it on a sale.
class PlayerShopItem {
public:
    PlayerShopItem() = default;
    ~PlayerShopItem();
    PlayerShopItem(const PlayerShopItem&) = delete;
    PlayerShopItem& operator=(const PlayerShopItem&) = delete;

    int GetItemIndex() const { return m_ItemIndex; }
    void SetItemIndex(int value) { m_ItemIndex = value; }
    // Prices are 32-bit: a negative amount set reads back as its unsigned bits.
    uint32_t GetGold() const { return m_Gold; }
    void SetGold(int value) { m_Gold = static_cast<uint32_t>(value); }
    uint32_t GetGoldPaper() const { return m_GoldPaper; }
    void SetGoldPaper(int value) { m_GoldPaper = static_cast<uint32_t>(value); }
    uint32_t GetSilver() const { return m_Silver; }
    void SetSilver(int value) { m_Silver = static_cast<uint32_t>(value); }
    uint32_t GetSilverPaper() const { return m_SilverPaper; }
    void SetSilverPaper(int value) { m_SilverPaper = static_cast<uint32_t>(value); }
    void SetPrices(uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper);

    // The view, made on the first request (defined with the view); it dies with the item.
    IPY_PlayerShopItem* GetInterface();

private:
    int32_t m_ItemIndex = 0;
    uint32_t m_Gold = 0;
    uint32_t m_GoldPaper = 0;
    uint32_t m_Silver = 0;
    uint32_t m_SilverPaper = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};

// A player's stall: its name and level, the items offered in the order added, two flags the scripts
// keep, and the players looking at it (its watchers, in ascending player id).
//
// Watchers are pooled players. Each stall also remembers the stalls its owner watches, so the two
// lists always name each other: a watcher that is cleared (logout, kick, change of map) or freed
// leaves every stall it watched, and a stall that is cleared or freed is forgotten by its watchers.
// No list ever names a player who has gone, nor the next occupant of its pool entry.
class PlayerShop {
public:
    explicit PlayerShop(Player* owner) : m_Owner(owner) {}
    ~PlayerShop();
    PlayerShop(const PlayerShop&) = delete;
    PlayerShop& operator=(const PlayerShop&) = delete;

    const std::string& GetShopName() const { return m_ShopName; }
    void SetShopName(const std::string& name) { m_ShopName = name; }
    int GetShopLV() const { return m_ShopLV; }
    void SetShopLV(int value) { m_ShopLV = value; }
    int GetIsStartShop() const { return m_IsStartShop; }
    void SetIsStartShop(int value) { m_IsStartShop = value; }
    int GetIsWatchingShop() const { return m_IsWatchingShop; }
    void SetIsWatchingShop(int value) { m_IsWatchingShop = value; }

    void AddSellItem(int itemIndex, uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper);
    int GetSellCount() const { return m_SellItems.Count(); }
    // Null outside the list.
    PlayerShopItem* GetSellItemAt(int index) const { return m_SellItems.GetAt(index); }
    // The later items move up; an index outside the list does nothing.
    void DeleteShopItem(int index) { m_SellItems.Delete(index); }

    // A missing player or one without id is refused with a warning; a watcher stays in once.
    void AddWatchPlayer(Player* player);
    // An id that is not among the watchers changes nothing.
    void DeleteWatchPlayer(int playerID);
    void ClearWatchPlayer();
    int GetWatchPlayersCount() const { return m_Watchers.Count(); }
    Player* GetWatchPlayersAt(int index) const { return m_Watchers.GetAt(index); }

    // Name empty, level 0, no items, both flags 0, no watchers (the watchers themselves keep what
    // they have). The stalls the owner watches are not touched.
    void Clear();
    // The owner leaves every stall it watches.
    void StopWatching();
    // The owner's views go stale when a pooled player is cleared for its next occupant.
    void ExpireViews() {
        m_ScriptTarget.Expire();
        m_Interface.Reset();
    }
    // The view, made on the first request (defined with the view).
    IPY_PlayerShop* GetInterface();

private:
    // Takes every entry of that player out of the watchers, leaving the player's own list alone.
    void DropWatcher(const Player* player);
    // One mention of that stall leaves the list of stalls the owner watches.
    void ForgetWatchedStall(const PlayerShop* stall);

    Player* m_Owner;
    std::string m_ShopName;
    int32_t m_ShopLV = 0;
    AList<PlayerShopItem> m_SellItems{true, 10};
    int32_t m_IsStartShop = 0;
    int32_t m_IsWatchingShop = 0;
    AIndexList<Player> m_Watchers{false};
    std::vector<PlayerShop*> m_WatchedStalls;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
