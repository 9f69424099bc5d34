/*
 * Implements a world copy's NPC object. It binds an NPC type from the shared game data (stats,
 * skills, view kind) and, when given one, a refresh point; it then stands on the copy's grid and
 * reports each change to the players that see it as outgoing records. The life cycle runs Init,
 * then RebornImmediately or Reborn (buffs cleared, HP filled, placed, announced), then SetDead
 * (off the map, death record, sight dropped). Clear then empties a pooled object for reuse. Type
 * getters read through TypeRecord and refresh getters through RefreshRecord; each returns 0 or an
 * empty value when its record is absent.
 */
#include "GameLogic/GameWorld/NPC/GameNPC.h"

#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Actor/ActorShowRecords.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/NPC/NPCRecords.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/Records/SightRecords.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/Outgoing/ActionRecords.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
// The process's integer generator: never seeded, so a run places NPCs the same way every time.
uint32_t g_RandSeed = 1;
// A linear congruential step on a 32-bit state that returns bits 16 to 30, so results lie in
// 0..32767. Starting from seed 1, the first call returns 346.
int ProcessRand() {
    g_RandSeed = g_RandSeed * 0x015A4E35u + 1u;
    return static_cast<int>((g_RandSeed >> 16) & 0x7FFF);
}

// Every record-sending method below goes through here: the record's serialized bytes are passed to
// NotifyAll.
template <class TRecord> void Notify(GameNPC* npc, TRecord& record) {
    npc->NotifyAll(reinterpret_cast<const uint8_t*>(record.GetBuffer()), record.GetLength(), false, 0);
}

// Property codes that SendPropertyRefresh puts in the record's RefreshType field.
constexpr int kRefreshLV = 8;
constexpr int kRefreshMaxHP = 28;
constexpr int kRefreshHP = 29;
constexpr int kRefreshModelMark = 119;
// NPCs whose type has this value are shown only to their owner; see SetNPCTypeID.
constexpr int kTypeTrap = 5;
} // namespace

// The hatred list gets the world at construction, and SetCurrentGameWorld points both at it again.
// ResetRuntime leaves the NPC off the grid until Reborn places it.
GameNPC::GameNPC(IWorldCopy* world) : m_NPCAngry(this, world) {
    SetCurrentGameWorld(world);
    ResetRuntime();
    SetViewKind(1);
}

// Attackers are unlinked before anything else. LeaveMap comes last, after every watcher has
// dropped the NPC by UID.
GameNPC::~GameNPC() {
    m_NPCAngry.ForgetAttackers();
    // The players that see it forget it; the copy makes every player of it forget its NPCs first.
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->DropFromSight(GetUID());
    m_NPCInterface.Reset();
    GameObj::LeaveMap();
}

// Zeroes the runtime block and sets both coordinates to kOffMap, the marker for an NPC not on the
// grid. The type, refresh point and lists are left as they are.
void GameNPC::ResetRuntime() {
    m_HP = m_HPEx = m_CurLV = m_CurAction = m_LastAction = m_ActionTick = 0;
    m_AttackTick = m_RestoreTime = m_UseSkillTick = 0;
    m_Speed = 0;
    m_CurMoveType = m_CurPatrolIndex = 0;
    m_CurRefreshPointIndex = 0;
    m_HPRestore = m_OrgSpeed = 0;
    m_ForbidAttack = 0;
    m_ModelMark = 0;
    m_PosX = m_PosY = kOffMap;
}

// The hatred list keeps its own world pointer, so the two must always move together.
void GameNPC::SetCurrentGameWorld(IWorldCopy* world) {
    GameObj::SetCurrentGameWorld(world);
    m_NPCAngry.SetCurrentGameWorld(world);
}

// Null without a type, so every type getter then answers 0.
const tagVornNPC* GameNPC::TypeRecord() { return m_Data ? m_Data->GetRecord() : nullptr; }

tagVornRefreshPoint* GameNPC::RefreshRecord() { return m_RefreshPoint ? m_RefreshPoint->GetRecord() : nullptr; }

int GameNPC::GetSight() {
    const tagVornNPC* t = TypeRecord();
    return t ? t->Sight : 0;
}

// GetSpeed answers the 16-bit copy while the game object keeps its own value, so both are set
// here.
void GameNPC::SetSpeed(int speed) {
    m_Speed = static_cast<uint16_t>(speed);
    GameObj::SetSpeed(speed);
}

// An empty string without a type, or when the type gives no name.
std::string GameNPC::GetName() {
    const char* name = m_Data ? m_Data->GetName() : nullptr;
    return name ? std::string(name) : std::string();
}

// Always the shared type's id, also for a summon that rewrote its copy.
int GameNPC::GetNPCID() { return m_Data ? static_cast<int>(m_Data->GetRecord()->NPCID) : 0; }

int GameNPC::GetType() {
    const tagVornNPC* t = TypeRecord();
    return t ? t->Type : 0;
}

int GameNPC::GetLV() {
    const tagVornNPC* t = TypeRecord();
    return t ? t->LV : 0;
}

uint8_t GameNPC::GetCountry() {
    const tagVornNPC* t = TypeRecord();
    return t ? t->Country : 0;
}

// Each expansion defines Get<name>, which reads one field of TypeRecord() and returns 0 without a
// type. A summon answers from its own copy because TypeRecord is virtual.
#define GAME_NPC_FIELD_GETTER(name, field)                                                                   \
    int GameNPC::Get##name() {                                                                               \
        const tagVornNPC* t = TypeRecord();                                                                  \
        return t ? static_cast<int>(t->field) : 0;                                                           \
    }
GAME_NPC_FIELD_GETTER(BaseMinAtk, BaseMinAtk)
GAME_NPC_FIELD_GETTER(BaseMaxAtk, BaseMaxAtk)
GAME_NPC_FIELD_GETTER(BaseDef, BaseDef)
GAME_NPC_FIELD_GETTER(BaseMAtkMin, BaseMAtkMin)
GAME_NPC_FIELD_GETTER(BaseMAtkMax, BaseMAtkMax)
GAME_NPC_FIELD_GETTER(BaseMDef, BaseMDef)
GAME_NPC_FIELD_GETTER(BaseHit, BaseHit)
GAME_NPC_FIELD_GETTER(BasePoisionAtk, BasePoisionAtk)
GAME_NPC_FIELD_GETTER(BaseFireAtk, BaseFireAtk)
GAME_NPC_FIELD_GETTER(BaseIceAtk, BaseIceAtk)
GAME_NPC_FIELD_GETTER(BaseThunderAtk, BaseThunderAtk)
GAME_NPC_FIELD_GETTER(BaseWindAtk, BaseWindAtk)
GAME_NPC_FIELD_GETTER(BasePoisionDef, BasePoisionDef)
GAME_NPC_FIELD_GETTER(BaseFireDef, BaseFireDef)
GAME_NPC_FIELD_GETTER(BaseIceDef, BaseIceDef)
GAME_NPC_FIELD_GETTER(BaseThunderDef, BaseThunderDef)
GAME_NPC_FIELD_GETTER(BaseWindDef, BaseWindDef)
GAME_NPC_FIELD_GETTER(BaseAtkInterval, BaseAtkInterval)
GAME_NPC_FIELD_GETTER(BaseMissRate, BaseMissRate)
GAME_NPC_FIELD_GETTER(BaseSuperHiteRate, BaseSuperHiteRate)
GAME_NPC_FIELD_GETTER(BaseMaxHP, BaseMaxHP)
GAME_NPC_FIELD_GETTER(BaseMaxHPEx, BaseMaxHPEx)
GAME_NPC_FIELD_GETTER(BaseHPRestore, BaseHPRestore)
GAME_NPC_FIELD_GETTER(BaseOrgSpeed, BaseOrgSpeed)
GAME_NPC_FIELD_GETTER(MoveType, MoveType)
GAME_NPC_FIELD_GETTER(AtkDist, AtkDist)
GAME_NPC_FIELD_GETTER(SkillID1, Skill[0])
GAME_NPC_FIELD_GETTER(SkillID2, Skill[1])
GAME_NPC_FIELD_GETTER(SkillID3, Skill[2])
GAME_NPC_FIELD_GETTER(SkillID4, Skill[3])
GAME_NPC_FIELD_GETTER(SkillID5, Skill[4])
GAME_NPC_FIELD_GETTER(AtkType, AtkType)
GAME_NPC_FIELD_GETTER(MoveArea, MoveArea)
GAME_NPC_FIELD_GETTER(AttentionRefreshID, AttentionRefreshID)
GAME_NPC_FIELD_GETTER(EventArea, EventArea)
GAME_NPC_FIELD_GETTER(IsBoss, IsBoss)
GAME_NPC_FIELD_GETTER(Exp, Exp)
GAME_NPC_FIELD_GETTER(AIType, AIType)
GAME_NPC_FIELD_GETTER(SP, SP)
GAME_NPC_FIELD_GETTER(FunctionType, FunctionType)
GAME_NPC_FIELD_GETTER(HurtType, HurtType)
#undef GAME_NPC_FIELD_GETTER

int GameNPC::GetCanAttack() {
    // The type's flag counts only while SetCanAttack has not forbidden attacking. For example,
    // CanAttack 1 with m_ForbidAttack 1 gives 0.
    const tagVornNPC* t = TypeRecord();
    return t && m_ForbidAttack == 0 ? t->CanAttack : 0;
}

// A level set through SetCurLV wins. A stored 0 falls back to the type's level, so SetCurLV(0)
// returns the NPC to it.
uint16_t GameNPC::GetCurLV() { return static_cast<uint16_t>(m_CurLV != 0 ? m_CurLV : static_cast<uint32_t>(GetLV())); }

// Refresh-point record fields; 0 or empty without a refresh point.
#define GAME_NPC_REFRESH_GETTER(name, field)                                                                 \
    int GameNPC::Get##name() {                                                                               \
        const tagVornRefreshPoint* r = RefreshRecord();                                                      \
        return r ? static_cast<int>(r->field) : 0;                                                           \
    }
GAME_NPC_REFRESH_GETTER(RefreshID, RefreshID)
GAME_NPC_REFRESH_GETTER(MapID, MapID)
GAME_NPC_REFRESH_GETTER(RefreshType, RefreshType)
GAME_NPC_REFRESH_GETTER(RefreshTotal, RefreshTotal)
GAME_NPC_REFRESH_GETTER(RefreshCount, RefreshCount)
GAME_NPC_REFRESH_GETTER(RefreshTime, RefreshTime)
GAME_NPC_REFRESH_GETTER(StartTime, StartTime)
GAME_NPC_REFRESH_GETTER(EndTime, EndTime)
GAME_NPC_REFRESH_GETTER(MinStopTime, MinStopTime)
GAME_NPC_REFRESH_GETTER(MaxStopTime, MaxStopTime)
#undef GAME_NPC_REFRESH_GETTER

namespace {
// A text field of the record may fill its array without a terminator, and strnlen stops at the
// array size. In a 4-byte field, "ab\0x" gives "ab" and "abcd" gives "abcd".
std::string BoundedText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
} // namespace

std::string GameNPC::GetRefreshPos() {
    const tagVornRefreshPoint* r = RefreshRecord();
    return r ? BoundedText(r->RefreshPos, sizeof(r->RefreshPos)) : std::string();
}

std::string GameNPC::GetPatrolPos() {
    const tagVornRefreshPoint* r = RefreshRecord();
    return r ? BoundedText(r->PatrolPos, sizeof(r->PatrolPos)) : std::string();
}

// These counts come from the refresh-point object, not from its record.
int GameNPC::GetRefreshPosCount() { return m_RefreshPoint ? m_RefreshPoint->GetPosCount() : 0; }
int GameNPC::GetPatrolPosCount() { return m_RefreshPoint ? m_RefreshPoint->GetPatrolPosCount() : 0; }

// A missing data root or an unknown id is logged and returns false, and the old type, skills and
// stats stay.
bool GameNPC::SetNPCTypeID(int typeID) {
    IGameData* data = GetActorGameData();
    INPCType* type = data ? data->GetNPCTypeByID(static_cast<uint32_t>(typeID)) : nullptr;
    if (type == nullptr) {
        LogError("GameNPC::SetNPCTypeID, 找不到NPCTypeID : %d", typeID);
        return false;
    }
    m_Data = type;
    // The view kind is changed here only for the trap type; any other type leaves it as it stands.
    if (type->GetType() == kTypeTrap)
        SetViewKind(ViewKindOwnerOnly);
    // The skills are the type's alone: a reused object or a new type keeps none of the old ones.
    SkillManager* skills = GetSkillManager();
    skills->ResetSkill();
    for (uint16_t skillID : type->GetRecord()->Skill)
        if (skillID != 0)
            skills->LVUPSkillByID(skillID, true);
    // Stats are reloaded from the new type, so none of the previous type's values remain.
    ResetNPCBattleState();
    return true;
}

// Copies every base stat of the type into the actor's current stats, and does nothing without a
// type. Init and DoDead run it again, so a death restores the type's values.
void GameNPC::ResetNPCBattleState() {
    const tagVornNPC* t = TypeRecord();
    if (t == nullptr)
        return;
    SetMinAtk(static_cast<int>(t->BaseMinAtk));
    SetMaxAtk(static_cast<int>(t->BaseMaxAtk));
    SetDef(static_cast<int>(t->BaseDef));
    SetMAtkMin(static_cast<int>(t->BaseMAtkMin));
    SetMAtkMax(static_cast<int>(t->BaseMAtkMax));
    SetMDef(static_cast<int>(t->BaseMDef));
    SetHit(static_cast<int>(t->BaseHit));
    SetPoisionAtk(static_cast<int>(t->BasePoisionAtk));
    SetFireAtk(static_cast<int>(t->BaseFireAtk));
    SetIceAtk(static_cast<int>(t->BaseIceAtk));
    SetThunderAtk(static_cast<int>(t->BaseThunderAtk));
    SetWindAtk(static_cast<int>(t->BaseWindAtk));
    SetPoisionDef(static_cast<int>(t->BasePoisionDef));
    SetFireDef(static_cast<int>(t->BaseFireDef));
    SetIceDef(static_cast<int>(t->BaseIceDef));
    SetThunderDef(static_cast<int>(t->BaseThunderDef));
    SetWindDef(static_cast<int>(t->BaseWindDef));
    SetAtkInterval(static_cast<int>(t->BaseAtkInterval));
    SetMiss(static_cast<int>(t->BaseMissRate));
    SetSuperHitRate(static_cast<int>(t->BaseSuperHiteRate));
    SetMaxHP(static_cast<int>(t->BaseMaxHP), static_cast<int>(t->BaseMaxHPEx));
    m_HPRestore = t->BaseHPRestore;
    m_OrgSpeed = t->BaseOrgSpeed;
}

// Typing comes first: a missing type returns false before any refresh-point field is touched. With
// a null point those fields keep their values, which are null after Clear, and RebornImmediately
// then refuses the NPC.
bool GameNPC::Init(int typeID, IRefreshPoint* refreshPoint) {
    if (!SetNPCTypeID(typeID))
        return false;
    if (refreshPoint != nullptr) {
        tagVornRefreshPoint* r = refreshPoint->GetRecord();
        m_RefreshPointFlag = r->Flag;
        m_RefreshPoint = refreshPoint;
        m_RefreshTimeType = r->RefreshTimeType;
        if (refreshPoint->GetPosCount() == 0) {
            LogError("GameNPC::Init, 错误, NPCRefreshCount = 0");
            return false;
        }
    }
    ResetNPCBattleState();
    return true;
}

// Picks one of the point's positions at random: with 4 positions and ProcessRand giving 346, 346 %
// 4 = 2, so position 2 is used. Returns false without a point or without positions, but logs only
// a missing point.
bool GameNPC::RebornImmediately(bool notify) {
    if (m_RefreshPoint == nullptr || m_RefreshPoint->GetPosCount() <= 0) {
        if (m_RefreshPoint == nullptr)
            LogError(" GameNPC::RebornImmediately npcid = %d, m_RefreshPoint == NULL", GetID());
        return false;
    }
    int index = ProcessRand() % m_RefreshPoint->GetPosCount();
    m_CurRefreshPointIndex = static_cast<uint32_t>(index);
    int x = 0;
    int y = 0;
    m_RefreshPoint->GetPos(index, x, y);
    Reborn(x, y, notify);
    return true;
}

void GameNPC::Reborn(int x, int y, bool notify) {
    if (m_Data == nullptr) {
        LogError("GameNPC::Reborn m_Data == NULL");
        return;
    }
    // All three buff kinds are emptied, so a reborn NPC carries none of its earlier buffs.
    for (int type : {bfBuff, bfDeBuff, bfAura})
        GetBuffManager(type)->Clear();
    // HP and HPEx are filled to the maximum before placement, so NotifyAppear reports full HP.
    m_HP = static_cast<uint32_t>(Actor::GetMaxHP());
    m_HPEx = static_cast<uint32_t>(Actor::GetMaxHPEx());
    m_ActionTick = 0;
    if (GetGameObjEnv().IsDebugMarkerPresent())
        LogNotice("GameNPC::Reborn UID:%d ID:%d (%d,%d)->(%d,%d) Name:%s ", static_cast<int>(GetUID()), GetID(),
                 GetPosX(), GetPosY(), x, y, GetName().c_str());
    // ResetPos moves the NPC on the grid and sends the reset-position record before the view
    // refresh below.
    ResetPos(x, y, 0);
    m_Speed = static_cast<uint16_t>(GetBaseOrgSpeed());
    m_CurMoveType = static_cast<uint8_t>(GetMoveType());
    m_NPCAngry.Clear();
    SetVisible(1);
    SetCurAction(laNPCNull);
    if (GetID() == 0)
        LogError("GameNPC::Reborn GetID() == 0");
    // IsBoss values up to 1 take the reborn view refresh; larger values take a plain RefreshView.
    if (GetIsBoss() <= 1)
        RefreshView_NPCReborn();
    else
        RefreshView();
    if (notify)
        NotifyAppear();
}

// The position is set to kOffMap only after DoDead has sent the death record and dropped all
// sight.
void GameNPC::SetDead(int value1, int value2, int value3) {
    if (GetGameObjEnv().IsDebugMarkerPresent())
        LogNotice("GameNPC::SetDead UID:%d ID:%d (%d, %d) Name:%s", static_cast<int>(GetUID()), GetID(), GetPosX(),
                 GetPosY(), GetName().c_str());
    LeaveMap();
    DoDead(value1, value2, value3);
    m_PosX = m_PosY = kOffMap;
}

// Summons end and carried players are put down first. The death record then goes to the watchers
// still listed, and LeaveAllSight empties that list after it.
void GameNPC::DoDead(int value1, int value2, int value3) {
    EndOwnSummons();
    PutDownAllPlayer();
    ResetBattleState();
    m_HP = m_HPEx = m_CurLV = 0;
    m_NPCAngry.Clear();
    m_HurtList.Clear();
    SetCurAction(laNPCDie);
    tagNPCDie die;
    die.NPCID = static_cast<uint32_t>(GetID());
    die.Value1 = static_cast<uint32_t>(value1);
    die.Value2 = static_cast<uint8_t>(value2);
    die.Value3 = static_cast<uint32_t>(value3);
    Notify(this, die);
    LeaveAllSight();
    ResetNPCBattleState();
}

// Each watcher drops the NPC by UID; then the list is emptied and the NPC hidden until Reborn
// makes it visible again.
void GameNPC::LeaveAllSight() {
    const uint32_t uid = GetUID();
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->DropFromSight(uid);
    GetWatchers().Clear();
    SetVisible(0);
}

void GameNPC::Clear() {
    // Attackers are unlinked while the NPC still has the id they list it under; the players that see
    // it forget it before it is reused.
    m_NPCAngry.ForgetAttackers();
    m_NPCAngry.ExpireScriptViews();
    m_NPCAngry.DropSlots();
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i))
            watcher->GetObj()->DropFromSight(GetUID());
    m_IsSeenByPlayer = 0;
    m_NPCDrop = nullptr;
    m_NPCInterface.Reset();
    // The type and the refresh point are dropped only after the hatred list and the watchers have
    // let go of the NPC.
    m_Data = nullptr;
    m_RefreshPoint = nullptr;
    // Runs before GameObj::Clear, while the NPC still has the world it needs to reach the NPC
    // manager.
    EndOwnSummons();
    Actor::Clear();
    // The next NPC of the pool entry is bound by none of this one's forbidden skill types.
    ForbiddenSkillTypeList_Clear();
    m_IsNeedProcess = 0;
    m_LastProcessTick = 0;
    PutDownAllPlayer();
    m_RefreshPointFlag = 0;
    m_RefreshTimeType = 0;
    LeaveMap();
    GameObj::Clear();
    m_LastAction = m_CurAction = 0;
    // ResetRuntime comes last, so every runtime value ends at zero and the position ends off the
    // grid.
    ResetRuntime();
}

// The grid move uses the old coordinates before the fields are overwritten. Without a world,
// neither the grid nor the fields change.
void GameNPC::ChangePos(int x, int y) {
    IWorldCopy* world = GetCurrentGameWorld();
    if (world == nullptr) {
        LogError("GameNPC::ChangePos curGameWorld == NULL");
        return;
    }
    if (CGameMap* map = world->GetGameMap())
        map->MoveObj(this, m_PosX, m_PosY, x, y);
    m_PosX = static_cast<uint16_t>(x);
    m_PosY = static_cast<uint16_t>(y);
    // Carried players follow to the same cell; a null or empty entry is logged and skipped.
    for (int i = 0; i < m_CarryPlayers.Count(); ++i) {
        GameObj* player = m_CarryPlayers.GetAt(i);
        if (player == nullptr || player->IsEmpty()) {
            LogError("GameNPC::ChangePos player index = %d is empty!", i);
            continue;
        }
        player->ChangePos(x, y);
    }
}

// Unlike ChangePos, this also stops any move, makes the new cell the destination and sends
// watchers the reset-position record.
void GameNPC::ResetPos(int x, int y, int value) {
    ChangePos(x, y);
    StopMove();
    SetDestPos(x, y);
    tagResetPos reset = ResetPosRecord(*this, x, y, value);
    Notify(this, reset);
}

// One SendBurst is held across the loop, and each watcher that WatcherReceives accepts gets the
// same bytes.
void GameNPC::NotifyAll(const uint8_t* data, int length, bool, int) {
    SendBurst burst;
    for (int i = 0; i < GetWatcherCount(); ++i)
        if (IPlayerObj* watcher = GetWatcherAt(i); WatcherReceives(watcher))
            watcher->SendToClient(data, static_cast<uint32_t>(length));
}

// Uses the same filter as NotifyAll, so the scripts see exactly the players a notify would reach.
IPlayerObj* GameNPC::GetAttentionPlayerByIndex(int index) {
    IPlayerObj* watcher = GetWatcherAt(index);
    return WatcherReceives(watcher) ? watcher : nullptr;
}

void GameNPC::NotifyAppear() {
    tagNPCAppear appear;
    appear.NPCID = static_cast<uint32_t>(GetID());
    appear.NPCTypeID = GetNPCTypeID();
    appear.HP = m_HP;
    appear.HPEx = m_HPEx;
    appear.MaxHP = GetMaxHP();
    appear.MaxHPEx = GetMaxHPEx();
    appear.CurLV = GetCurLV();
    appear.PosX = m_PosX;
    appear.PosY = m_PosY;
    appear.Speed = m_Speed;
    Notify(this, appear);
}

void GameNPC::SendDisappear() {
    tagNPCDisappear disappear;
    disappear.NPCID.push_back(static_cast<uint32_t>(GetID()));
    Notify(this, disappear);
}

// The previous action is kept for GetLastAction, and the action tick restarts from timeGetTime
// even when the action is unchanged.
void GameNPC::SetCurAction(int action) {
    m_LastAction = m_CurAction;
    m_CurAction = static_cast<uint32_t>(action);
    m_ActionTick = timeGetTime();
}

// Every single-property update goes out in this one record type, with code selecting the property;
// for example, kRefreshHP carries HP and HPEx.
void GameNPC::SendPropertyRefresh(int code, uint32_t value, uint32_t valueEx) {
    tagObjPropertyRefresh record;
    record.ObjID = static_cast<uint32_t>(GetID());
    record.ObjType = static_cast<uint8_t>(GetGameObjType());
    record.RefreshType = static_cast<uint16_t>(code);
    record.Value = value;
    record.ValueEx = valueEx;
    Notify(this, record);
}

void GameNPC::SetCurLV(int lv, bool notify) {
    m_CurLV = static_cast<uint32_t>(lv);
    if (notify)
        SendPropertyRefresh(kRefreshLV, m_CurLV, 0);
}

void GameNPC::SetHP(int hp, int hpEx, bool notify) {
    m_HP = static_cast<uint32_t>(hp);
    m_HPEx = static_cast<uint32_t>(hpEx);
    if (notify)
        Notify_HP();
}

void GameNPC::Notify_HP() { SendPropertyRefresh(kRefreshHP, m_HP, m_HPEx); }

void GameNPC::Notify_MaxHP() { SendPropertyRefresh(kRefreshMaxHP, GetMaxHP(), GetMaxHPEx()); }

// Always notifies watchers, unlike SetCurLV and SetHP, which do so only on request.
void GameNPC::SetModelMark(uint32_t mark) {
    m_ModelMark = mark;
    SendPropertyRefresh(kRefreshModelMark, mark, 0);
}

void GameNPC::BaseAttack(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    // The attack action is set before the record is built, so the action tick marks the attack.
    SetCurAction(laNPCAttack);
    tagObjBaseAttack attack = BaseAttackRecord(*this, a1, a2, a3, a4, a5, a6, a7, a8);
    Notify(this, attack);
}

void GameNPC::View_UseSkill(int skillID) {
    tagObjUseSkill use;
    use.ObjID = static_cast<uint32_t>(GetID());
    use.SkillID = static_cast<uint16_t>(skillID);
    Notify(this, use);
}

void GameNPC::View_UseSkillAttack(int skillID, int value, int targetID, int targetType,
                                  const std::vector<tagSkillPosHurtObj>& hurts) {
    tagUseSkillAttack record = UseSkillAttackRecord(*this, skillID, value, targetID, targetType, hurts);
    Notify(this, record);
}

void GameNPC::Sync_NPCShout(uint32_t value) {
    tagNPCShout shout;
    shout.ObjID = static_cast<uint32_t>(GetID());
    shout.Value = value;
    Notify(this, shout);
}

// Without allBuffs only buffs whose skill template is known are listed: a buff without one has no
// skill the client could show.
std::string GameNPC::PackNPCDetail(bool allBuffs) {
    tagNPCDetail detail;
    detail.ObjID = static_cast<uint32_t>(GetID());
    // Buff managers are numbered from 1 to GetBuffManagerCount.
    for (int type = 1; type <= GetBuffManagerCount(); ++type) {
        CBuffStateManager* manager = GetBuffManager(type);
        // The list stops at 255 entries to fit the one-byte BuffCount, so 300 buffs give 255.
        for (int i = 0; manager && i < manager->GetBuffCount() && detail.Buffs.size() < 0xFF; ++i) {
            CBuff* buff = manager->GetBuff(i);
            if (buff == nullptr || (!allBuffs && buff->GetSkill() == nullptr))
                continue;
            tagNPCDetailBuff entry;
            entry.BuffType = static_cast<uint8_t>(type);
            // Uses the skill's id when the buff has a skill, else the buff id; the second case is
            // reached only with allBuffs.
            entry.SkillID = static_cast<uint16_t>(buff->GetSkill() ? buff->GetSkill()->GetSkillID() : buff->GetBuffID());
            entry.RemainTime = static_cast<uint32_t>(buff->GetRemainTime());
            detail.Buffs.push_back(entry);
        }
    }
    detail.BuffCount = static_cast<uint8_t>(detail.Buffs.size());
    // Returns the serialized bytes without sending them.
    return std::string(detail.GetBuffer(), static_cast<size_t>(detail.GetLength()));
}

bool GameNPC::AddCarryPlayer(GameObj* player) {
    return m_CarryPlayers.AddEx(static_cast<uint32_t>(player->GetID()), player);
}

void GameNPC::PutDownPlayer(GameObj* player) {
    // The player is looked up by id; an id not listed is logged and changes nothing.
    if (!m_CarryPlayers.Delete(static_cast<uint32_t>(player->GetID())))
        LogError("GameNPC::PutDownPlayer player id = %d not found!", player->GetID());
}

void GameNPC::PutDownAllPlayer() { m_CarryPlayers.Clear(); }

// Three cases. A forced NPC always runs. A living, unwatched NPC at full HP and full HPEx never
// runs, and a changed hatred list is cleared. Any other NPC runs at most once per
// kNPCIdleProcessTick.
bool GameNPC::IsNeedProcess(uint32_t tick) {
    if (GetCurrentGameWorld() == nullptr) {
        LogError("GameNPC::IsNeedProcess curGameWorld == NULL");
        return false;
    }
    if (m_IsNeedProcess) {
        m_LastProcessTick = tick;
        return true;
    }
    if (m_CurAction != laNPCDie && GetWatcherCount() == 0 && m_HP == static_cast<uint32_t>(Actor::GetMaxHP()) &&
        m_HPEx == static_cast<uint32_t>(Actor::GetMaxHPEx())) {
        if (m_NPCAngry.IsChanged())
            m_NPCAngry.Clear();
        return false;
    }
    // The unsigned difference survives tick wraparound: last 0xFFFFFF00 and tick 0x000002F0 give
    // 1008 > 1000, so the NPC runs. A gap of exactly 1000 waits.
    if (tick - m_LastProcessTick > kNPCIdleProcessTick) {
        m_LastProcessTick = tick;
        return true;
    }
    return false;
}

namespace {
// Stops at the first failure, and summons already made stay with the summoner, so false does not
// mean none were made. noWorld is the caller's own log text.
bool SummonMany(GameNPC& summoner, const char* noWorld, int count, int npcTypeID, int angryCount) {
    IWorldCopy* world = summoner.GetCurrentGameWorld();
    if (world == nullptr) {
        LogError("%s", noWorld);
        return false;
    }
    if (count <= 0)
        return false;
    NPCManager* npcs = world->GetNPCManager();
    for (int i = 0; i < count; ++i) {
        SummonNPC* summon = npcs ? npcs->AddPlayerSummonNPC() : nullptr;
        if (summon == nullptr)
            return false;
        summoner.AddSummon(summon);
        if (!summon->Init(npcTypeID, summoner.GetRefreshPoint()))
            return false;
        // Each summon skips the point's timed refresh, is owned by the summoner and inherits its
        // sight level.
        summon->SetRefreshTimeType(0);
        summon->GetNPCAngry()->Init(angryCount);
        summon->SetOwner(&summoner);
        summon->SetSightLevel(summoner.GetSightLevel());
    }
    return true;
}
} // namespace

bool GameNPC::AddSummonCount(int count, int npcTypeID, int angryCount) {
    return SummonMany(*this, "GameNPC::AddSummonCount curGameWorld == NULL", count, npcTypeID, angryCount);
}

bool GameNPC::SetSummonCount(int count, int npcTypeID, int angryCount) {
    // The list is emptied first, so when every summon succeeds, count is its new size.
    ClearSummon();
    return SummonMany(*this, "GameNPC::SetSummonCount curGameWorld == NULL", count, npcTypeID, angryCount);
}

void GameNPC::EndOwnSummons() {
    // Without a world or a manager, only the summon list is emptied.
    IWorldCopy* world = GetCurrentGameWorld();
    NPCManager* npcs = world ? world->GetNPCManager() : nullptr;
    if (npcs != nullptr)
        npcs->ReleaseHolder(this);
    // Summons of another copy, if any, only leave the list.
    ClearSummon();
}
