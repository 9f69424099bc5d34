// The small records that tell a player's client the outcome of what the scripts decided, the state
// syncs of the scripts' features, the quiz's syncs, the instance event list and the screen
// directions, and the battle and statistics values the scripts keep on the player.
#include "GameLogic/GameWorld/Player/Player.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/Player/PlayerRecordSend.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "ShareDefine/Records/Outgoing/ItemPackRecords.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"
#include "ShareDefine/Records/Outgoing/MailFamilyRecords.h"
#include "ShareDefine/Records/Outgoing/QuestEventRecords.h"

using namespace PlayerDefine;

namespace {
// The script's int in a field's width: its low bytes.
uint8_t Low8(int value) { return static_cast<uint8_t>(value); }
// Low16 and Low32 keep the low 16 or 32 bits the same way: Low16(70000) is 4464, since 70000 -
// 65536 = 4464, and Low32(-1) is 4294967295, the unsigned reading of the same bits.
uint16_t Low16(int value) { return static_cast<uint16_t>(value); }
uint32_t Low32(int value) { return static_cast<uint32_t>(value); }

// What a count byte can say.
constexpr size_t kCountByteMax = 0xFF;

// Sends the record to this player's own client by way of SendRecord with pskClient; the notices
// meant for others in sight call ShowToSight instead and carry the player's id.
template <class TRecord> void ToClient(Player& player, TRecord& record) { SendRecord(player, record, pskClient); }
} // namespace

// Empties the instance event list and the screen direction list, so the next Add calls start from
// no entries, and puts m_FaBaoExpRate back to 100 and m_RouteServerInitOK to 0.
void Player::ClearClientNotices() {
    m_FBEventList.Clear();
    m_ScreenDirection.Clear();
    m_FaBaoExpRate = 100;
    m_RouteServerInitOK = 0;
}

// ---- result notices ----

void Player::View_PlayerUseFastRestore(int value1, int value2) {
    // Goes through ShowToSight rather than ToClient and names the player by its own id; the type
    // keeps only the low byte of value1, so 258 arrives as 2.
    tagPlayerUseFastRestore record;
    record.PlayerID = Low32(GetID());
    record.Type = Low8(value1);
    record.Value = Low32(value2);
    ShowToSight(*this, record);
}

// Like the other single-result notices below, only the low byte of the script's result is sent:
// 255 stays 255, 256 arrives as 0.
void Player::Sync_GameEventResult(int result) {
    tagGameEventResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

// Both values travel in four bytes each, so any int arrives with its bits unchanged, a negative
// one read as unsigned.
void Player::Sync_GetItemView(int value1, int value2) {
    tagGetItemView record;
    record.Value1 = Low32(value1);
    record.Value2 = Low32(value2);
    ToClient(*this, record);
}

void Player::Sync_ExpGetView(int value) {
    tagExpGetView record;
    record.Value = Low32(value);
    ToClient(*this, record);
}

void Player::Sync_DelItemView(int value1, int value2) {
    tagDelItemView record;
    record.Value1 = Low32(value1);
    record.Value2 = Low32(value2);
    ToClient(*this, record);
}

void Player::Sync_GetPlayerInfoFail(int value) {
    tagGetPlayerInfoFail record;
    record.Value = Low32(value);
    ToClient(*this, record);
}

// The record has no fields: its arrival alone is the notice.
void Player::Notify_PackResetOK() {
    tagPackResetOK record;
    ToClient(*this, record);
}

// The first value keeps four bytes but the second only one, so value2 = 300 arrives as 44.
void Player::Notify_GetExpView(int value1, int value2) {
    tagExpView record;
    record.Value1 = Low32(value1);
    record.Value2 = Low8(value2);
    ToClient(*this, record);
}

// Field widths are four, one, two, two and one bytes in argument order; for example value3 = 65540
// arrives as 4 and value5 = 257 as 1.
void Player::Notify_AttackFail(int value1, int value2, int value3, int value4, int value5) {
    tagAttackFail record;
    record.Value1 = Low32(value1);
    record.Value2 = Low8(value2);
    record.Value3 = Low16(value3);
    record.Value4 = Low16(value4);
    record.Value5 = Low8(value5);
    ToClient(*this, record);
}

void Player::Notify_SpecialEventResult(int result) {
    tagSpecialEventResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

// Here the widths run one, two, one, two bytes, so value1 and value3 are cut to their low byte and
// value2 and value4 to their low 16 bits.
void Player::Notify_ItemPutFail(int value1, int value2, int value3, int value4) {
    tagItemPutFail record;
    record.Value1 = Low8(value1);
    record.Value2 = Low16(value2);
    record.Value3 = Low8(value3);
    record.Value4 = Low16(value4);
    ToClient(*this, record);
}

// ---- crafting results and store views ----

void Player::Sync_PackItem(int packType) {
    // Sends nothing when the player has no item manager or it holds no pack of that type;
    // otherwise the pack refreshes itself through Sync_Refresh.
    if (RolePack* pack = m_ItemManager ? m_ItemManager->GetPack(packType) : nullptr)
        pack->Sync_Refresh();
}

// The four keys are echoed in one byte each while the lookup below uses the full ints; when there
// is no game data or no such list, the record still goes out with the keys and no items, so the
// client gets an answer either way.
void Player::Sync_StoreItem(int areaIndex, int menuIndex, int typeIndex, int pageIndex) {
    tagWatchStoreItemList record;
    record.Key1 = Low8(areaIndex);
    record.Key2 = Low8(menuIndex);
    record.Key3 = Low8(typeIndex);
    record.Key4 = Low8(pageIndex);
    IGameData* data = GetActorGameData();
    if (IPY_VornStoreList* list = data ? data->GetStoreList(areaIndex, menuIndex, typeIndex, pageIndex) : nullptr) {
        record.StoreValue = list->GetStoreValue();
        const int count = list->GetItemCount();
        // Stops at the end of the list or once 255 entries are in, the most the count byte can
        // say; a list of 300 items sends its first 255, and a null entry is skipped without taking
        // a slot.
        for (int i = 0; i < count && record.Items.size() < kCountByteMax; ++i) {
            IPY_VornStoreItem* item = list->GetItemAt(i);
            if (item == nullptr)
                continue;
            tagWatchStoreItem entry;
            entry.Value1 = item->GetValue1();
            entry.Value2 = item->GetValue2();
            entry.Value3 = item->GetValue3();
            entry.Value4 = item->GetValue4();
            entry.Value5 = item->GetValue5();
            entry.Value6 = item->GetValue6();
            entry.Value7 = item->GetValue7();
            record.Items.push_back(entry);
        }
    }
    ToClient(*this, record);
}

// Both texts go through the record's own setters; of the numbers, value1 and value4 keep four
// bytes, value2 two and value3 one.
void Player::Sync_StoreItemRecord(const std::string& text1, int value1, int value2, int value3, int value4,
                                  const std::string& text2) {
    tagStoreItemRecord record;
    record.SetText1(text1);
    record.Value1 = Low32(value1);
    record.Value2 = Low16(value2);
    record.Value3 = Low8(value3);
    record.Value4 = Low32(value4);
    record.SetText2(text2);
    ToClient(*this, record);
}

void Player::Sync_FaBaoTiLianResult(int result) {
    tagFaBaoTiLianResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_OneKeyChangeEquipResult(int result) {
    tagOneKeyChangeEquipResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_FabaoMergeResult(int result) {
    tagFabaoMergeResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_LegendMergeResult(int result) {
    tagLegendMergeResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

// Both values are cut to one byte, so 511 arrives as 255.
void Player::Sync_MakeItemAnswer(int value1, int value2) {
    tagMakeItemAnswer record;
    record.Value1 = Low8(value1);
    record.Value2 = Low8(value2);
    ToClient(*this, record);
}

void Player::ReincarnationOK(int value) {
    tagReincarnationOK record;
    record.Value = Low8(value);
    ToClient(*this, record);
}

void Player::FightAssistantSystemRespond(int value) {
    tagFightAssistantSystemRespond record;
    record.Value = Low8(value);
    ToClient(*this, record);
}

// All five values are cut to 16 bits each: 65535 arrives unchanged, 70000 as 4464.
void Player::Sync_SalaryDetail(int value1, int value2, int value3, int value4, int value5) {
    tagSalaryDetail record;
    record.Value1 = Low16(value1);
    record.Value2 = Low16(value2);
    record.Value3 = Low16(value3);
    record.Value4 = Low16(value4);
    record.Value5 = Low16(value5);
    ToClient(*this, record);
}

// ---- feature states ----

void Player::Sync_RoleIntimateGoodyBagInfo(int value1, int value2) {
    tagRoleIntimateGoodyBagInfo record;
    record.Value1 = Low32(value1);
    record.Value2 = Low32(value2);
    ToClient(*this, record);
}

void Player::Notify_GetNewGuyCountBackwardsAwardResult(int result) {
    tagNewGuyCountBackwardsAwardResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Frm_ShowNewGuyCountBackwards(int value) {
    tagNewGuyCountBackwards record;
    record.Value = Low32(value);
    ToClient(*this, record);
}

void Player::Sync_CurExpRate(int rate) {
    tagCurExpRate record;
    record.ExpRate = Low32(rate);
    ToClient(*this, record);
}

// The first value keeps 16 bits, the second 8.
void Player::Sync_FBSpecilSkillState(int value1, int value2) {
    tagFBSpecilSkillState record;
    record.Value1 = Low16(value1);
    record.Value2 = Low8(value2);
    ToClient(*this, record);
}

// Goes to sight through ShowToSight with the player's own id in the record; the state keeps one
// byte.
void Player::Notify_ProductionState(int state) {
    tagProductionState record;
    record.PlayerID = Low32(GetID());
    record.State = Low8(state);
    ShowToSight(*this, record);
}

// Takes unsigned values already, so nothing is narrowed: both go into the record as given.
void Player::Sync_NPCShout(uint32_t npcID, uint32_t value) {
    tagNPCShout record;
    record.ObjID = npcID;
    record.Value = value;
    ToClient(*this, record);
}

// Any true state is sent as 1 and false as 0.
void Player::Sync_PrestigeRewardState(uint32_t value, bool state) {
    tagPrestigeRewardState record;
    record.Value = value;
    record.State = state ? 1 : 0;
    ToClient(*this, record);
}

void Player::Sync_PlayerBeRecalledInfo(uint32_t value) {
    tagPlayerBeRecalledInfo record;
    record.Value = value;
    ToClient(*this, record);
}

void Player::Sync_PlayerComboCnt(uint16_t count) {
    tagPlayerComboCnt record;
    record.ComboCnt = count;
    ToClient(*this, record);
}

void Player::Sync_StartTeacherEventResult(int result) {
    tagStartTeacherEventResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_StopTeacherEventResult(int result) {
    tagStopTeacherEventResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

// The start and stop results for instance events and star missions pair a four-byte id with a
// one-byte result, so event 70000 with result 300 arrives as 70000 and 44.
void Player::Sync_StartFBEventResult(int eventID, int result) {
    tagStartFBEventResult record;
    record.Value = Low32(eventID);
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_StopFBEventResult(int eventID, int result) {
    tagStopFBEventResult record;
    record.Value = Low32(eventID);
    record.Result = Low8(result);
    ToClient(*this, record);
}

// State refreshes send both id and state in four bytes, unlike the one-byte results above.
void Player::Sync_FBEventStateRefresh(int eventID, int state) {
    tagFBEventStateRefresh record;
    record.Value1 = Low32(eventID);
    record.Value2 = Low32(state);
    ToClient(*this, record);
}

void Player::Sync_ExpTaskInfo(int value) {
    tagExpTaskInfo record;
    record.Value = Low32(value);
    ToClient(*this, record);
}

void Player::Sync_StartExpTaskResult(int result) {
    tagStartExpTaskResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_StopExpTaskResult(int result) {
    tagStopExpTaskResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_ExpTaskStateRefresh(int state) {
    tagExpTaskStateRefresh record;
    record.Value = Low32(state);
    ToClient(*this, record);
}

void Player::Sync_StartStarMissionResult(int missionID, int result) {
    tagStartStarMissionResult record;
    record.Value = Low32(missionID);
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_StopStarMissionResult(int missionID, int result) {
    tagStopStarMissionResult record;
    record.Value = Low32(missionID);
    record.Result = Low8(result);
    ToClient(*this, record);
}

void Player::Sync_StarMissionStateRefresh(int missionID, int state) {
    tagStarMissionStateRefresh record;
    record.Value1 = Low32(missionID);
    record.Value2 = Low32(state);
    ToClient(*this, record);
}

void Player::Sync_RefreshPresentInfo(int value1, int value2) {
    tagPresentInfo record;
    record.Value1 = Low32(value1);
    record.Value2 = Low32(value2);
    ToClient(*this, record);
}

void Player::Sync_RetrievePresentResult(int result) {
    tagRetrievePresentResult record;
    record.Result = Low8(result);
    ToClient(*this, record);
}

// Widths are one, one, four, four and four bytes in argument order.
void Player::Sync_EventMsg(int value1, int value2, int value3, int value4, int value5) {
    tagEventMsg record;
    record.Value1 = Low8(value1);
    record.Value2 = Low8(value2);
    record.Value3 = Low32(value3);
    record.Value4 = Low32(value4);
    record.Value5 = Low32(value5);
    ToClient(*this, record);
}

void Player::Sync_PhoneVIPRemainTime(int value) {
    tagPhoneVIPRemainTime record;
    record.RemainTime = Low32(value);
    ToClient(*this, record);
}

// Only ever this player's own client: the bytes are the script's, so they reach no one else.
bool Player::SendFakePack(const char* data, int length) {
    // Refuses a null buffer, one shorter than 2 bytes or longer than FakePackMaxLength, logging
    // the player id and length and returning false; otherwise the result is whatever PushSend
    // returns. A length of 1 is refused, a length of 2 goes through.
    if (data == nullptr || length < 2 || length > FakePackMaxLength) {
        ObjLogWarning(GetIndex(), GetID(), "Player::SendFakePack player id = %d length = %d refused", GetID(),
                      length);
        return false;
    }
    return PushSend(data, length, pskClient, 0);
}

// ---- the instance event list ----

void Player::ClearFBEventListPack() { m_FBEventList.Clear(); }

// Entries build up until ClearFBEventListPack or ClearClientNotices empties the list, and
// Sync_FBEventList sends without emptying it, so the usual order is clear, add each entry, then
// sync. The 256th entry is refused with a warning and false, because the count travels in one
// byte.
bool Player::AddFBEventInfo(int value1, int value2, int value3) {
    if (m_FBEventList.Details.size() >= kCountByteMax) {
        ObjLogWarning(GetIndex(), GetID(), "Player::AddFBEventInfo player id = %d list full (%d entries)", GetID(),
                      static_cast<int>(m_FBEventList.Details.size()));
        return false;
    }
    tagFBEventDetail entry;
    entry.Value1 = Low32(value1);
    entry.Value2 = Low32(value2);
    entry.Value3 = Low32(value3);
    m_FBEventList.Details.push_back(entry);
    // Count is kept equal to the entries after each add; the cap above keeps it at most 255, so
    // the cast never wraps.
    m_FBEventList.Count = static_cast<uint8_t>(m_FBEventList.Details.size());
    return true;
}

void Player::Sync_FBEventList() {
    // Recounted before each send so the byte matches the entries whatever path changed the list
    // last.
    m_FBEventList.Count = static_cast<uint8_t>(m_FBEventList.Details.size());
    ToClient(*this, m_FBEventList);
}

// ---- the quiz ----

void Player::Sync_BeginExam(int value) {
    // Begin and end share one record, told apart by State, 1 here and 0 in Sync_EndExam; the type
    // keeps one byte.
    tagExamState record;
    record.Type = Low8(value);
    record.State = 1;
    ToClient(*this, record);
}

void Player::Sync_EndExam(int value) {
    tagExamState record;
    record.Type = Low8(value);
    record.State = 0;
    ToClient(*this, record);
}

// value1 keeps one byte, value2 four.
void Player::Sync_SubjectResult(int value1, int value2) {
    tagSubjectResult record;
    record.Value1 = Low8(value1);
    record.Value2 = Low32(value2);
    ToClient(*this, record);
}

void Player::Sync_ExamAnswerOK(int value) {
    tagExamAnswerOK record;
    record.Value = Low8(value);
    ToClient(*this, record);
}

// Sync_TimeTick and Sync_AddTimeTick fill the same layout, one, four, four and one bytes, in two
// different record types.
void Player::Sync_TimeTick(int value1, int value2, int value3, int value4) {
    tagTimeTick record;
    record.Value1 = Low8(value1);
    record.Value2 = Low32(value2);
    record.Value3 = Low32(value3);
    record.Value4 = Low8(value4);
    ToClient(*this, record);
}

void Player::Sync_AddTimeTick(int value1, int value2, int value3, int value4) {
    tagAddTimeTick record;
    record.Value1 = Low8(value1);
    record.Value2 = Low32(value2);
    record.Value3 = Low32(value3);
    record.Value4 = Low8(value4);
    ToClient(*this, record);
}

// ---- screen directions ----

bool Player::AddScreenDirection(int x, int y) {
    // Works like AddFBEventInfo: at 255 pairs the next one is refused with a warning and false.
    // Each coordinate keeps its low 16 bits, so x = 65537 is stored as 1.
    if (m_ScreenDirection.Pos.size() >= kCountByteMax) {
        ObjLogWarning(GetIndex(), GetID(), "Player::AddScreenDirection player id = %d list full (%d pairs)",
                      GetID(), static_cast<int>(m_ScreenDirection.Pos.size()));
        return false;
    }
    tagScreenDirectionPos pos;
    pos.PosX = Low16(x);
    pos.PosY = Low16(y);
    m_ScreenDirection.Pos.push_back(pos);
    m_ScreenDirection.Count = static_cast<uint8_t>(m_ScreenDirection.Pos.size());
    return true;
}

void Player::ClearScreenDirection() { m_ScreenDirection.Clear(); }

// As with the event list, the count is taken from the pairs just before sending, and the pairs
// stay until ClearScreenDirection or ClearClientNotices.
void Player::Sync_ScreenDirection() {
    m_ScreenDirection.Count = static_cast<uint8_t>(m_ScreenDirection.Pos.size());
    ToClient(*this, m_ScreenDirection);
}

// ---- battle and statistics values ----

int Player::GetPing() const {
    // With no replies counted the ping is 0, which also keeps the division below from dividing by
    // zero; otherwise it is the mean, for example 1000 ticks over 4 replies gives 250.
    if (m_OnlineReplyCount == 0)
        return 0;
    // The scripts count in ticks that fit an int; the division truncates toward zero, and is done
    // wide so that no pair of values the scripts set can overflow it.
    const int64_t total = static_cast<int32_t>(m_TotalOnlineReplyTick);
    return static_cast<int32_t>(total / m_OnlineReplyCount);
}

// The online time and total getters below read 0 when the player has no database record, the same
// as a stored 0, and their setters then do nothing.
uint32_t Player::GetWeekOnlineTime() { return m_DBPlayer ? m_DBPlayer->WeekOnlineTime : 0; }

// Stores without telling the client, whereas SetLastWeekOnlineTime also sends a property refresh.
void Player::SetWeekOnlineTime(uint32_t time) {
    if (m_DBPlayer)
        m_DBPlayer->WeekOnlineTime = time;
}

uint32_t Player::GetLastWeekOnlineTime() { return m_DBPlayer ? m_DBPlayer->LastWeekOnlineTime : 0; }

void Player::SetLastWeekOnlineTime(uint32_t time) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->LastWeekOnlineTime = time;
    SendPropertyRefresh(CDBPlayerRefresh_LastWeekOnlineTime, time, 0, false, false);
}

uint32_t Player::GetTotalSTR() { return m_DBPlayer ? m_DBPlayer->TotalSTR : 0; }
uint32_t Player::GetTotalPNE() { return m_DBPlayer ? m_DBPlayer->TotalPNE : 0; }
uint32_t Player::GetTotalPHY() { return m_DBPlayer ? m_DBPlayer->TotalPHY : 0; }
uint32_t Player::GetTotalCON() { return m_DBPlayer ? m_DBPlayer->TotalCON : 0; }

// The four total setters store quietly, with no property refresh.
void Player::SetTotalSTR(uint32_t value) {
    if (m_DBPlayer)
        m_DBPlayer->TotalSTR = value;
}

void Player::SetTotalPNE(uint32_t value) {
    if (m_DBPlayer)
        m_DBPlayer->TotalPNE = value;
}

void Player::SetTotalPHY(uint32_t value) {
    if (m_DBPlayer)
        m_DBPlayer->TotalPHY = value;
}

void Player::SetTotalCON(uint32_t value) {
    if (m_DBPlayer)
        m_DBPlayer->TotalCON = value;
}

uint32_t Player::GetFightPower() { return m_DBPlayer ? m_DBPlayer->FightPower : 0; }
uint32_t Player::GetFightPowerEx() { return m_DBPlayer ? m_DBPlayer->FightPowerEx : 0; }

// Without a database record nothing is stored or sent. Otherwise both powers are stored and sent
// together in one client refresh, and the GameServer hears of them only when notifyGameServer is
// true.
void Player::SetFightPower(uint32_t fightPower, uint32_t fightPowerEx, bool notifyGameServer) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->FightPower = fightPower;
    m_DBPlayer->FightPowerEx = fightPowerEx;
    SendPropertyRefresh(CDBPlayerRefresh_FightPower, fightPower, fightPowerEx, false, false);
    if (notifyGameServer)
        SendGameServerRefreshState(static_cast<uint8_t>(CDBPlayerRefresh_FightPower), fightPower, fightPowerEx);
}
