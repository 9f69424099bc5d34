/*
 * Implements a summon's lifecycle around its own copy of the NPC type record. SetNPCTypeID fills
 * the copy from the shared type data, the generated setters rewrite single fields of it, and
 * TypeRecord returns it to the NPC code that asks for one. Clear and SetDead both start with
 * ResetSummon, which detaches the object from its owner, target and spawning point, and both end
 * with LeaveManager. NotifyAppear and FillChangeMapRecord pack the summon into the player-summon
 * appearance record and into the change-map record.
 */
#include "GameLogic/GameWorld/NPC/SummonNPC.h"

#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/NPC/CustomNPCRefresh.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/Records/SightRecords.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "ShareDefine/Records/LoginRemap.h"

#include <cstring>

// The view kind is set to 0 here and again in SetNPCTypeID and Clear, so an object that is handed
// out again never keeps the kind it had before.
SummonNPC::SummonNPC(IWorldCopy* world, NPCManager* manager) : GameNPC(world), m_Manager(manager) {
    SetViewKind(0);
}

// Owners are gone by now: players end their summons when they are cleared, before the copies go.
SummonNPC::~SummonNPC() { m_SummonInterface.Reset(); }

int SummonNPC::GetGameNPCObjType() { return gnotSummon; }

std::string SummonNPC::GetTypeName() { return GameNPC::GetName(); }

// When the base refuses the type, this returns false and leaves the record copy as it was; the
// view kind is reset either way.
bool SummonNPC::SetNPCTypeID(int typeID) {
    SetViewKind(0);
    if (!GameNPC::SetNPCTypeID(typeID))
        return false;
    // The whole shared type record is copied, so any earlier script edits to the copy are lost
    // when the type changes.
    std::memcpy(&m_Record, GetNPCData()->GetRecord(), sizeof(m_Record));
    // The battle bases come from the copy, which holds the new type only now.
    ResetNPCBattleState();
    return true;
}

void SummonNPC::SetOwner(GameObj* owner) { m_Owner = owner; }

int SummonNPC::GetOwnerID() { return m_Owner ? m_Owner->GetID() : 0; }

void SummonNPC::ResetSummon() {
    // The pool hands the object out again: a type that then fails to load must not leave it with
    // this one's skills.
    GetSkillManager()->ResetSkill();
    // The owner's list must not keep an object the pool hands out again.
    if (Actor* owner = dynamic_cast<Actor*>(m_Owner); owner && owner->FindSummonByID(GetID()) == this)
        owner->DeleteSummon(GetID());
    m_Owner = nullptr;
    m_BornTime = 0;
    m_LastTime = 0;
    m_AttackObj = nullptr;
    // The spawning point is told to drop this NPC before the pointer is cleared; a summon with no
    // spawning point skips this step.
    if (m_SpawnPoint != nullptr)
        m_SpawnPoint->DeleteNPC(this);
    m_SpawnPoint = nullptr;
}

// Runs last in both Clear and SetDead, and does nothing when the id is 0 or there is no manager.
void SummonNPC::LeaveManager() {
    if (GetID() != 0 && m_Manager != nullptr)
        m_Manager->DeleteSummon(this);
}

// Unlike Clear, this runs DoDead and ForgetAttackers and keeps the record copy as it is. The
// owner's list forgets the summon before the death is processed.
void SummonNPC::SetDead(int value1, int value2, int value3) {
    ResetSummon();
    DoDead(value1, value2, value3);
    // Views of this summon expire with it: the object is handed out again under a new owner.
    m_SummonInterface.Reset();
    ForgetAttackers();
    // Only the GameObj part is cleared here, not GameNPC::Clear.
    GameObj::Clear();
    ForgetNPCType();
    SetOffMapPos();
    LeaveManager();
}

// A full reset for reuse: the owner link goes first, then the NPC state, then the record copy is
// zeroed so no script edit survives, and the manager index is left last.
void SummonNPC::Clear() {
    ResetSummon();
    m_SummonInterface.Reset();
    GameNPC::Clear();
    std::memset(&m_Record, 0, sizeof(m_Record));
    SetViewKind(0);
    LeaveManager();
}

// Only a summon owned by a player gets the player-summon appearance record. Ownerless summons and
// those owned by NPCs appear as plain NPCs.
void SummonNPC::NotifyAppear() {
    if (m_Owner == nullptr || m_Owner->GetGameObjType() != gotPlayer) {
        GameNPC::NotifyAppear();
        return;
    }
    tagPlayerSummonNPCAppear appear;
    appear.OwnerID = static_cast<uint32_t>(GetOwnerID());
    appear.Country = GetCountry();
    appear.SummonID = static_cast<uint32_t>(GetID());
    appear.NPCTypeID = static_cast<uint32_t>(GetNPCID());
    // Positions, speed and level are cut to 16 bits, so a coordinate of 70000 would arrive as
    // 4464.
    appear.PosX = static_cast<uint16_t>(GetPosX());
    appear.PosY = static_cast<uint16_t>(GetPosY());
    appear.HP = GetHP();
    appear.HPEx = GetHPEx();
    appear.MaxHP = GetMaxHP();
    appear.MaxHPEx = GetMaxHPEx();
    appear.Speed = static_cast<uint16_t>(GetSpeed());
    appear.Level = static_cast<uint16_t>(GetLV());
    // The name sent is the owner's, not the summon's.
    appear.SetName(m_Owner->GetName());
    NotifyAll(reinterpret_cast<const uint8_t*>(appear.GetBuffer()), appear.GetLength(), false, 0);
}

void SummonNPC::FillChangeMapRecord(tagMGSummonChangeMap& record) {
    record.ObjID = static_cast<uint32_t>(GetID());
    record.NPCID = static_cast<uint32_t>(GetNPCID());
    record.AIType = static_cast<uint16_t>(GetAIType());
    record.LV = static_cast<uint32_t>(GetLV());
    record.HP = GetHP();
    record.HPEx = GetHPEx();
    // The time left is the end tick minus now. For a summon born at tick 10000 with a LastTime of
    // 5000, at tick 12000 this gives 3000.
    record.RemainTime = m_LastTime + m_BornTime - GetGameObjEnv().GetTick();
    FillCarriedBuffs(record.Buffs);
    // BuffCount keeps only the low 8 bits of the list size.
    record.BuffCount = static_cast<uint8_t>(record.Buffs.size());
}

// Categories are numbered from 1 up to GetBuffManagerCount inclusive, and BuffType carries that
// number. A null manager adds nothing, and null buff slots are skipped.
void SummonNPC::FillCarriedBuffs(std::vector<tagMGSummonBuff>& buffs) {
    // The vector is emptied first, so entries from an earlier call never go along.
    buffs.clear();
    for (int type = 1; type <= GetBuffManagerCount(); ++type) {
        CBuffStateManager* manager = GetBuffManager(type);
        for (int i = 0; manager && i < manager->GetBuffCount(); ++i) {
            const CBuff* buff = manager->GetBuff(i);
            if (buff == nullptr)
                continue;
            tagMGSummonBuff entry;
            entry.BuffType = static_cast<uint8_t>(type);
            entry.SkillID = static_cast<uint16_t>(buff->GetBuffID());
            entry.RemainTime = static_cast<uint32_t>(buff->GetRemainTime());
            entry.Value = static_cast<uint32_t>(buff->GetValue());
            entry.OwnerID = static_cast<uint32_t>(buff->GetOwnerID());
            entry.OwnerType = static_cast<uint8_t>(buff->GetOwnerType());
            buffs.push_back(entry);
        }
    }
}

// Record setters: the battle bases set the live attribute first, the others change the copy only.
template <class TField> void Narrow(TField& field, int value) { field = static_cast<TField>(value); }
// The field is copied into a local so that auto takes the field's own type, which works for array
// elements such as Skill[0] as well. Narrow then casts the int into that type, so 300 written to
// an unsigned 8-bit field is stored as 44.
#define SUMMON_SET(name, field)                                                                              \
    void SummonNPC::Set##name(int value) {                                                                   \
        auto stored = m_Record.field;                                                                        \
        Narrow(stored, value);                                                                               \
        m_Record.field = stored;                                                                             \
    }
// The live setter gets the full int before the record field gets its narrowed copy, so the two can
// differ when the value does not fit the field.
#define SUMMON_SET_LIVE(name, field, live)                                                                   \
    void SummonNPC::Set##name(int value) {                                                                   \
        Set##live(value);                                                                                    \
        auto stored = m_Record.field;                                                                        \
        Narrow(stored, value);                                                                               \
        m_Record.field = stored;                                                                             \
    }
// Level, country, regeneration, speed, movement, skill, AI and type fields change only the copy.
// Every setter from BaseMinAtk through BaseSuperHiteRate also sets its live attribute, with
// BaseMissRate going to Miss.
SUMMON_SET(LV, LV)
SUMMON_SET(Country, Country)
SUMMON_SET_LIVE(BaseMinAtk, BaseMinAtk, MinAtk)
SUMMON_SET_LIVE(BaseMaxAtk, BaseMaxAtk, MaxAtk)
SUMMON_SET_LIVE(BaseDef, BaseDef, Def)
SUMMON_SET_LIVE(BaseMAtkMin, BaseMAtkMin, MAtkMin)
SUMMON_SET_LIVE(BaseMAtkMax, BaseMAtkMax, MAtkMax)
SUMMON_SET_LIVE(BaseMDef, BaseMDef, MDef)
SUMMON_SET_LIVE(BaseHit, BaseHit, Hit)
SUMMON_SET_LIVE(BasePoisionAtk, BasePoisionAtk, PoisionAtk)
SUMMON_SET_LIVE(BaseFireAtk, BaseFireAtk, FireAtk)
SUMMON_SET_LIVE(BaseIceAtk, BaseIceAtk, IceAtk)
SUMMON_SET_LIVE(BaseThunderAtk, BaseThunderAtk, ThunderAtk)
SUMMON_SET_LIVE(BaseWindAtk, BaseWindAtk, WindAtk)
SUMMON_SET_LIVE(BasePoisionDef, BasePoisionDef, PoisionDef)
SUMMON_SET_LIVE(BaseFireDef, BaseFireDef, FireDef)
SUMMON_SET_LIVE(BaseIceDef, BaseIceDef, IceDef)
SUMMON_SET_LIVE(BaseThunderDef, BaseThunderDef, ThunderDef)
SUMMON_SET_LIVE(BaseWindDef, BaseWindDef, WindDef)
SUMMON_SET_LIVE(BaseAtkInterval, BaseAtkInterval, AtkInterval)
SUMMON_SET_LIVE(BaseMissRate, BaseMissRate, Miss)
SUMMON_SET_LIVE(BaseSuperHiteRate, BaseSuperHiteRate, SuperHitRate)
SUMMON_SET(BaseHPRestore, BaseHPRestore)
SUMMON_SET(BaseOrgSpeed, BaseOrgSpeed)
SUMMON_SET(MoveType, MoveType)
SUMMON_SET(AtkDist, AtkDist)
SUMMON_SET(AtkType, AtkType)
SUMMON_SET(Sight, Sight)
SUMMON_SET(Skill1, Skill[0])
SUMMON_SET(Skill2, Skill[1])
SUMMON_SET(Skill3, Skill[2])
SUMMON_SET(Skill4, Skill[3])
SUMMON_SET(Skill5, Skill[4])
SUMMON_SET(MoveArea, MoveArea)
SUMMON_SET(AttentionRefreshID, AttentionRefreshID)
SUMMON_SET(EventArea, EventArea)
SUMMON_SET(IsBoss, IsBoss)
SUMMON_SET(Exp, Exp)
SUMMON_SET(AIType, AIType)
SUMMON_SET(SP, SP)
SUMMON_SET(Type, Type)
SUMMON_SET(FunctionType, FunctionType)
#undef SUMMON_SET_LIVE
#undef SUMMON_SET

void SummonNPC::SetBaseMaxHP(int value, int valueEx) {
    // Both halves of the max HP go into the copy only; no live max HP is set here.
    m_Record.BaseMaxHP = static_cast<uint32_t>(value);
    m_Record.BaseMaxHPEx = static_cast<uint32_t>(valueEx);
}
