/*
 * Turns script-driven NPC interaction into outgoing records: dialogue with answers, shop lists
 * built from a script list or from the game-data shop table, shop results, battle views and
 * mission publishing. Most methods fill one record, narrowing their int arguments to the record's
 * field widths, and send it on the client link. View_PlayerBattle goes instead to everyone in
 * sight, and GameServer_MissionPub goes to the game server. BeginEvent holds the player still for
 * an event, and WaitEvent keeps a mission ID and an opaque node on the player until the next call
 * replaces them.
 */
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Item/SellItemList.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/Player/NotifyCodeList.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/Interfaces/IGameTables.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstddef>

// Shown to every player in sight, not only this one; Value2 and Value3 keep only their low byte,
// so 300 arrives as 44.
void Player::View_PlayerBattle(int value1, int value2, int value3) {
    tagPlayerBattle record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = static_cast<uint32_t>(value1);
    record.Value2 = static_cast<uint8_t>(value2);
    record.Value3 = static_cast<uint8_t>(value3);
    ShowToSight(*this, record);
}

// Movement is stopped in every case, but only with setEventAction is the action switched to
// paEvent and movement locked; a caller passing false leaves the player free to walk away.
void Player::BeginEvent(bool setEventAction) {
    OnStopMove();
    if (!setEventAction)
        return;
    ChangeAction(GameDefine::paEvent);
    SetCanMove(false);
}

void Player::BeginSpecialEvent(int value) {
    tagBeginSpecialEvent record;
    record.Value = static_cast<uint8_t>(value);
    SendRecord(*this, record, pskClient);
}

void Player::Talk(uint8_t talkType, int value, const std::string& text, const std::string& msg,
                  const std::vector<std::string>& answers, const IPY_NotifyCodeList& pars) {
    tagEventTalk record;
    record.TalkType = talkType;
    record.Value = static_cast<uint32_t>(value);
    record.Msg.SetMsg(msg);
    pars.AssignData(record.Pars);
    // Only an NPC of the player's own copy names itself; any other target, or none, is 0.
    if (GameObj* target = GetActionObj()) {
        IWorldCopy* world = GetCurrentGameWorld();
        NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
        GameNPC* npc = npcs ? npcs->FindNPCByID(target->GetID()) : nullptr;
        // The pointer comparison rejects an NPC that the manager finds under the target's ID but
        // that is a different object from the action target.
        if (npc != nullptr && static_cast<GameObj*>(npc) == target)
            record.NPCID = static_cast<uint32_t>(npc->GetNPCID());
    }
    record.SetText(text);
    // Each answer becomes its own message entry, in the order given, so the client sees exactly as
    // many choices as the vector holds.
    record.Answers.resize(answers.size());
    for (size_t i = 0; i < answers.size(); ++i)
        record.Answers[i].SetMsg(answers[i]);
    SendRecord(*this, record, pskClient);
}

void Player::BeginShop(const SellItemList& list) {
    tagShopItem record;
    // Only First and Second of each entry are sent, narrowed to 16 bits; the record's other item
    // fields are not set here.
    record.Items.resize(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const SellItem* entry = list.GetAt(i);
        record.Items[static_cast<size_t>(i)].Value2 = static_cast<uint16_t>(entry->First);
        record.Items[static_cast<size_t>(i)].Value3 = static_cast<uint16_t>(entry->Second);
    }
    SendRecord(*this, record, pskClient);
}

void Player::BeginShopEx(int npcID) {
    IGameData* data = GetActorGameData();
    int count = 0;
    if (data != nullptr) {
        data->SelectShop(static_cast<uint32_t>(npcID));
        count = data->GetSelectedShopItemCount();
    }
    // With no game data, or an NPC whose shop has no items, the method logs a warning and sends
    // nothing, so the client receives no shop list at all.
    if (count == 0) {
        LogWarning("Can't find ShopItem NPCID %d", npcID);
        return;
    }
    tagShopItem record;
    // The list is reserved rather than resized because a null item at an index is skipped; the
    // list sent can therefore be shorter than count.
    record.Items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IPY_VornShopItem* item = data->GetSelectedShopItemAt(i);
        if (item == nullptr)
            continue;
        tagSingleShopItem& entry = record.Items.emplace_back();
        entry.Value1 = item->GetValue1();
        entry.Value2 = item->GetValue2();
        entry.Value3 = item->GetValue3();
        entry.Value4 = item->GetValue4();
        entry.Value5 = item->GetValue5();
        entry.Value6 = item->GetValue6();
        entry.Value7 = item->GetValue7();
        entry.Value8 = item->GetValue8();
        entry.Value9 = item->GetValue9();
        entry.Value10 = item->GetValue10();
        entry.Value11 = item->GetValue11();
        entry.Value12 = item->GetValue12();
        entry.Value13 = item->GetValue13();
        // A null Value14 text is sent as an empty string.
        entry.SetValue14(item->GetValue14() ? item->GetValue14() : "");
        entry.Value15 = item->GetValue15();
        entry.Value16 = item->GetValue16();
        entry.Value17 = item->GetValue17();
        entry.Value18 = item->GetValue18();
        entry.Value19 = item->GetValue19();
        entry.Value20 = item->GetValue20();
        entry.Value21 = item->GetValue21();
        entry.Value22 = item->GetValue22();
    }
    SendRecord(*this, record, pskClient);
}

void Player::ShopResult(int value, int result) {
    tagShopResult record;
    record.Value1 = static_cast<uint16_t>(value);
    record.Value2 = static_cast<uint8_t>(result);
    SendRecord(*this, record, pskClient);
}

// Any earlier wait is replaced. The node is moved in, so the caller's std::any is left valid but
// unspecified.
void Player::WaitEvent(int missionID, std::any node) {
    m_CurMissionID = missionID;
    m_WaitEventNode = std::move(node);
}

// The mission data arrives already packed and is pushed to the client as raw bytes with no record
// around it; Sync_PlayerMissionDesc works the same way.
void Player::Sync_PlayerMission(const std::string& packed) {
    PushSend(packed.data(), static_cast<int>(packed.size()), pskClient, 0);
}

void Player::Sync_PlayerMissionDesc(const std::string& packed) {
    PushSend(packed.data(), static_cast<int>(packed.size()), pskClient, 0);
}

void Player::GameServer_MissionPub(int missionID, int pubType, int pubID) {
    tagGMissionPub record;
    record.MissionID = static_cast<uint32_t>(missionID);
    record.PubType = static_cast<uint8_t>(pubType);
    record.PubID = static_cast<uint32_t>(pubID);
    SendRecord(*this, record, pskGameServer);
}

void Player::Sync_ClearMissionDict(int value) {
    tagClearMissionDict record;
    record.Value = static_cast<uint32_t>(value);
    SendRecord(*this, record, pskClient);
}
