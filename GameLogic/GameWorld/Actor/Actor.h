#pragma once
#include "GameLogic/GameWorld/Actor/ActorAttributes.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/Actor/Hurt/PlayerHurtList.h"
#include "GameLogic/GameWorld/Actor/Skill/SkillManager.h"
#include "GameLogic/GameWorld/World/GameObj.h"
#include "ShareDefine/AIndexList.h"

#include <cstdint>

// One skill type an actor may not use.
struct tagForbiddenElem {
    uint32_t SkillTypeID = 0;
};

// Base of every map object that fights: players and the NPC kinds. Summons and angry NPCs are
// held as actors, keyed by object id; the NPC manager owns them.
class Actor : public GameObj {
public:
    Actor();
    ~Actor() override;

    void Clear() override;

    // Virtual operations from slot 44 on, in slot order.
    virtual CBuffStateManager* GetBuffManager(int type);
#define ACTOR_SETTER(name) \
    virtual void Set##name(int value) { m_##name = value; }
    ACTOR_SETTER(Def)
    ACTOR_SETTER(MinAtk)
    ACTOR_SETTER(MaxAtk)
    ACTOR_SETTER(MAtkMin)
    ACTOR_SETTER(MAtkMax)
    ACTOR_SETTER(MDef)
    ACTOR_SETTER(Hit)
    ACTOR_SETTER(PoisionAtk)
    ACTOR_SETTER(FireAtk)
    ACTOR_SETTER(IceAtk)
    ACTOR_SETTER(ThunderAtk)
    ACTOR_SETTER(WindAtk)
    ACTOR_SETTER(PoisionDef)
    ACTOR_SETTER(FireDef)
    ACTOR_SETTER(IceDef)
    ACTOR_SETTER(ThunderDef)
    ACTOR_SETTER(WindDef)
    ACTOR_SETTER(Miss)
    ACTOR_SETTER(SuperHit)
    ACTOR_SETTER(AbsorbHP)
    ACTOR_SETTER(AbsorbHPPercent)
    ACTOR_SETTER(AbsorbMP)
    ACTOR_SETTER(AbsorbMPPercent)
    ACTOR_SETTER(Rebound)
    ACTOR_SETTER(ReboundPercent)
    ACTOR_SETTER(AbsorbMask)
    ACTOR_SETTER(HurtHPAbsorb)
    ACTOR_SETTER(IgnoreDef)
    ACTOR_SETTER(DefanceAbsorb)
    ACTOR_SETTER(AtkAbsorb)
    ACTOR_SETTER(AtkInterval)
    virtual void SetMaxHP(int value, int valueEx) {
        m_MaxHP = value;
        m_MaxHPEx = valueEx;
    }
    ACTOR_SETTER(MaxMP)
    ACTOR_SETTER(SuperHitRate)
    ACTOR_SETTER(DamReduce)
    ACTOR_SETTER(MDamReduce)
    // How many buff categories, from type 1 up, are listed where all of an actor's buffs are.
    virtual int GetBuffManagerCount() { return 3; }
    ACTOR_SETTER(HPRestorePer)
    ACTOR_SETTER(ReboundReducePercent)
#undef ACTOR_SETTER

    // Forbidden skill types.
    void ForbiddenSkillTypeList_Clear() { m_ForbiddenSkillTypes.Clear(); }
    void ForbiddenSkillTypeList_Append(int skillTypeID);
    bool ForbiddenSkillTypeList_Delete(int skillTypeID);
    int ForbiddenSkillTypeList_IndexOf(int skillTypeID);
    int ForbiddenSkillTypeList_Count() const { return m_ForbiddenSkillTypes.Count(); }
    int ForbiddenSkillTypeList_At(int index) const;

    // Summons this actor owns.
    bool AddSummon(Actor* summon);
    void DeleteSummon(int summonID);
    int GetSummonCount() const { return m_Summons.Count(); }
    Actor* GetSummonNPCAt(int index) const { return m_Summons.GetAt(index); }
    Actor* FindSummonByID(int id) { return m_Summons.Find(static_cast<uint32_t>(id)); }
    void ClearSummon();
    uint8_t GetHaveClearSummon() const { return m_HaveClearSummon; }

    // NPCs whose hatred list holds this actor.
    bool AddAngryNPC(Actor* npc);
    bool DeleteAngryNPC(Actor* npc);
    int GetAngryNPCCount() const { return m_AngryNPCs.Count(); }
    Actor* GetAngryNPCByIndex(int index) const { return m_AngryNPCs.GetAt(index); }

    CBuffStateManager* GetBuffState() { return &m_BuffState; }
    CBuffStateManager* GetDeBuffState() { return &m_DeBuffState; }
    CBuffStateManager* GetAura() { return &m_Aura; }
    CBuffStateManager* GetActionBuffManager() { return &m_ActionBuff; }
    CBuffStateManager* GetProcessBuffState() { return &m_ProcessBuffState; }
    CBuffStateManager* GetProcessDeBuffState() { return &m_ProcessDeBuffState; }

    PlayerHurtList* GetPlayerHurtList() { return &m_HurtList; }
    SkillManager* GetSkillManager() { return &m_SkillManager; }
    // The actor's own client, for the notices only a player's client hears; other actors have none.
    virtual void SendToOwnClient(const char* /*data*/, int /*length*/) {}
    // A skill left an actor that is not a player; a pet tells its owner.
    virtual void OnSkillDeleted(int /*skillID*/) {}
    // A record to the players within radius cells of the actor; only a player has such neighbours.
    virtual void NotifyNearby(int /*radius*/, const uint8_t* /*data*/, int /*length*/, bool /*includeSelf*/) {}

#define ACTOR_GETTER(name) \
    int Get##name() const { return m_##name; }
    ACTOR_ACCESSED_ATTRIBUTES(ACTOR_GETTER)
#undef ACTOR_GETTER
    void SetSlashRate(int value) { m_SlashRate = value; }
    void SetSlashValue(int value) { m_SlashValue = value; }
    void SetSlashPer(int value) { m_SlashPer = value; }
    void SetMPRestorePer(int value) { m_MPRestorePer = value; }
    void SetAbnormalState(int value) { m_AbnormalState = value; }

    // Every battle attribute to 0 but the absorb mask and the abnormal state.
    void ClearBattleEffect();
    void ResetBattleState();
    // The scripts' HP view record to the players that see the actor.
    void ChangeHPView(int value1, int value2, int value3, int value4, uint32_t value5, uint8_t value6,
                      uint32_t value7, uint32_t value8);

protected:
    // Members in construction order.
    AIndexList<Actor> m_Summons{false};
    uint8_t m_HaveClearSummon = 1;
    AIndexList<tagForbiddenElem> m_ForbiddenSkillTypes{true};
    CBuffStateManager m_BuffState;
    CBuffStateManager m_ProcessBuffState;
    CBuffStateManager m_DeBuffState;
    CBuffStateManager m_ProcessDeBuffState;
    CBuffStateManager m_Aura;
    CBuffStateManager m_ActionBuff;
    AIndexList<Actor> m_AngryNPCs{false};
    PlayerHurtList m_HurtList;
    SkillManager m_SkillManager{this};
#define ACTOR_MEMBER(name) int32_t m_##name = 0;
    ACTOR_ACCESSED_ATTRIBUTES(ACTOR_MEMBER)
    ACTOR_OWN_ATTRIBUTES(ACTOR_MEMBER)
#undef ACTOR_MEMBER
};
