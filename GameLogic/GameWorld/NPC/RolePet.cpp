/*
 * A player's pet, built on the summon NPC, that keeps two layers of state: the saved record
 * m_RolePet, which is loaded, saved and sent to clients, and live fields such as grade, quality
 * level and battle props, which ResetPet zeroes. Summon puts the pet on the map and SetDead takes
 * it off; the pet manager in m_PetMgr hears of each change, and of the pet's end in the
 * destructor. Clear and ClearAndFree empty the object so the NPC pool can hand it out again, and
 * each one takes it out of the NPCManager indexes. The Sync_ methods build packets from the record
 * and the live actor values and send them to the owning player, or through the owner to the
 * players around it.
 */
#include "GameLogic/GameWorld/NPC/RolePet.h"

#include "GameLogic/GameWorld/Actor/Buff/TBuffType.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "ShareDefine/Binding/ShareDefineMath.h"
#include "ShareDefine/Records/LoginRemap.h"
#include "ShareDefine/Records/Outgoing/PetTruckRecords.h"
#include "Platform/ServerLog.h"

#include <cstring>

namespace {
// Players around the owner within this many cells see a pet come out.
constexpr int kPetAppearRadius = 24;

// Copies exactly GetLength bytes from the record's buffer, so zero bytes inside a packet stay in
// the string.
template <class TRecord> std::string Bytes(TRecord& record) {
    const char* data = record.GetBuffer();
    return std::string(data, static_cast<size_t>(record.GetLength()));
}

// The record's name up to its first zero byte, never past its field.
std::string RecordName(const tagRolePet& record) {
    return std::string(record.Name, strnlen(record.Name, sizeof(record.Name)));
}
} // namespace

// The passive buffs are bound to this pet under the btPassiveBuf kind.
RolePet::RolePet(IWorldCopy* world, NPCManager* manager)
    : SummonNPC(world, manager), m_PassiveBuf(this, btPassiveBuf) {}

// The pool keeps its pets until the copy goes; a pet still listed then leaves its list first.
RolePet::~RolePet() {
    if (m_PetMgr != nullptr)
        m_PetMgr->OnPetGone(this);
    m_PetMgr = nullptr;
}

int RolePet::GetGameNPCObjType() { return gnotPet; }

// Keeps the record's PetID equal to the object's id, so saves and packets carry the same id;
// SetID(0) zeroes both.
void RolePet::SetID(int id) {
    SummonNPC::SetID(id);
    m_RolePet.PetID = static_cast<uint32_t>(id);
}

// Zeroes the live per-pet state. Dropping m_PetMgr means later Summon or SetDead calls notify no
// manager until one is set again.
void RolePet::ResetPet() {
    m_BattleProp = RolePetBattleProp{};
    m_Grade = 0;
    m_IsTraining = 0;
    m_LastSummonTick = 0;
    m_QualityLV = 0;
    m_UseSkill = nullptr;
    m_PetData = 0;
    m_IsSummon = 0;
    m_PetMgr = nullptr;
    // The object serves another pet next, maybe another player's: none of these skills goes along.
    GetSkillManager()->Clear();
    GetSkillManager()->ExpireScriptViews();
}

// The pet is deleted only if the manager's entry under its id is this object, so another pet that
// holds the same id stays listed; an id of 0 is never looked up.
void RolePet::LeaveManager() {
    NPCManager* npcs = GetNPCManager();
    if (GetID() != 0 && npcs != nullptr && npcs->FindPetByID(GetID()) == this)
        npcs->DeletePet(this);
}

// Views expire first and LeaveManager runs while the pet still has its id. The record memset comes
// after the NPC part is cleared, and the -1 pack index makes GetRolePetPackIndex compute again for
// the next pet's PetIndex.
void RolePet::Clear() {
    ExpirePetViews();
    LeaveManager();
    ResetPet();
    SummonNPC::Clear();
    m_PassiveBuf.Clear();
    std::memset(static_cast<void*>(&m_RolePet), 0, sizeof(m_RolePet));
    m_PackIndex = -1;
}

// The pet's own views and its passive buffs' go stale with it; the object's other views go with the
// clear of its NPC part.
void RolePet::ExpirePetViews() {
    m_PetInterface.Reset();
    m_PassiveBuf.ExpireScriptViews();
}

// Unlike Clear, this clears only the GameNPC part and detaches the owner and attack target itself,
// takes the pet off its map, and ends with id 0.
void RolePet::ClearAndFree() {
    ExpirePetViews();
    // The players that see a pet out on the map are told it went; the clear below only forgets them.
    if (m_IsSummon != 0)
        SendDisappear();
    // Runs after SendDisappear because that send depends on m_IsSummon, which ResetPet zeroes.
    ResetPet();
    SetOwner(nullptr);
    SetAttackObj(nullptr);
    GameNPC::Clear();
    m_PassiveBuf.Clear();
    // LeaveMap is called only when the environment has finished init and the pet is in a world;
    // otherwise the case is logged and the remaining steps still run.
    IGameObjEnv& env = GetGameObjEnv();
    if (!env.GetInitOK())
        LogError("RolePet::ClearAndFree() GetGameWorldManager()->GetInitOK() == false");
    else if (GetCurrentGameWorld() != nullptr)
        LeaveMap();
    else
        LogError("RolePet::ClearAndFree() this->GetCurrentGameWorld() == NULL");
    // DeletePet needs the id, so it comes before SetID(0); unlike LeaveManager, this does not
    // check that the manager's entry is this pet.
    if (GetID() != 0 && GetNPCManager() != nullptr)
        GetNPCManager()->DeletePet(this);
    SetID(0);
    std::memset(static_cast<void*>(&m_RolePet), 0, sizeof(m_RolePet));
}

// When the base type change fails, the failure is logged, false is returned, and the battle props
// keep their old values; on success they are rebuilt from the new type.
bool RolePet::SetNPCTypeID(int typeID) {
    if (!SummonNPC::SetNPCTypeID(typeID)) {
        LogError("CRolePet::SetNPCTypeID 找不到NPCID:%d!", typeID);
        return false;
    }
    RefreshBattleProp();
    return true;
}

// Sets the actor's hit, elemental attack and defence, attack interval, miss, crit, HP restore and
// speed to the type's base values. The four stats come from the saved record into m_BattleProp,
// which is what the info packet reports.
void RolePet::RefreshBattleProp() {
    const tagVornNPC& type = GetNPCRecord();
    SetHit(static_cast<int>(type.BaseHit));
    SetPoisionAtk(static_cast<int>(type.BasePoisionAtk));
    SetFireAtk(static_cast<int>(type.BaseFireAtk));
    SetIceAtk(static_cast<int>(type.BaseIceAtk));
    SetThunderAtk(static_cast<int>(type.BaseThunderAtk));
    SetWindAtk(static_cast<int>(type.BaseWindAtk));
    SetPoisionDef(static_cast<int>(type.BasePoisionDef));
    SetFireDef(static_cast<int>(type.BaseFireDef));
    SetIceDef(static_cast<int>(type.BaseIceDef));
    SetThunderDef(static_cast<int>(type.BaseThunderDef));
    SetWindDef(static_cast<int>(type.BaseWindDef));
    SetAtkInterval(static_cast<int>(type.BaseAtkInterval));
    SetMiss(static_cast<int>(type.BaseMissRate));
    SetSuperHitRate(static_cast<int>(type.BaseSuperHiteRate));
    SetHPRestore(type.BaseHPRestore);
    SetOrgSpeed(type.BaseOrgSpeed);
    m_BattleProp.STR = m_RolePet.STR;
    m_BattleProp.PNE = m_RolePet.PNE;
    m_BattleProp.PHY = m_RolePet.PHY;
    m_BattleProp.CON = m_RolePet.CON;
}

// A pet that is already out is logged and left as it is. Buffs, debuffs and auras are cleared, and
// speed and move type are reset from the base values.
void RolePet::Summon(int x, int y) {
    if (m_IsSummon != 0) {
        LogError("RolePet::Summon pet already summon!");
        return;
    }
    for (int type : {bfBuff, bfDeBuff, bfAura})
        if (CBuffStateManager* buffs = GetBuffManager(type))
            buffs->Clear();
    RefreshBattleProp();
    SetActionTick(0);
    SetSpeed(GetBaseOrgSpeed());
    SetCurMoveType(GetMoveType());
    m_IsSummon = 1;
    // A pet without a manager stops here after logging, so it is never placed at (x, y).
    if (m_PetMgr == nullptr) {
        LogError("RolePet::Summon m_PetMgr == NULL");
        return;
    }
    m_PetMgr->OnPetSummoned(this);
    if (GetGameObjEnv().IsDebugMarkerPresent())
        LogNotice("RolePet::Summon UID:%d ID:%d (%d,%d)->(%d,%d)", static_cast<int>(GetUID()), GetID(), GetPosX(),
                  GetPosY(), x, y);
    // The pet is placed first, then its anger and action are reset and it is made visible, so
    // RefreshView shows it with clean state.
    ResetPos(x, y, 0);
    GetNPCAngry()->Clear();
    SetCurAction(laNPCNull);
    SetVisible(1);
    RefreshView();
}

// Off the map and out of every sight; the pet stays its owner's, with its HP and its views.
void RolePet::SetDead(int, int, int) {
    SetAttackObj(nullptr);
    PutDownAllPlayer();
    ResetBattleState();
    GetNPCAngry()->Clear();
    GetPlayerHurtList()->Clear();
    // Players are told of the disappearance while the pet is still in their sight lists;
    // LeaveAllSight then removes it from those lists.
    SendDisappear();
    GameNPC::LeaveAllSight();
    ClearKeepingViews();
    SetOffMapPos();
    // Battle props go back to the type's base values, and m_IsSummon 0 lets a later Summon go
    // through; the manager hears last.
    RefreshBattleProp();
    m_IsSummon = 0;
    if (m_PetMgr != nullptr)
        m_PetMgr->OnPetOffMap(this);
}

// HP, HPEx and LV are read through GetSaveRecord before the overwrite, so the live values survive.
// For example, with values.LV 1 and a live level of 30, the record keeps 30. Reserved bytes are
// zeroed and the name is forced to end inside its field.
void RolePet::SetRolePet(const tagRolePet& values) {
    const tagRolePet live = GetSaveRecord();
    m_RolePet = values;
    m_RolePet.HP = live.HP;
    m_RolePet.HPEx = live.HPEx;
    m_RolePet.LV = live.LV;
    std::memset(m_RolePet.Reserved1, 0, sizeof(m_RolePet.Reserved1));
    std::memset(m_RolePet.Reserved2, 0, sizeof(m_RolePet.Reserved2));
    m_RolePet.Name[sizeof(m_RolePet.Name) - 1] = '\0';
}

// Unlike SetRolePet, the incoming HP and LV are taken as they are; only the name is forced to end
// inside its field.
void RolePet::LoadRolePet(const tagRolePet& record) {
    m_RolePet = record;
    m_RolePet.Name[sizeof(m_RolePet.Name) - 1] = '\0';
}

// A copy of the record with the actor's current HP, HPEx and level; the level is narrowed to 16
// bits.
tagRolePet RolePet::GetSaveRecord() {
    tagRolePet record = m_RolePet;
    record.HP = GetHP();
    record.HPEx = GetHPEx();
    record.LV = static_cast<uint16_t>(GetLV());
    return record;
}

// Computed on first use and cached; -1 means not yet computed, and Clear sets it back to -1.
int RolePet::GetRolePetPackIndex() {
    if (m_PackIndex == -1)
        m_PackIndex = MakeRolePetPackIndex(m_RolePet.PetIndex);
    return m_PackIndex;
}

// Only a player owner that is also an Actor gets the bytes; for any other owner this does nothing.
void RolePet::SendToOwner(const char* data, int length) {
    GameObj* owner = GetOwner();
    if (owner == nullptr || owner->GetGameObjType() != gotPlayer)
        return;
    if (auto* player = dynamic_cast<Actor*>(owner))
        player->SendToOwnClient(data, length);
}

// One refresh packet carries the pet id, the code narrowed to a byte, and a 32-bit value.
void RolePet::SendRefresh(int code, uint32_t value) {
    tagPetInfoRefresh refresh;
    refresh.PetID = static_cast<uint32_t>(GetID());
    refresh.Type = static_cast<uint8_t>(code);
    refresh.Value = value;
    SendToOwner(refresh.GetBuffer(), refresh.GetLength());
}

void RolePet::SetGrade(int value, bool notify) {
    m_Grade = static_cast<uint32_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_Grade, m_Grade);
}

// The value is narrowed to the record field's width before it is stored and sent. For example,
// 70000 becomes 4464 in the 16-bit LeftPoints field.
void RolePet::SetLeftPoints(int value, bool notify) {
    m_RolePet.LeftPoints = static_cast<uint16_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_LeftPoints, m_RolePet.LeftPoints);
}

void RolePet::SetQualityLV(int value, bool notify) {
    m_QualityLV = static_cast<uint32_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_QualityLV, m_QualityLV);
}

void RolePet::SetAIMode(int value, bool notify) {
    m_RolePet.AIMode = static_cast<uint8_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_AIMode, m_RolePet.AIMode);
}

void RolePet::SetBattlePower(int value, bool notify) {
    m_RolePet.BattlePower = static_cast<uint32_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_BattlePower, m_RolePet.BattlePower);
}

void RolePet::SetIncreateSkillCnt(int value, bool notify) {
    m_RolePet.IncreateSkillCnt = static_cast<uint8_t>(value);
    if (notify)
        SendRefresh(PlayerDefine::PetInfoRefresh_IncreateSkillCnt, m_RolePet.IncreateSkillCnt);
}

// With toSight false the packet goes to the owner alone. With toSight true it goes through the
// owner's NotifyAll, and includeSelf decides whether the owner gets it too; a non-player owner
// gets nothing.
void RolePet::Sync_RefreshProp(int code, int value, bool toSight, bool includeSelf) {
    if (!toSight) {
        SendRefresh(code, static_cast<uint32_t>(value));
        return;
    }
    GameObj* owner = GetOwner();
    if (owner == nullptr || owner->GetGameObjType() != gotPlayer)
        return;
    tagPetInfoRefresh refresh;
    refresh.PetID = static_cast<uint32_t>(GetID());
    refresh.Type = static_cast<uint8_t>(code);
    refresh.Value = static_cast<uint32_t>(value);
    owner->NotifyAll(reinterpret_cast<const uint8_t*>(refresh.GetBuffer()), refresh.GetLength(), includeSelf, 0);
}

// Level, HP and the attack and defence values come from the live actor, and the four stats from
// m_BattleProp. Null skill slots are skipped, so the list can be shorter than GetSkillCount.
std::string RolePet::GetPetInfoPacket() {
    tagPetListRefresh packet;
    tagPetInfo& info = packet.PetInfo;
    info.PetID = static_cast<uint32_t>(GetID());
    info.PlayerID = m_RolePet.PlayerID;
    info.NPCID = m_RolePet.NPCID;
    info.SetName(RecordName(m_RolePet));
    info.BindType = m_RolePet.BindType;
    info.LV = static_cast<uint16_t>(GetLV());
    info.Exp = m_RolePet.Exp;
    info.Grade = m_Grade;
    info.Friendliness = m_RolePet.Friendliness;
    info.STR = m_BattleProp.STR;
    info.PNE = m_BattleProp.PNE;
    info.PHY = m_BattleProp.PHY;
    info.CON = m_BattleProp.CON;
    info.LeftPoints = m_RolePet.LeftPoints;
    info.HP = GetHP();
    info.HPEx = GetHPEx();
    info.MaxHP = static_cast<uint32_t>(Actor::GetMaxHP());
    info.MaxHPEx = static_cast<uint32_t>(Actor::GetMaxHPEx());
    info.PhysicAtk = static_cast<uint32_t>(GetMinAtk());
    info.PhysicDef = static_cast<uint32_t>(GetDef());
    info.MagicAtk = static_cast<uint32_t>(GetMAtkMin());
    info.MagicDef = static_cast<uint32_t>(GetMDef());
    SkillManager* skills = GetSkillManager();
    for (int i = 0; i < skills->GetSkillCount(); ++i) {
        GameSkill* skill = skills->GetSkillByIndex(i);
        if (skill == nullptr)
            continue;
        tagPetSkillInfo entry;
        entry.SkillID = static_cast<uint32_t>(skill->GetSkillID());
        entry.RemainTime = static_cast<uint32_t>(skill->GetRemainTime());
        info.SkillList.push_back(entry);
    }
    info.UseCreatorDrugCnt = m_RolePet.UseCreatorDrugCnt;
    info.DailyTrainCnt = m_RolePet.DailyTrainCnt;
    info.WindAtk = static_cast<uint32_t>(GetWindAtk());
    info.WindDef = static_cast<uint32_t>(GetWindDef());
    info.FireAtk = static_cast<uint32_t>(GetFireAtk());
    info.FireDef = static_cast<uint32_t>(GetFireDef());
    info.ThunderAtk = static_cast<uint32_t>(GetThunderAtk());
    info.ThunderDef = static_cast<uint32_t>(GetThunderDef());
    info.IceAtk = static_cast<uint32_t>(GetIceAtk());
    info.IceDef = static_cast<uint32_t>(GetIceDef());
    info.PoisionAtk = static_cast<uint32_t>(GetPoisionAtk());
    info.PoisionDef = static_cast<uint32_t>(GetPoisionDef());
    info.QualityLV = m_QualityLV;
    info.AIMode = m_RolePet.AIMode;
    info.BattlePower = m_RolePet.BattlePower;
    info.IncreateSkillCnt = m_RolePet.IncreateSkillCnt;
// For each attribute in the list, the member m_<name> is written into the info field of the same
// name.
#define ROLE_PET_INFO_VALUE(name) info.name = static_cast<uint32_t>(m_##name);
    ACTOR_OWN_ATTRIBUTES(ROLE_PET_INFO_VALUE)
#undef ROLE_PET_INFO_VALUE
    info.PetIndex = m_RolePet.PetIndex;
    return Bytes(packet);
}

void RolePet::Sync_PetInfo() {
    const std::string bytes = GetPetInfoPacket();
    SendToOwner(bytes.data(), static_cast<int>(bytes.size()));
}

// The same skill entries as the info packet, with null slots skipped, sent to the owner alone.
void RolePet::Sync_SkillList() {
    tagRefreshPetSkill packet;
    packet.PetID = static_cast<uint32_t>(GetID());
    SkillManager* skills = GetSkillManager();
    for (int i = 0; i < skills->GetSkillCount(); ++i) {
        GameSkill* skill = skills->GetSkillByIndex(i);
        if (skill == nullptr)
            continue;
        tagPetSkillInfo entry;
        entry.SkillID = static_cast<uint32_t>(skill->GetSkillID());
        entry.RemainTime = static_cast<uint32_t>(skill->GetRemainTime());
        packet.SkillList.push_back(entry);
    }
    const std::string bytes = Bytes(packet);
    SendToOwner(bytes.data(), static_cast<int>(bytes.size()));
}

// The position is where the pet is now, so this is sent after it has been placed.
std::string RolePet::GetAppearPacket() {
    tagRolePetAppear appear;
    appear.PetID = static_cast<uint32_t>(GetID());
    appear.NPCID = m_RolePet.NPCID;
    appear.PlayerID = m_RolePet.PlayerID;
    appear.PosX = static_cast<uint32_t>(GetPosX());
    appear.PosY = static_cast<uint32_t>(GetPosY());
    appear.DailyTrainCnt = m_RolePet.DailyTrainCnt;
    return Bytes(appear);
}

// Goes to the players within kPetAppearRadius cells of the owner, not of the pet.
void RolePet::Sync_PetAppear() {
    GameObj* owner = GetOwner();
    if (owner == nullptr || owner->GetGameObjType() != gotPlayer)
        return;
    auto* player = dynamic_cast<Actor*>(owner);
    if (player == nullptr)
        return;
    const std::string bytes = GetAppearPacket();
    player->NotifyNearby(kPetAppearRadius, reinterpret_cast<const uint8_t*>(bytes.data()),
                         static_cast<int>(bytes.size()), false);
}

// The result reaches everyone NotifyAll reaches, the owner included, because includeSelf is true.
void RolePet::Sync_PetRenameResult(const std::string& name) {
    GameObj* owner = GetOwner();
    if (owner == nullptr || owner->GetGameObjType() != gotPlayer)
        return;
    tagRenamePetResult result;
    result.PetID = static_cast<uint32_t>(GetID());
    result.SetName(name);
    const std::string bytes = Bytes(result);
    owner->NotifyAll(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), true, 0);
}

void RolePet::Sync_PetTrainingStart(int value) {
    tagPetTrainingStart start;
    start.PetID = static_cast<uint32_t>(GetID());
    start.Value = static_cast<uint32_t>(value);
    SendToOwner(start.GetBuffer(), start.GetLength());
}

void RolePet::Sync_PetTrainingEnd() {
    tagPetTrainingEnd end;
    end.PetID = static_cast<uint32_t>(GetID());
    SendToOwner(end.GetBuffer(), end.GetLength());
}

// Only the owner is told which skill left the pet.
void RolePet::OnSkillDeleted(int skillID) {
    tagPetSkillDelete removed;
    removed.PetID = static_cast<uint32_t>(GetID());
    removed.SkillID = static_cast<uint32_t>(skillID);
    SendToOwner(removed.GetBuffer(), removed.GetLength());
}

// Carries the live max HP, attack and defence values and the training flag. BuffCount is set from
// the filled buff list and narrowed to one byte.
void RolePet::FillChangeMapRecord(tagMGSummonPetChangeMap& record) {
    record.PetID = static_cast<uint32_t>(GetID());
    record.MaxHP = static_cast<uint32_t>(Actor::GetMaxHP());
    record.MaxHPEx = static_cast<uint32_t>(Actor::GetMaxHPEx());
    record.MinAtk = static_cast<uint32_t>(GetMinAtk());
    record.Def = static_cast<uint32_t>(GetDef());
    record.MAtkMin = static_cast<uint32_t>(GetMAtkMin());
    record.MDef = static_cast<uint32_t>(GetMDef());
    record.LeftPoints = m_RolePet.LeftPoints;
    record.Grade = m_Grade;
    record.QualityLV = m_QualityLV;
    record.IsTrain = m_IsTraining;
    FillCarriedBuffs(record.Buffs);
    record.BuffCount = static_cast<uint8_t>(record.Buffs.size());
}
