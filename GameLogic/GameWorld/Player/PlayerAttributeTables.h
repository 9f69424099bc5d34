#pragma once
#include <cstdint>

// The regular families of player accessors, one row each. Player.h declares them from these tables
// and PlayerAttributes.cpp / PlayerRecordAccess.cpp define them, so a row is written once.

// Kills of one other player within the period the scripts measure, keyed by that player's id.
struct tagPlayerKillListInTime {
    uint32_t PlayerID = 0;
    uint32_t Count = 0;
};

// Who hears of a value a record setter stored.
enum ePlayerValueSend : uint8_t {
    pvsSelf = 0,            // the property refresh to the player alone
    pvsSight = 1,           // the property refresh to everyone in sight and the player
    pvsGameServer = 2,      // then the GameServer refresh state with the stored value
    pvsGameServerFirst = 4, // the GameServer refresh state before the property refresh
    pvsNotNegative = 8,     // a negative value is stored and sent as 0
};

// Record fields answered as stored (0 without a record): X(getter, field).
#define PLAYER_RECORD_GETTERS(X)                                                                     \
    X(GetAccState, AccState) X(GetGMLevel, GMLevel) X(GetSex, Sex) X(GetFace, Face)                  \
    X(GetFacePic, FacePic) X(GetJob, Job) X(GetRoleType, RoleType)                                   \
    X(GetReincarnationLv, ReincarnationLv) X(GetLV, LV) X(GetLVEx, LVEx) X(GetLV2, LV2)              \
    X(GetTotalExp, TotalExp) X(GetExpPoint, ExpPoint) X(GetFamilyID, FamilyID) X(GetCountry, Country) \
    X(GetTeamHornor, TeamHornor) X(GetFamilyHornor, FamilyHornor)                                    \
    X(GetFamilyActiveValue, FamilyActiveValue) X(GetCountryHornor, CountryHornor)                    \
    X(GetCountryLastWeekHornor, CountryLastWeekHornor) X(GetMate, Mate) X(GetGold, Gold)             \
    X(GetGoldPaper, GoldPaper) X(GetSilver, Silver) X(GetSilverPaper, SilverPaper)                   \
    X(GetFightPoint, FightPoint) X(GetHappyPoint, HappyPoint)                                        \
    X(GetRecordMapID, MapID) X(GetState, State) X(GetMP, MP) X(GetXP, XP)                            \
    X(GetHPRestoreSetting, HPRestoreSetting) X(GetMPRestoreSetting, MPRestoreSetting)                \
    X(GetFreePoint, FreePoint) X(GetFreeSkillPoint, FreeSkillPoint) X(GetBaseSTR, BaseSTR)           \
    X(GetBasePNE, BasePNE) X(GetBasePHY, BasePHY) X(GetBaseCON, BaseCON) X(GetPKValue, PKValue)      \
    X(GetBasePlayerType, BasePlayerType) X(GetIsHideMask, IsHideMask)                                \
    X(GetDayProcessGameEventCount, DayProcessGameEventCount) X(GetOnlineTime, OnlineTime)            \
    X(GetTeamPrivity, TeamPrivity) X(GetEnergy, Energy) X(GetReceivedSalary, ReceivedSalary)         \
    X(GetEquipShowSwitch, EquipShowSwitch) X(GetLuckValue, LuckValue) X(GetExAttr1, ExAttr1)         \
    X(GetExAttr2, ExAttr2) X(GetExAttr3, ExAttr3) X(GetExAttr4, ExAttr4) X(GetExAttr5, ExAttr5)      \
    X(GetExAttr6, ExAttr6) X(GetExAttr7, ExAttr7) X(GetExAttr8, ExAttr8) X(GetExAttr9, ExAttr9)      \
    X(GetExAttr10, ExAttr10) X(GetExAttr11, ExAttr11) X(GetExAttr12, ExAttr12)                       \
    X(GetExAttr13, ExAttr13) X(GetExAttr14, ExAttr14) X(GetExAttr15, ExAttr15)                       \
    X(GetExAttr16, ExAttr16) X(GetExAttr17, ExAttr17) X(GetExAttr18, ExAttr18)                       \
    X(GetExAttr19, ExAttr19) X(GetExAttr20, ExAttr20) X(GetInfamyValue, InfamyValue)                 \
    X(GetOfficialRank, OfficialRank) X(GetIsFindByLabel, IsFindByLabel)                              \
    X(GetIsCloseFriendLabel, IsCloseFriendLabel) X(GetChangeCoinPointTotal, ChangeCoinPointTotal)    \
    X(GetPrizeCoinPointTotal, PrizeCoinPointTotal) X(GetVIPLvForPhone, VIPLvForPhone)                \
    X(GetVsRoomId, VsRoomId) X(GetModelMark, ModelMark) X(GetOperateInfo, OperateInfo)               \
    X(GetServerID, ServerID) X(GetTeamID, TeamID) X(GetAttackMode, AttackMode)                       \
    X(GetRebornMapID, RebornMapID) X(GetRebornPosX, RebornPosX) X(GetRebornPosY, RebornPosY)         \
    X(GetOfflineMinutes, OfflineMinutes)

// Record texts answered up to their terminating zero (empty without a record): X(getter, field).
#define PLAYER_RECORD_TEXT_GETTERS(X)                                                                \
    X(GetIP, IP) X(GetLoginTime, LoginTime) X(GetOperate, Operate) X(GetCreateRoleTime, CreateRoleTime) \
    X(GetSetting, Setting) X(GetLogoffTime, LogoffTime)

// Record texts stored zero-filled with at most the width minus one bytes; nothing is sent:
// X(setter, field).
#define PLAYER_RECORD_TEXT_SETTERS(X)                                                                \
    X(SetIP, IP) X(SetLoginTime, LoginTime) X(SetSetting, Setting) X(SetLogoffTime, LogoffTime)

// Record fields stored cut to their width, nothing sent: X(setter, argument type, field).
#define PLAYER_RECORD_QUIET_SETTERS(X)                                                               \
    X(SetAccState, uint8_t, AccState) X(SetRoleType, int, RoleType) X(SetIsHideMask, uint8_t, IsHideMask) \
    X(SetDayProcessGameEventCount, int, DayProcessGameEventCount) X(SetOnlineTime, int, OnlineTime)  \
    X(SetTeamPrivity, int, TeamPrivity) X(SetVIPLvForPhone, uint8_t, VIPLvForPhone)                  \
    X(SetVsRoomId, int, VsRoomId) X(SetExAttr15, uint32_t, ExAttr15) X(SetExAttr16, uint32_t, ExAttr16) \
    X(SetExAttr17, uint32_t, ExAttr17) X(SetExAttr18, uint32_t, ExAttr18)                            \
    X(SetExAttr19, uint32_t, ExAttr19) X(SetExAttr20, uint32_t, ExAttr20)                            \
    X(SetAttackMode, uint8_t, AttackMode) X(SetRebornMapID, int, RebornMapID)                        \
    X(SetRebornPosX, int, RebornPosX) X(SetRebornPosY, int, RebornPosY)                              \
    X(SetOfflineMinutes, int, OfflineMinutes)

// Record fields stored cut to their width, then sent: the property refresh carries the value given,
// the GameServer and DataServer records the value stored. X(setter, argument type, field, property
// code after CDBPlayerRefresh_, ePlayerValueSend flags, DataServer value type or 0).
#define PLAYER_RECORD_SENT_SETTERS(X)                                                                \
    X(SetSex, int, Sex, Sex, pvsSight | pvsGameServer, 0)                                            \
    X(SetJobA, int, Job, Job, pvsSight | pvsGameServer, 0)                                           \
    X(SetReincarnationLv, int, ReincarnationLv, ReincarnationLV, pvsSight | pvsGameServer, 0)        \
    X(SetLVEx, int, LVEx, LVEx, pvsSight | pvsGameServer, 0)                                         \
    X(SetLV2, int, LV2, LV2, pvsSight | pvsGameServer, 0)                                            \
    X(SetExpPoint, int, ExpPoint, ExpPoint, pvsSelf, 0)                                              \
    X(SetTotalExp, int, TotalExp, TotalExp, pvsSelf, 0)                                              \
    X(SetFamilyID, int, FamilyID, Family, pvsSight, 0)                                               \
    X(SetCountry, int, Country, Country, pvsSight | pvsGameServer, ServerDefine::mgSetCountry)       \
    X(SetPKValue, int, PKValue, PKValue, pvsSelf, 0)                                                 \
    X(SetTeamHornor, int, TeamHornor, TeamHornor, pvsSelf, 0)                                        \
    X(SetFamilyHornor, int, FamilyHornor, FamilyHornor, pvsSelf | pvsGameServer, 0)                  \
    X(SetFamilyActiveValue, int, FamilyActiveValue, FamilyActiveValue, pvsSelf | pvsGameServerFirst, 0) \
    X(SetCountryHornor, int, CountryHornor, CountryHornor, pvsSelf, 0)                               \
    X(SetCountryLastWeekHornor, int, CountryLastWeekHornor, CountryLastWeekHornor, pvsSelf, 0)       \
    X(SetMate, int, Mate, Mate, pvsSelf, 0)                                                          \
    X(SetGoldPaper, int, GoldPaper, GoldPaper, pvsSelf | pvsNotNegative, 0)                          \
    X(SetSilver, int, Silver, Silver, pvsSelf | pvsNotNegative, 0)                                   \
    X(SetSilverPaper, int, SilverPaper, SilverPaper, pvsSelf | pvsNotNegative, 0)                    \
    X(SetFightPoint, int, FightPoint, FightPoint, pvsSelf, 0)                                        \
    X(SetHappyPoint, int, HappyPoint, HappyPoint, pvsSelf, 0)                                        \
    X(SetState, int, State, State, pvsSight | pvsGameServer, ServerDefine::mgState)                  \
    X(SetMP, int, MP, MP, pvsSight | pvsNotNegative, 0)                                              \
    X(SetXP, int, XP, XP, pvsSelf | pvsNotNegative, 0)                                               \
    X(SetFreePoint, int, FreePoint, FreePoint, pvsSelf, 0)                                           \
    X(SetFreeSkillPoint, int, FreeSkillPoint, FreeSkillPoint, pvsSelf, 0)                            \
    X(SetGMLevel, int, GMLevel, GMLevel, pvsSelf, 0)                                                 \
    X(SetFace, int, Face, Face, pvsSelf | pvsGameServer, 0)                                          \
    X(SetFacePic, int, FacePic, HairColor, pvsSelf | pvsGameServer, 0)                               \
    X(SetBaseSTR, int, BaseSTR, BaseSTR, pvsSelf, 0)                                                 \
    X(SetBasePNE, int, BasePNE, BasePNE, pvsSelf, 0)                                                 \
    X(SetBasePHY, int, BasePHY, BasePHY, pvsSelf, 0)                                                 \
    X(SetBaseCON, int, BaseCON, BaseCON, pvsSelf, 0)                                                 \
    X(SetEquipShowSwitch, int, EquipShowSwitch, EquipShowSwitch, pvsSight, 0)                        \
    X(SetLuckValue, int, LuckValue, LuckValue, pvsSelf, 0)                                           \
    X(SetInfamyValue, int, InfamyValue, InfamyValue, pvsSight, 0)                                    \
    X(SetOfficialRank, uint8_t, OfficialRank, OfficialRank, pvsSight | pvsGameServer, 0)             \
    X(SetIsFindByLabel, uint8_t, IsFindByLabel, IsFindByLabel, pvsSelf | pvsGameServer, 0)           \
    X(SetIsCloseFriendLabel, uint8_t, IsCloseFriendLabel, IsCloseFriendLabel, pvsSelf | pvsGameServer, 0) \
    X(SetVIPLv, uint8_t, VIPLv, VIPLv, pvsSelf | pvsGameServer, 0)                                   \
    X(SetModelMark, uint32_t, ModelMark, ModelMark, pvsSight, 0)                                     \
    X(SetOperateInfo, uint32_t, OperateInfo, OperateInfo, pvsSelf | pvsGameServer, 0)

// Extended record values whose setters take the receivers from the script:
// X(number, property code after CDBPlayerRefresh_).
#define PLAYER_EXATTR_SETTERS(X)                                                                     \
    X(1, ExAttr1) X(2, ExAttr2) X(3, ExAttr3) X(4, ExAttr4) X(5, ExAttr5) X(6, ExAttr6) X(7, ExAttr7) \
    X(8, ExAttr8) X(9, ExAttr9) X(10, ExAttr10) X(11, ExAttr11) X(12, ExAttr12) X(13, ExAttr13)      \
    X(14, ExAttr14)

// The Actor battle attributes the player refreshes after storing, in the Actor's virtual order:
// X(attribute, property code after CDBPlayerRefresh_, to sight).
#define PLAYER_BATTLE_SETTERS(X)                                                                     \
    X(Def, DEF, false) X(MinAtk, MINATK, false) X(MaxAtk, MAXATK, false) X(MAtkMin, MAtkMin, false)  \
    X(MAtkMax, MAtkMax, false) X(MDef, MDef, false) X(Hit, HIT, false) X(PoisionAtk, POISIONATK, false) \
    X(FireAtk, FIREATK, false) X(IceAtk, ICEATK, false) X(ThunderAtk, THUNDERATK, false)             \
    X(WindAtk, WINDATK, false) X(PoisionDef, POISIONDEF, false) X(FireDef, FIREDEF, false)           \
    X(IceDef, ICEDEF, false) X(ThunderDef, THUNDERDEF, false) X(WindDef, WINDDEF, false)             \
    X(Miss, Miss, false) X(SuperHit, SuperHit, false) X(MaxMP, MaxMP, true)                          \
    X(HPRestorePer, HPRestorePer, false)

// The combat values of the Actor part the player stores and refreshes to itself alone:
// X(attribute, property code after CDBPlayerRefresh_).
#define PLAYER_COMBAT_SETTERS(X)                                                                     \
    X(SkillAtkRate) X(LuckyHitRate) X(LuckyHitVal) X(GreatHitRate) X(GreatHitVal) X(KillBackHP)      \
    X(KillBackMP) X(DamageReduceRate) X(DamageBackRate) X(GoldFoundRate) X(IgnoreDefRate)
// The same, sent to everyone in sight as well when the caller asks.
#define PLAYER_COMBAT_SIGHT_SETTERS(X)                                                               \
    X(BattleValEx1) X(BattleValEx2) X(BattleValEx3) X(BattleValEx4) X(BattleValEx5)

// The current attributes kept in the player, refreshed to the player alone: X(attribute).
#define PLAYER_CURRENT_ATTRIBUTES(X) X(STR) X(PNE) X(PHY) X(CON)
