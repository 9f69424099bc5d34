/*
 * Moves the player between actions, shows each change to those in sight, and sends the few account
 * and status records this part owes the DataServer, GameServer and client. ChangeAction is the one
 * place where the action, the previous action and the action's start tick change. Leaving a
 * prepare bar shows its end and clears the prepare state, and leaving a game event shows event 0.
 * Every call, even one with the current action, queues the script's action-change event. Death,
 * rebirth, sitting, standing and most attack views go through ChangeAction. The action object is
 * held as a pointer beside the id it had, so GetActionObj can drop it once its pooled object is
 * emptied or reused.
 */
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Actor/ActorShowRecords.h"

#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/ScriptEntry/GameScriptEntry.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/ScriptBase/Constants/GameDefineConstants.h"
#include "GameLogic/ScriptBase/Constants/ServerDefineConstants.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/DataServerRecords.h"
#include "ShareDefine/Records/Outgoing/GameServerPlayerRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstddef>

namespace {
// An inner DataServer record travels behind its type byte and length in the string carrier.
template <class TRecord> void SendInStringCarrier(Player& player, TRecord& inner, int type) {
    // The inner record's own bytes, GetLength of them, become the carrier's text. A std::string
    // built with an explicit length keeps any zero bytes inside the record.
    const char* bytes = inner.GetBuffer();
    tagBDStringTypeSend carrier;
    // The carrier's Type tells the DataServer which inner record rides in the text.
    carrier.Type = static_cast<uint8_t>(type);
    carrier.SetData(std::string(bytes, static_cast<size_t>(inner.GetLength())));
    SendRecord(player, carrier, pskBalanceServer);
}
} // namespace

void Player::ChangeAction(int action) {
    // Only a real change moves the previous action and closes the old one. Calling with the
    // current action still restamps the tick and queues the script event below.
    if (action != m_Action) {
        m_PrevAction = m_Action;
        // Sync_PrepareEnd reads m_PrepareState, so the end is shown with the old state before the
        // state is cleared.
        if (m_Action == GameDefine::paPreparing) {
            Sync_PrepareEnd();
            m_PrepareState = 0;
        } else if (m_Action == GameDefine::paGameEvent) {
            View_StartGameEvent(0);
        }
    }
    IGameObjEnv& env = GetGameObjEnv();
    m_Action = action;
    // The tick the new action began.
    m_ActionTick = env.GetTick();
    env.QueuePlayerEvent(GetIndex(), GameScriptEvent::PlayerChangeAction);
    // Back to no action: the move type returns to 0, and a player who was held in place may move
    // again.
    if (action == GameDefine::paNull) {
        SetCurMoveType(0);
        if (!GetCanMove())
            SetCanMove(true);
    }
}

void Player::SetPrepareState(int state) {
    // ChangeAction runs first and so sees the old action. If the player was already preparing, no
    // end is shown and nothing is cleared, and the new state is simply stored after it.
    ChangeAction(GameDefine::paPreparing);
    m_PrepareState = state;
}

void Player::Sync_PrepareBegin() {
    tagPrepareBegin record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.PrepareState = static_cast<uint8_t>(m_PrepareState);
    record.PrepareTime = static_cast<uint32_t>(m_PrepareTime);
    record.PrepareID = static_cast<uint32_t>(m_PrepareID);
    ShowToSight(*this, record);
}

void Player::Sync_PrepareEnd() {
    tagPrepareEnd record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.PrepareState = static_cast<uint8_t>(m_PrepareState);
    ShowToSight(*this, record);
}

void Player::View_StartGameEvent(uint8_t gameEvent) {
    tagStartGameEvent record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.EventType = gameEvent;
    ShowToSight(*this, record);
}

void Player::SetDead(int value, uint8_t kind) {
    // Without a record nothing is done, not even the change to the death action.
    if (m_DBPlayer == nullptr)
        return;
    // The target and the hurt list are dropped before HP and HPEx go to zero.
    m_ActionObj = nullptr;
    m_ActionObjID = 0;
    GetPlayerHurtList()->Clear();
    m_DBPlayer->HP = 0;
    m_DBPlayer->HPEx = 0;
    tagPlayerDead record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Value1 = static_cast<uint32_t>(value);
    record.Value2 = kind;
    ShowToSight(*this, record);
    // The death record reaches sight before the action becomes paDie and the action-change event
    // is queued.
    ChangeAction(GameDefine::paDie);
}

void Player::Reborn(uint8_t rebornType) {
    // Clearing the action first also frees movement. The record then carries the current position,
    // cut to 16 bits on each axis.
    ChangeAction(GameDefine::paNull);
    tagPlayerReborn record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.Type = rebornType;
    record.PosX = static_cast<uint16_t>(GetPosX());
    record.PosY = static_cast<uint16_t>(GetPosY());
    ShowToSight(*this, record);
}

void Player::Sit() {
    tagPlayerSit record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    // Sit and Stand share tagPlayerSit: State 0 sits and State 1 stands.
    record.State = 0;
    ShowToSight(*this, record);
    ChangeAction(GameDefine::paSit);
}

void Player::Stand() {
    tagPlayerSit record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.State = 1;
    ShowToSight(*this, record);
    ChangeAction(GameDefine::paNull);
}

void Player::SendToBServerServerInitOK() {
    ObjLogWarning(GetIndex(), GetID(), "%d 给服务器回发, 玩家在所有服务器中初始化成功", GetID());
    tagMBServerInitOK record;
    record.Type = static_cast<uint8_t>(ServerDefine::mgServerInitOK);
    SendRecord(*this, record, pskBalanceServer);
}

// No field is set before the send.
void Player::GameServer_LineState() {
    tagGLineState record;
    SendRecord(*this, record, pskGameServer);
}

void Player::Sync_ShowFbBillboard() {
    tagShowFbBillboard record;
    SendRecord(*this, record, pskClient);
}

void Player::Interface_SaveCard(uint8_t cardType, const std::string& text1, const std::string& text2) {
    tagISaveCard record;
    record.CardType = cardType;
    record.SetAccID(GetAccID());
    record.SetCardNo(text1);
    record.SetCardPass(text2);
    // The card record does not go on its own; it travels inside the string carrier under
    // mgSaveCard.
    SendInStringCarrier(*this, record, ServerDefine::mgSaveCard);
}

void Player::Interface_GoldRec(uint32_t value1, uint32_t value2, const std::string& text, uint32_t value3,
                               uint32_t value4) {
    tagIGoldRec record;
    record.SetAccID(GetAccID());
    record.Value1 = value1;
    record.Value2 = value2;
    record.SetText(text);
    record.Value3 = value3;
    record.Value4 = value4;
    record.Gold = GetGold();
    // Both amounts answer 0 without a record: Gold through its getter, GoldPaper here.
    record.GoldPaper = m_DBPlayer ? m_DBPlayer->GoldPaper : 0;
    SendInStringCarrier(*this, record, ServerDefine::mgGoldRec);
}

void Player::RealTimeBackupSinglePlayerLogic(const std::string& fileName) {
    GetPlayerLoginHost().RealTimeBackupSinglePlayer(fileName, GetID());
}

void Player::SetActionObj(GameObj* obj) {
    m_ActionObj = obj;
    // The id is kept so that GetActionObj can tell a reused object from the one that was set.
    m_ActionObjID = obj != nullptr ? obj->GetID() : 0;
}

void Player::ExitEvent() {
    // The event state is cleared even when a prepare bar keeps the current action.
    m_EventState = 0;
    // A prepare bar runs on: its own end changes the action.
    if (m_Action != GameDefine::paPreparing) {
        ChangeAction(GameDefine::paNull);
        SetActionObj(nullptr);
    }
    // The wait, XML and quest nodes and the mission id are released whatever the action was.
    m_WaitEventNode.reset();
    m_CurrentXMLNode.reset();
    m_CurrentQuestNode.reset();
    m_CurMissionID = 0;
}

GameObj* Player::GetActionObj() {
    if (m_ActionObj == nullptr)
        return nullptr;
    // Objects come from pools that outlive their players: an emptied or reused one names nobody.
    if (m_ActionObj->IsEmpty() || m_ActionObj->GetID() != m_ActionObjID) {
        m_ActionObj = nullptr;
        m_ActionObjID = 0;
        return nullptr;
    }
    // A player target is found again by id in the current world copy rather than taken from the
    // pointer. The lookup gives null if that copy no longer holds the player or what it holds is
    // not a Player.
    if (m_ActionObj->GetGameObjType() != PlayerDefine::gotPlayer)
        return m_ActionObj;
    return GetActionPlayer();
}

Player* Player::GetActionPlayer() {
    // An id of 0 means no target.
    if (m_ActionObjID == 0)
        return nullptr;
    IWorldCopy* copy = GameObj::GetCurrentGameWorld();
    return copy != nullptr ? dynamic_cast<Player*>(copy->FindPlayerInCopyByID(m_ActionObjID)) : nullptr;
}

namespace {
// An attack shown to those in sight: the attack and battle ticks start now and the player takes the
// attack action.
void StartAttack(Player& player) {
    // One tick starts both the attack and the battle period.
    const uint32_t tick = GetGameObjEnv().GetTick();
    player.SetAttackTick(tick);
    player.SetLastBattleTick(tick);
    player.ChangeAction(GameDefine::paAttack);
}
} // namespace

void Player::BaseAttack(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    StartAttack(*this);
    tagObjBaseAttack record = BaseAttackRecord(*this, a1, a2, a3, a4, a5, a6, a7, a8);
    ShowToSight(*this, record);
}

void Player::View_UseSkill(int skillID) {
    // Only the attack tick is restamped: the battle tick and the action stay as they were.
    m_AttackTick = GetGameObjEnv().GetTick();
    tagUseSkill record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.SkillID = static_cast<uint16_t>(skillID);
    ShowToSight(*this, record);
}

void Player::View_UseSkillPos(int skillID, int value, int x, int y,
                              const std::vector<tagSkillPosHurtObj>& hurts) {
    StartAttack(*this);
    tagUseSkillPos record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.ObjType = static_cast<uint8_t>(GetGameObjType());
    record.Value = static_cast<uint8_t>(value);
    record.SkillID = static_cast<uint16_t>(skillID);
    record.PosX = static_cast<uint16_t>(x);
    record.PosY = static_cast<uint16_t>(y);
    AssignHurtList(record.HurtList, hurts);
    ShowToSight(*this, record);
}

void Player::View_UseSkillAttack(int skillID, int value, int targetID, int targetType,
                                 const std::vector<tagSkillPosHurtObj>& hurts) {
    StartAttack(*this);
    tagUseSkillAttack record = UseSkillAttackRecord(*this, skillID, value, targetID, targetType, hurts);
    ShowToSight(*this, record);
}

void Player::View_FaBaoUseSkillAttack(int value1, int value2, const std::vector<tagFaBaoSkillHurtObj>& hurts) {
    tagFaBaoUseSkillAttack record;
    record.PlayerID = static_cast<uint32_t>(GetID());
    record.ObjType = static_cast<uint8_t>(GetGameObjType());
    // The arguments cross over: value2, cut to 8 bits, goes in Value1, and value1 goes in Value2.
    record.Value1 = static_cast<uint8_t>(value2);
    record.Value2 = static_cast<uint32_t>(value1);
    AssignHurtList(record.HurtList, hurts);
    ShowToSight(*this, record);
}

bool Player::IsProcessDue(uint32_t tick, uint32_t idleInterval) {
    if (IsEmpty())
        return false;
    // A player flagged for processing is due on every call; otherwise the idle interval must pass.
    // Unsigned subtraction keeps this right across a tick wrap: a last tick of 0xFFFFFFF0 and a
    // tick of 0x10 differ by 0x20. The last tick moves only when the player is due.
    if (m_NeedProcess == 0 && tick - m_LastProcessTick <= idleInterval)
        return false;
    m_LastProcessTick = tick;
    return true;
}
