#pragma once
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "Platform/Interfaces/IGameTables.h"

#include <vector>

class CustomNPCRefresh;
class IPY_SummonNPC;
class NPCManager;
struct tagMGSummonChangeMap;
struct tagMGSummonBuff;

// An NPC that belongs to an owner: a player's summoned creature, one another NPC summoned, or one a
// custom refresh point spawned. It keeps its own copy of its type record, which the scripts may
// rewrite field by field, so one summon can differ from its type. The copy's NPC manager owns it
// and hands the object out again once it is empty.
class SummonNPC : public GameNPC, public ISummonObj {
public:
    SummonNPC(IWorldCopy* world, NPCManager* manager);
    ~SummonNPC() override;

    // One object, reached both as an NPC and as a summon by the sight code.
    GameObj* GetObj() override { return this; }
    int GetGameNPCObjType() override;
    int GetType() override { return GameNPC::GetType(); }
    uint32_t GetNPCTypeID() override { return GameNPC::GetNPCTypeID(); }
    uint32_t GetMaxHP() override { return GameNPC::GetMaxHP(); }
    uint32_t GetMaxHPEx() override { return GameNPC::GetMaxHPEx(); }
    uint16_t GetCurLV() override { return GameNPC::GetCurLV(); }
    uint8_t GetCountry() override { return GameNPC::GetCountry(); }
    int GetCurAction() override { return GameNPC::GetCurAction(); }
    void SetIsSeenByPlayer(bool seen) override { GameNPC::SetIsSeenByPlayer(seen); }
    void PackNPCDetail(std::string& out) override { GameNPC::PackNPCDetail(out); }
    GameObj* GetOwner() override { return m_Owner; }
    std::string GetTypeName() override;

    void Clear() override;
    void SetDead(int value1, int value2, int value3) override;
    bool SetNPCTypeID(int typeID) override;
    void NotifyAppear() override;
    virtual void SetOwner(GameObj* owner);
    virtual int GetOwnerID();

    // The copy of the type record. Setters of battle bases also set the live attribute.
    const tagVornNPC& GetNPCRecord() const { return m_Record; }
#define SUMMON_RECORD_SETTER(name) void Set##name(int value);
    SUMMON_RECORD_SETTER(LV)
    SUMMON_RECORD_SETTER(Country)
    SUMMON_RECORD_SETTER(BaseMinAtk)
    SUMMON_RECORD_SETTER(BaseMaxAtk)
    SUMMON_RECORD_SETTER(BaseDef)
    SUMMON_RECORD_SETTER(BaseMAtkMin)
    SUMMON_RECORD_SETTER(BaseMAtkMax)
    SUMMON_RECORD_SETTER(BaseMDef)
    SUMMON_RECORD_SETTER(BaseHit)
    SUMMON_RECORD_SETTER(BasePoisionAtk)
    SUMMON_RECORD_SETTER(BaseFireAtk)
    SUMMON_RECORD_SETTER(BaseIceAtk)
    SUMMON_RECORD_SETTER(BaseThunderAtk)
    SUMMON_RECORD_SETTER(BaseWindAtk)
    SUMMON_RECORD_SETTER(BasePoisionDef)
    SUMMON_RECORD_SETTER(BaseFireDef)
    SUMMON_RECORD_SETTER(BaseIceDef)
    SUMMON_RECORD_SETTER(BaseThunderDef)
    SUMMON_RECORD_SETTER(BaseWindDef)
    SUMMON_RECORD_SETTER(BaseAtkInterval)
    SUMMON_RECORD_SETTER(BaseMissRate)
    SUMMON_RECORD_SETTER(BaseSuperHiteRate)
    SUMMON_RECORD_SETTER(BaseHPRestore)
    SUMMON_RECORD_SETTER(BaseOrgSpeed)
    SUMMON_RECORD_SETTER(MoveType)
    SUMMON_RECORD_SETTER(AtkDist)
    SUMMON_RECORD_SETTER(AtkType)
    SUMMON_RECORD_SETTER(Sight)
    SUMMON_RECORD_SETTER(Skill1)
    SUMMON_RECORD_SETTER(Skill2)
    SUMMON_RECORD_SETTER(Skill3)
    SUMMON_RECORD_SETTER(Skill4)
    SUMMON_RECORD_SETTER(Skill5)
    SUMMON_RECORD_SETTER(MoveArea)
    SUMMON_RECORD_SETTER(AttentionRefreshID)
    SUMMON_RECORD_SETTER(EventArea)
    SUMMON_RECORD_SETTER(IsBoss)
    SUMMON_RECORD_SETTER(Exp)
    SUMMON_RECORD_SETTER(AIType)
    SUMMON_RECORD_SETTER(SP)
    SUMMON_RECORD_SETTER(Type)
    SUMMON_RECORD_SETTER(FunctionType)
#undef SUMMON_RECORD_SETTER
    void SetBaseMaxHP(int value, int valueEx);

    uint32_t GetBornTime() const { return m_BornTime; }
    void SetBornTime(uint32_t tick) { m_BornTime = tick; }
    uint32_t GetLastTime() const { return m_LastTime; }
    void SetLastTime(uint32_t ms) { m_LastTime = ms; }
    GameObj* GetAttackObj() const { return m_AttackObj; }
    void SetAttackObj(GameObj* obj) { m_AttackObj = obj; }
    CustomNPCRefresh* GetSpawnPoint() const { return m_SpawnPoint; }
    void SetSpawnPoint(CustomNPCRefresh* point) { m_SpawnPoint = point; }
    NPCManager* GetNPCManager() const { return m_Manager; }

    // The summon as the remap of its owner's change of map server carries it.
    void FillChangeMapRecord(tagMGSummonChangeMap& record);

    IPY_SummonNPC* GetInterface();

protected:
    const tagVornNPC* TypeRecord() override { return &m_Record; }
    // Owner, times, target and spawning point back to none; the owner's list forgets it first.
    void ResetSummon();
    // Out of the manager's indexes; the object is empty from then on.
    virtual void LeaveManager();
    // Every buff of the categories a summon carries along, category by category.
    void FillCarriedBuffs(std::vector<tagMGSummonBuff>& buffs);

private:
    ScriptViewSlot<ScriptViewBase> m_SummonInterface;
    tagVornNPC m_Record{};
    uint32_t m_BornTime = 0;
    uint32_t m_LastTime = 0;
    GameObj* m_AttackObj = nullptr;
    CustomNPCRefresh* m_SpawnPoint = nullptr;
    GameObj* m_Owner = nullptr;
    NPCManager* m_Manager;
};
