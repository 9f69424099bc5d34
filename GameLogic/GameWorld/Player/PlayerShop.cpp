/*
 * Keeps a stall's offered items and the two-way link with its watchers: each player in m_Watchers
 * has this stall in its own shop's m_WatchedStalls, and every change to a watcher updates both
 * lists. StopWatching works from the other side, taking the owner out of the stalls it watches.
 */
#include "GameLogic/GameWorld/Player/PlayerShop.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "Platform/ServerLog.h"

#include <algorithm>

PlayerShopItem::~PlayerShopItem() {
    m_ScriptTarget.Expire();
    m_Interface.Reset();
}

void PlayerShopItem::SetPrices(uint32_t gold, uint32_t goldPaper, uint32_t silver, uint32_t silverPaper) {
    m_Gold = gold;
    m_GoldPaper = goldPaper;
    m_Silver = silver;
    m_SilverPaper = silverPaper;
}

// Watchers forget this stall first, then the owner leaves the stalls it watches, and only then do
// the views expire.
PlayerShop::~PlayerShop() {
    ClearWatchPlayer();
    StopWatching();
    ExpireViews();
}

void PlayerShop::AddSellItem(int itemIndex, uint32_t gold, uint32_t goldPaper, uint32_t silver,
                             uint32_t silverPaper) {
    auto* item = new PlayerShopItem();
    item->SetItemIndex(itemIndex);
    item->SetPrices(gold, goldPaper, silver, silverPaper);
    m_SellItems.Add(item);
}

void PlayerShop::AddWatchPlayer(Player* player) {
    if (player == nullptr) {
        LogWarning("PlayerShop::AddWatchPlayer player == NULL!");
        return;
    }
    if (player->GetID() == 0) {
        LogWarning("PlayerShop::AddWatchPlayer player->GetID() == 0!");
        return;
    }
    // Only an id that AddEx accepted is mirrored in the watcher's list, so a repeated add leaves
    // one entry on each side.
    if (m_Watchers.AddEx(static_cast<uint32_t>(player->GetID()), player))
        player->GetPlayerShop().m_WatchedStalls.push_back(this);
}

void PlayerShop::DeleteWatchPlayer(int playerID) {
    const int position = m_Watchers.IndexOf(static_cast<uint32_t>(playerID));
    // An id that is not a watcher yields no watcher here, so neither list changes.
    Player* watcher = m_Watchers.GetAt(position);
    if (watcher == nullptr)
        return;
    m_Watchers.DeleteByIndex(position);
    watcher->GetPlayerShop().ForgetWatchedStall(this);
}

void PlayerShop::ClearWatchPlayer() {
    for (int i = 0; i < m_Watchers.Count(); ++i)
        m_Watchers.GetAt(i)->GetPlayerShop().ForgetWatchedStall(this);
    m_Watchers.Clear();
}

void PlayerShop::Clear() {
    m_ShopName.clear();
    m_ShopLV = 0;
    m_SellItems.Clear();
    m_IsStartShop = 0;
    m_IsWatchingShop = 0;
    ClearWatchPlayer();
}

void PlayerShop::StopWatching() {
    std::vector<PlayerShop*> stalls;
    // Swapping empties the owner's list at once, since DropWatcher leaves that list alone.
    stalls.swap(m_WatchedStalls);
    for (PlayerShop* stall : stalls)
        stall->DropWatcher(m_Owner);
}

void PlayerShop::DropWatcher(const Player* player) {
    // Walking from the end keeps the indexes still to visit valid after a deletion.
    for (int i = m_Watchers.Count() - 1; i >= 0; --i)
        if (m_Watchers.GetAt(i) == player)
            m_Watchers.DeleteByIndex(i);
}

void PlayerShop::ForgetWatchedStall(const PlayerShop* stall) {
    const auto it = std::find(m_WatchedStalls.begin(), m_WatchedStalls.end(), stall);
    if (it != m_WatchedStalls.end())
        m_WatchedStalls.erase(it);
}
