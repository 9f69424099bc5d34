#pragma once
#include "GameLogic/GameWorld/Player/Player.h"

// One generated record on the player's link; GetBuffer sets the length fields before GetLength is
// asked.
template <class TRecord> void SendRecord(Player& player, TRecord& record, uint8_t kind) {
    const char* buffer = record.GetBuffer();
    player.PushSend(buffer, record.GetLength(), kind, 0);
}
