#pragma once
#include "GameLogic/GameWorld/Actor/Actor.h"
#include "GameLogic/GameWorld/NPC/NPCAngry.h"
#include "GameLogic/GameWorld/World/SightPeers.h"

#include <cstdint>
#include <string>
#include <vector>

class INPCType;
class IRefreshPoint;
struct tagSkillPosHurtObj;
class IPY_NPC;
class NPCDrop;
struct tagVornNPC;
struct tagVornRefreshPoint;

// Every non-player character of a world copy, bound to an NPC type of the shared data and, when the
// map placed it, to a refresh point. Its behaviour is the scripts'; it keeps the state they drive,
// stands on the copy's grid and tells the players that see it what happens to it.
// Milliseconds between two script passes of an NPC that is not idle.
constexpr uint32_t kNPCIdleProcessTick = 1000;

class GameNPC : public Actor, public INPCObj {
public:
    // NPC actions as the scripts name them.
    enum Action { laNPCNull = 0, laNPCMove = 1, laNPCDie = 2, laNPCAttack = 3, laNPCSkillWarning = 4 };
    static constexpr int kOffMap = 0xFFFF;

    explicit GameNPC(IWorldCopy* world);
    ~GameNPC() override;

    // Game-object operations.
    void OnStartMove() override { m_CurAction = laNPCMove; }
    void OnStopMove() override { m_CurAction = laNPCNull; }
    int GetSight() override;
    int GetSpeed() override { return m_Speed; }
    void SetSpeed(int speed) override;
    std::string GetName() override;
    uint32_t GetHP() override { return m_HP; }
    uint32_t GetHPEx() override { return m_HPEx; }
    void Clear() override;
    int GetPosX() override { return m_PosX; }
    int GetPosY() override { return m_PosY; }
    void ChangePos(int x, int y) override;
    using GameObj::ResetPos;
    void ResetPos(int x, int y, int value);
    int GetGameObjType() override { return 2; }
    bool IsEmpty() override { return GetID() == 0; }
    bool IsMoving() override { return m_CurAction == laNPCMove; }
    bool IsAlive() override { return m_HP != 0 || m_HPEx != 0; }
    void NotifyAll(const uint8_t* data, int length, bool includeSelf, int maxReceivers) override;
    void SetCurMoveType(int type) override { m_CurMoveType = static_cast<uint8_t>(type); }
    int GetCurMoveType() override { return m_CurMoveType; }
    void SetCurrentGameWorld(IWorldCopy* world) override;

    // What the sight code asks of an NPC.
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override { return 0; }
    int GetType() override;
    uint32_t GetNPCTypeID() override { return static_cast<uint32_t>(GetNPCID()); }
    uint32_t GetMaxHP() override { return static_cast<uint32_t>(Actor::GetMaxHP()); }
    uint32_t GetMaxHPEx() override { return static_cast<uint32_t>(Actor::GetMaxHPEx()); }
    uint16_t GetCurLV() override;
    uint8_t GetCountry() override;
    int GetCurAction() override { return m_CurAction; }
    void SetIsSeenByPlayer(bool seen) override { m_IsSeenByPlayer = seen ? 1 : 0; }
    void PackNPCDetail(std::string& out) override { out = PackNPCDetail(false); }

    // NPC operations.
    virtual void LeaveAllSight();
    virtual void SetDead(int value1, int value2, int value3);
    virtual bool SetNPCTypeID(int typeID);
    virtual void Reborn(int x, int y, bool notify);
    virtual void NotifyAppear();
    virtual int GetLV();
#define GAME_NPC_TYPE_GETTER(name) virtual int Get##name();
    GAME_NPC_TYPE_GETTER(BaseMinAtk)
    GAME_NPC_TYPE_GETTER(BaseMaxAtk)
    GAME_NPC_TYPE_GETTER(BaseDef)
    GAME_NPC_TYPE_GETTER(BaseMAtkMin)
    GAME_NPC_TYPE_GETTER(BaseMAtkMax)
    GAME_NPC_TYPE_GETTER(BaseMDef)
    GAME_NPC_TYPE_GETTER(BaseHit)
    GAME_NPC_TYPE_GETTER(BasePoisionAtk)
    GAME_NPC_TYPE_GETTER(BaseFireAtk)
    GAME_NPC_TYPE_GETTER(BaseIceAtk)
    GAME_NPC_TYPE_GETTER(BaseThunderAtk)
    GAME_NPC_TYPE_GETTER(BaseWindAtk)
    GAME_NPC_TYPE_GETTER(BasePoisionDef)
    GAME_NPC_TYPE_GETTER(BaseFireDef)
    GAME_NPC_TYPE_GETTER(BaseIceDef)
    GAME_NPC_TYPE_GETTER(BaseThunderDef)
    GAME_NPC_TYPE_GETTER(BaseWindDef)
    GAME_NPC_TYPE_GETTER(BaseAtkInterval)
    GAME_NPC_TYPE_GETTER(BaseMissRate)
    GAME_NPC_TYPE_GETTER(BaseSuperHiteRate)
    GAME_NPC_TYPE_GETTER(BaseMaxHP)
    GAME_NPC_TYPE_GETTER(BaseMaxHPEx)
    GAME_NPC_TYPE_GETTER(BaseHPRestore)
    GAME_NPC_TYPE_GETTER(BaseOrgSpeed)
    GAME_NPC_TYPE_GETTER(MoveType)
    GAME_NPC_TYPE_GETTER(AtkDist)
    GAME_NPC_TYPE_GETTER(SkillID1)
    GAME_NPC_TYPE_GETTER(SkillID2)
    GAME_NPC_TYPE_GETTER(SkillID3)
    GAME_NPC_TYPE_GETTER(SkillID4)
    GAME_NPC_TYPE_GETTER(SkillID5)
    GAME_NPC_TYPE_GETTER(AtkType)
    GAME_NPC_TYPE_GETTER(MoveArea)
    GAME_NPC_TYPE_GETTER(AttentionRefreshID)
    GAME_NPC_TYPE_GETTER(EventArea)
    GAME_NPC_TYPE_GETTER(IsBoss)
    GAME_NPC_TYPE_GETTER(Exp)
    GAME_NPC_TYPE_GETTER(AIType)
    GAME_NPC_TYPE_GETTER(SP)
    GAME_NPC_TYPE_GETTER(FunctionType)
#undef GAME_NPC_TYPE_GETTER

    // Type and placement.
    INPCType* GetNPCData() const { return m_Data; }
    int GetNPCID();
    bool Init(int typeID, IRefreshPoint* refreshPoint);
    bool RebornImmediately(bool notify);
    void ResetNPCBattleState();
    // This NPC summons count summons of that type beside itself, at its refresh point, with hatred
    // lists of angryCount slots; false without a copy, for a count below 1 or at the first summon the
    // copy cannot make or whose type does not initialise. SetSummonCount first empties the list.
    bool AddSummonCount(int count, int npcTypeID, int angryCount);
    bool SetSummonCount(int count, int npcTypeID, int angryCount);
    IRefreshPoint* GetRefreshPoint() const { return m_RefreshPoint; }
    int GetRefreshID();
    int GetMapID();
    int GetRefreshType();
    std::string GetRefreshPos();
    int GetRefreshTotal();
    int GetRefreshCount();
    int GetRefreshTime();
    int GetStartTime();
    int GetEndTime();
    std::string GetPatrolPos();
    int GetMinStopTime();
    int GetMaxStopTime();
    int GetRefreshTimeType() const { return static_cast<int>(m_RefreshTimeType); }
    void SetRefreshTimeType(int type) { m_RefreshTimeType = static_cast<uint32_t>(type); }
    int GetRefreshPosCount();
    int GetPatrolPosCount();
    int GetRefreshPointFlag() const { return static_cast<int>(m_RefreshPointFlag); }
    int GetCurRefreshPointIndex() const { return static_cast<int>(m_CurRefreshPointIndex); }
    void SetCurRefreshPointIndex(int index) { m_CurRefreshPointIndex = static_cast<uint32_t>(index); }

    // State kept for the scripts.
    void SetCurAction(int action);
    void ChangeAction(int action) { SetCurAction(action); }
    int GetLastAction() const { return static_cast<int>(m_LastAction); }
    int GetActionTick() const { return static_cast<int>(m_ActionTick); }
    void SetActionTick(int tick) { m_ActionTick = static_cast<uint32_t>(tick); }
    int GetAttackTick() const { return static_cast<int>(m_AttackTick); }
    void SetAttackTick(int tick) { m_AttackTick = static_cast<uint32_t>(tick); }
    int GetRestoreTime() const { return static_cast<int>(m_RestoreTime); }
    void SetRestoreTime(int tick) { m_RestoreTime = static_cast<uint32_t>(tick); }
    int GetUseSkillTick() const { return static_cast<int>(m_UseSkillTick); }
    void SetUseSkillTick(int tick) { m_UseSkillTick = static_cast<uint32_t>(tick); }
    int GetCurPatrolIndex() const { return m_CurPatrolIndex; }
    void SetCurPatrolIndex(int index) { m_CurPatrolIndex = static_cast<uint8_t>(index); }
    int GetHPRestore() const { return m_HPRestore; }
    void SetHPRestore(int value) { m_HPRestore = static_cast<uint16_t>(value); }
    int GetOrgSpeed() const { return m_OrgSpeed; }
    void SetOrgSpeed(int value) { m_OrgSpeed = static_cast<uint16_t>(value); }
    uint32_t GetModelMark() const { return m_ModelMark; }
    void SetModelMark(uint32_t mark);
    bool GetIsNeedProcess() const { return m_IsNeedProcess != 0; }
    void SetIsNeedProcess(bool flag) { m_IsNeedProcess = flag ? 1 : 0; }
    bool GetIsSeenByPlayer() const { return m_IsSeenByPlayer != 0; }
    void SetCurLV(int lv, bool notify);
    void SetHP(int hp, int hpEx, bool notify);
    void Notify_HP();
    void Notify_MaxHP();
    void SetCanAttack(bool flag) { m_ForbidAttack = flag ? 0 : 1; }
    int GetCanAttack();
    int GetHurtType();
    NPCAngry* GetNPCAngry() { return &m_NPCAngry; }
    bool GetCanDrop() const { return m_NPCDrop != nullptr; }
    NPCDrop* GetNPCDrop() const { return m_NPCDrop; }
    void SetNPCDrop(NPCDrop* drop) { m_NPCDrop = drop; }
    int GetAttentionPlayersCount() const { return GetWatcherCount(); }
    int GetAttentionCount() const { return GetWatcherCount(); }
    // The watcher at index when it would receive NotifyAll, else null.
    IPlayerObj* GetAttentionPlayerByIndex(int index);

    // Sight and displays.
    void SendDisappear();
    void BaseAttack(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8);
    void View_UseSkill(int skillID);
    // A skill used on a target with its hits in order, to the players who see the NPC.
    void View_UseSkillAttack(int skillID, int value, int targetID, int targetType,
                             const std::vector<tagSkillPosHurtObj>& hurts);
    void Sync_NPCShout(uint32_t value);
    std::string PackNPCDetail(bool allBuffs);

    // Carried players.
    bool AddCarryPlayer(GameObj* player);
    void PutDownPlayer(GameObj* player);
    void PutDownAllPlayer();
    int GetCarryCount() const { return m_CarryPlayers.Count(); }
    GameObj* GetCarryByIndex(int index) const { return m_CarryPlayers.GetAt(index); }

    // The NPC controller's throttle: whether the scripts see this NPC in the pass at tick.
    bool IsNeedProcess(uint32_t tick);
    uint32_t GetLastProcessTick() const { return m_LastProcessTick; }

    // Unlinks every attacker that lists this NPC; the manager calls it on every NPC before freeing any.
    void ForgetAttackers() { m_NPCAngry.ForgetAttackers(); }

    IPY_NPC* GetInterface();
    ScriptViewSlot<ScriptViewBase>& GetNPCInterfaceSlot() { return m_NPCInterface; }

protected:
    // The type record every base getter reads; a summon answers its own copy.
    virtual const tagVornNPC* TypeRecord();
    void ForgetNPCType() { m_Data = nullptr; }
    void SetOffMapPos() { m_PosX = m_PosY = kOffMap; }
    tagVornRefreshPoint* RefreshRecord();
    void DoDead(int value1, int value2, int value3);
    // The summons this NPC owns, listed or not, end, and the trucks it holds forget it: none names an
    // owner that died or is handed out again.
    void EndOwnSummons();
    void SendPropertyRefresh(int code, uint32_t value, uint32_t valueEx);
    void ResetRuntime();

private:
    uint32_t m_IsSeenByPlayer = 0;
    ScriptViewSlot<ScriptViewBase> m_NPCInterface;
    INPCType* m_Data = nullptr;
    IRefreshPoint* m_RefreshPoint = nullptr;
    uint32_t m_RefreshTimeType = 0;
    // The runtime block, reset as a whole.
    uint32_t m_HP = 0;
    uint32_t m_HPEx = 0;
    uint32_t m_CurLV = 0;
    uint32_t m_CurAction = 0;
    uint32_t m_LastAction = 0;
    uint32_t m_ActionTick = 0;
    uint32_t m_AttackTick = 0;
    uint32_t m_RestoreTime = 0;
    uint32_t m_UseSkillTick = 0;
    uint16_t m_PosX = kOffMap;
    uint16_t m_PosY = kOffMap;
    uint16_t m_Speed = 0;
    uint8_t m_CurMoveType = 0;
    uint8_t m_CurPatrolIndex = 0;
    uint32_t m_CurRefreshPointIndex = 0;
    uint16_t m_HPRestore = 0;
    uint16_t m_OrgSpeed = 0;
    uint8_t m_ForbidAttack = 0;
    uint32_t m_ModelMark = 0;
    // End of the runtime block.
    NPCAngry m_NPCAngry;
    AIndexList<GameObj> m_CarryPlayers{false};
    uint32_t m_RefreshPointFlag = 0;
    NPCDrop* m_NPCDrop = nullptr;
    uint32_t m_LastProcessTick = 0;
    uint8_t m_IsNeedProcess = 0;
};
