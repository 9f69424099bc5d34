// The player's stall on the clients: opening, the items, a sale, closing. The scripts run the stall
// (what is offered, who looks, who buys, what moves); these operations only tell the clients.
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"

namespace {
// One element per stall item in stall order, each number in its field's width; the record's count
// byte is set from the list (a list past 255 is cut there).
void FillShopItems(const PlayerShop& shop, tagShopItemRefresh& record) {
    for (int i = 0; i < shop.GetSellCount(); ++i) {
        const PlayerShopItem* item = shop.GetSellItemAt(i);
        tagCurShopItem element;
        element.ItemIndex = static_cast<uint8_t>(item->GetItemIndex());
        element.Gold = item->GetGold();
        element.GoldPaper = item->GetGoldPaper();
        element.Silver = item->GetSilver();
        element.SilverPaper = item->GetSilverPaper();
        record.Items.push_back(element);
    }
}

// The closing notice to every watcher that is a player, in watcher order.
void TellWatchersClosed(const PlayerShop& shop) {
    tagShopClosed closed;
    SendBurst burst;
    for (int i = 0; i < shop.GetWatchPlayersCount(); ++i) {
        Player* watcher = shop.GetWatchPlayersAt(i);
        if (watcher == nullptr || watcher->IsEmpty())
            continue;
        SendRecord(*watcher, closed, pskClient);
    }
}
} // namespace

void Player::View_StartShop() {
    tagStartShop record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SetShopName(m_PlayerShop.GetShopName());
    record.ShopLV = static_cast<uint8_t>(m_PlayerShop.GetShopLV());
    ShowToSight(*this, record);
}

void Player::View_CloseShop() {
    TellWatchersClosed(m_PlayerShop);
    tagCloseShop record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    ShowToSight(*this, record);
}

void Player::View_BuyShopItemToAllShopBuyer(int value1, int value2, int value3) {
    // The scripts call this once a sale is made, naming the buyer: seller and buyer go beside the
    // backup together, as after a trade.
    GetGameObjEnv().OnPlayersExchanged(GetID(), value1);
    tagShopItemSold sold;
    sold.Value1 = static_cast<uint32_t>(value1);
    sold.Value2 = static_cast<uint8_t>(value2);
    sold.Value3 = static_cast<uint16_t>(value3);
    {
        SendBurst burst;
        for (int i = 0; i < m_PlayerShop.GetWatchPlayersCount(); ++i)
            SendRecord(*m_PlayerShop.GetWatchPlayersAt(i), sold, pskClient);
    }
    tagShopItemSoldToBuyer toOwner;
    toOwner.Value1 = sold.Value1;
    toOwner.Value2 = sold.Value2;
    toOwner.Value3 = sold.Value3;
    SendRecord(*this, toOwner, pskClient);
}

void Player::Sync_ShopItem() {
    tagShopItemRefresh record;
    FillShopItems(m_PlayerShop, record);
    SendRecord(*this, record, pskClient);
}

void Player::Sync_WatchShop(Player* other) {
    if (other == nullptr)
        return;
    tagShopItemRefresh record;
    FillShopItems(other->GetPlayerShop(), record);
    SendRecord(*this, record, pskClient);
}

void Player::LeaveStalls() {
    // The owner's client is going with it; the watchers and those around learn the stall is gone.
    if (!IsEmpty() && m_PlayerShop.GetIsStartShop() != 0) {
        TellWatchersClosed(m_PlayerShop);
        tagCloseShop record;
        record.PlayerID = static_cast<uint32_t>(GetID());
        const char* buffer = record.GetBuffer();
        NotifyAll(reinterpret_cast<const uint8_t*>(buffer), record.GetLength(), false, 0);
    }
    m_PlayerShop.StopWatching();
    m_PlayerShop.ExpireViews();
    m_PlayerShop.Clear();
}
