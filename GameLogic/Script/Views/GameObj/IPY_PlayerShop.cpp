#include "GameLogic/Script/Views/GameObj/IPY_PlayerShop.h"

#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerShop.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"

IPY_PlayerShopItem* PlayerShopItem::GetInterface() {
    return m_Interface.Get<IPY_PlayerShopItem>(
        [this](IPY_PlayerShopItem& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_PlayerShop* PlayerShop::GetInterface() {
    return m_Interface.Get<IPY_PlayerShop>([this](IPY_PlayerShop& view) { view.Bind(this, m_ScriptTarget); });
}

void IPY_PlayerShopItem::SetInstance(PlayerShopItem* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

void IPY_PlayerShop::SetInstance(PlayerShop* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// A view that names no player any more is handed on as no player: the stall refuses it with its
// warning.
void IPY_PlayerShop::AddWatchPlayer(IPY_Player* player) {
    IPY_GUARD("IPY_PlayerShop::AddWatchPlayer", m_Instance);
    IPY_GUARD("IPY_PlayerShop::AddWatchPlayer", player);
    m_Instance->AddWatchPlayer(player->GetInstance());
}

// The other player's stall is what this player's client is shown.
void IPY_Player::Sync_WatchShop(IPY_Player* other) {
    IPY_GUARD("IPY_Player::Sync_WatchShop", m_Instance);
    IPY_GUARD("IPY_Player::Sync_WatchShop", other);
    IPY_GUARD("IPY_Player::Sync_WatchShop", other->GetInstance());
    m_Instance->Sync_WatchShop(other->GetInstance());
}
