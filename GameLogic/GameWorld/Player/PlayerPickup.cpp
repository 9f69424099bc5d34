/*
 * Tells everyone in sight that the player picked up an empty map item and then lets the item act
 * on it. Notify_PickupItemResult sends the player's own client a two-value result record.
 */
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "Platform/ServerLog.h"

void Player::PickupItem(MapItem* item) {
    if (item == nullptr)
        return;
    // Only an item whose IsEmpty is true is announced and picked up. Any other item is logged
    // under the player's id and left as it is.
    if (!item->IsEmpty()) {
        LogError("Player::PickupItem player id = %d curMapItem->IsEmpty() == false!", GetID());
        return;
    }
    tagPlayerPickupItem record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.MapItemID = static_cast<uint32_t>(item->GetID());
    // The sight record goes out before DoPickup, so it carries the item's id as it stands before
    // the item acts.
    ShowToSight(*this, record);
    item->DoPickup();
}

void Player::Notify_PickupItemResult(int value1, uint8_t value2) {
    tagPickupItemResult record;
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = value2;
    SendRecord(*this, record, pskClient);
}
