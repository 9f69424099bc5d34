// The player on its copy's grid: its position operations, and the appearance record the players
// that come to see it receive.
#include "GameLogic/GameWorld/Actor/Buff/CBuff.h"
#include "GameLogic/GameWorld/Actor/Buff/CBuffStateManager.h"
#include "GameLogic/GameWorld/Item/RoleItem.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/Player/PlayerRecordText.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "Platform/Interfaces/IGameTables.h"
#include "ShareDefine/Records/Outgoing/LoginViewRecords.h"

#include <algorithm>
#include <cstring>

namespace {
// The record's position of a player that stands nowhere yet.
constexpr uint16_t kNoPos = 0xFFFF;

// Actions and vehicles the appearance shows.
constexpr int kActionSit = 4;
constexpr int kActionGameEvent = 7;
constexpr int kActionProduce = 9;
constexpr int kVehicleTruck = 1;
constexpr int kVehicleHorse = 2;
constexpr int kBuffTypeFirst = 1;
constexpr int kBuffTypeLast = 10;
// Pack 1 holds the equipment. Its first nine slots are always shown, and ExAttr15 names three
// more, giving twelve.
constexpr int kPackEquip = 1;
constexpr int kBodyEquips = 9;
constexpr int kShownEquips = 12;
} // namespace

// Does nothing while m_LoginOff is nonzero or there is no record. The grid move comes first
// because MoveObj is given the old position from the record. Only then is the new position stored,
// cut to 16 bits each.
void Player::SetPos(int x, int y) {
    if (m_LoginOff != 0 || m_DBPlayer == nullptr)
        return;
    // A player on no zone stands on no cell either: its move is a plain add, whatever its record
    // says, so a first placement by SetPos cannot miss the zone of the record's old position.
    const bool placed = GetZone() != nullptr;
    // With no current world or no map the grid is not touched, but the record still takes the new
    // position.
    if (IWorldCopy* world = GameObj::GetCurrentGameWorld())
        if (CGameMap* map = world->GetGameMap())
            map->MoveObj(this, placed ? m_DBPlayer->PosX : kNoPos, placed ? m_DBPlayer->PosY : kNoPos, x, y);
    m_DBPlayer->PosX = static_cast<uint16_t>(x);
    m_DBPlayer->PosY = static_cast<uint16_t>(y);
    // Reaching the move's destination ends the move. A position that is not the destination leaves
    // a running move going.
    if (IsMoving() && x == GetDestPosX() && y == GetDestPosY())
        GameObj::StopMove();
}

// Clearing the record first means SetPos gives MoveObj kNoPos as the old position even for a
// player already on a zone.
void Player::InitPos(int x, int y) {
    if (m_DBPlayer == nullptr)
        return;
    m_DBPlayer->PosX = kNoPos;
    m_DBPlayer->PosY = kNoPos;
    SetPos(x, y);
}

// Builds the appearance record from the saved record and the live state, and leaves its bytes in
// out. Out stays empty when there is no record or no equipment pack; the missing pack is logged
// along with the pack count.
void Player::GetAreaInfoData(std::string& out) {
    out.clear();
    const tagDBPlayer* d = m_DBPlayer;
    if (d == nullptr)
        return;
    const RolePack* equips = m_ItemManager ? m_ItemManager->GetPack(kPackEquip) : nullptr;
    if (equips == nullptr) {
        ObjLogError(GetIndex(), GetID(), "%d Player::GetAreaInfoData, rolePackCount = %d", GetID(),
                    m_ItemManager ? m_ItemManager->GetPackCount() : 0);
        return;
    }
    tagAreaPlayerAppearEx r;
    r.PlayerID = d->PlayerID;
    std::memcpy(r.PlayerName, d->PlayerName, std::min(sizeof(r.PlayerName), sizeof(d->PlayerName)));
    r.IsAlive = IsAlive() ? 1 : 0;
    r.PosX = d->PosX;
    r.PosY = d->PosY;
    r.Speed = static_cast<uint16_t>(GetSpeed());
    r.ReincarnationLv = d->ReincarnationLv;
    r.LV = static_cast<uint16_t>(d->LV);
    r.Job = static_cast<uint8_t>(d->Job);
    r.Face = d->Face;
    r.FacePic = d->FacePic;
    r.TeamLV = static_cast<uint8_t>(m_TeamLV);
    r.TeamID = d->TeamID;
    r.HP = d->HP;
    r.HPEx = d->HPEx;
    r.MaxHP = static_cast<uint32_t>(GetMaxHP());
    r.MaxHPEx = static_cast<uint32_t>(GetMaxHPEx());
    // The first matching case wins. With m_Action 4 and m_Vehicle 2 the state is 1, not 2. A live
    // player that matches no case gets 0 and a dead one gets 7.
    if (m_Action == kActionSit)
        r.ShowState = 1;
    else if (m_Vehicle == kVehicleHorse)
        r.ShowState = 2;
    else if (m_Vehicle == kVehicleTruck)
        r.ShowState = 3;
    else if (m_Action == kActionGameEvent && m_PlayerGameEvent == 1)
        r.ShowState = 4;
    else if (m_Action == kActionGameEvent && m_PlayerGameEvent == 2)
        r.ShowState = 5;
    else if (m_Action == kActionProduce)
        r.ShowState = 8;
    else
        r.ShowState = IsAlive() ? 0 : 7;
    r.IsHideMask = d->IsHideMask;
    r.Country = static_cast<uint8_t>(d->Country);
    r.FamilyID = d->FamilyID;
    if (d->FamilyID != 0)
        r.SetFamilyName(GetRecordText(d->FamilyName));
    // Buff types 1 through 10 are each asked. A missing manager adds nothing, and only buffs whose
    // skill has a nonzero client effect type are listed.
    for (int type = kBuffTypeFirst; type <= kBuffTypeLast; ++type) {
        CBuffStateManager* manager = GetBuffManager(type);
        for (int i = 0; manager != nullptr && i < manager->GetBuffCount(); ++i) {
            CBuff* buff = manager->GetBuff(i);
            IPY_VornSkill* skill = buff != nullptr ? buff->GetSkill() : nullptr;
            if (skill == nullptr || skill->GetClientEffectType() == 0)
                continue;
            tagAreaPlayerBuff entry;
            entry.BuffType = static_cast<uint8_t>(type);
            entry.SkillID = static_cast<uint16_t>(buff->GetBuffID());
            entry.RemainTime = static_cast<uint32_t>(buff->GetRemainTime());
            entry.OwnerID = static_cast<uint32_t>(buff->GetOwnerID());
            entry.OwnerType = static_cast<uint8_t>(buff->GetOwnerType());
            r.Buffs.push_back(entry);
        }
    }
    // The nine body slots, then the three slots that ExAttr15 names, three decimal digits each.
    int shown[kShownEquips] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t chosen = d->ExAttr15;
    for (int i = kBodyEquips; i < kShownEquips; ++i, chosen /= 1000)
        shown[i] = static_cast<int>(chosen % 1000);
    // Empty or missing slots are skipped, so Equips holds zero to twelve entries. Only the item
    // type travels, not the slot index.
    for (int index : shown) {
        RoleItem* slot = equips->GetAt(index);
        if (slot == nullptr || slot->IsEmpty())
            continue;
        tagEquipInfo equip;
        equip.ItemTypeID = static_cast<uint32_t>(slot->GetItemTypeID());
        r.Equips.push_back(equip);
    }
    r.Visible = GetVisible();
    r.EquipShowSwitch = d->EquipShowSwitch;
    r.FamilyMemberLV = static_cast<uint8_t>(m_FamilyMemberLV);
    r.Faction = static_cast<uint8_t>(d->Faction);
    r.OfficialRank = d->OfficialRank;
    r.ModelMark = d->ModelMark;
    r.PKValue = d->PKValue;
    r.GMLevel = d->GMLevel;
    r.BattleValEx1 = static_cast<uint32_t>(m_BattleValEx1);
    r.ExAttr1 = d->ExAttr1;
    r.ExAttr2 = d->ExAttr2;
    r.ExAttr3 = d->ExAttr3;
    r.ExAttr4 = d->ExAttr4;
    r.ExAttr5 = d->ExAttr5;
    r.ServerID = d->ServerID;
    r.State = static_cast<uint8_t>(d->State);
    r.ExAttr15 = d->ExAttr15;
    r.ExAttr16 = d->ExAttr16;
    r.ExAttr17 = d->ExAttr17;
    r.ExAttr18 = d->ExAttr18;
    r.ExAttr19 = d->ExAttr19;
    r.ExAttr20 = d->ExAttr20;
    // GetBuffer comes first because it is what sets the length fields that GetLength then reports.
    const char* bytes = r.GetBuffer();
    out.assign(bytes, static_cast<size_t>(r.GetLength()));
}
