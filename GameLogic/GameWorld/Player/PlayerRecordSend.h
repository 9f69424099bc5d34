#pragma once
#include "GameLogic/GameWorld/Player/Player.h"
#include "ShareDefine/Records/PlayerServer.h"

// One generated record on the player's link; GetBuffer sets the length fields before GetLength is
// asked.
template <class TRecord> void SendRecord(Player& player, TRecord& record, uint8_t kind) {
    const char* buffer = record.GetBuffer();
    player.PushSend(buffer, record.GetLength(), kind, 0);
}

// The same for a record that moves value to or from another server (Player::PushKeptSend).
template <class TRecord> void SendKeptRecord(Player& player, TRecord& record, uint8_t kind) {
    const char* buffer = record.GetBuffer();
    player.PushKeptSend(buffer, record.GetLength(), kind);
}

// What everyone around sees of the player, the player included.
template <class TRecord> void ShowToSight(Player& player, TRecord& record) {
    const char* buffer = record.GetBuffer();
    player.NotifyAll(reinterpret_cast<const uint8_t*>(buffer), record.GetLength(), true, 0);
}

// The value record that keeps the DataServer's copy of a player value current.
inline void SendDataServerValue(Player& player, int type, uint32_t value) {
    tagDServerValueType record;
    record.Type = static_cast<uint8_t>(type);
    record.Value = static_cast<int32_t>(value);
    SendRecord(player, record, pskBalanceServer);
}
