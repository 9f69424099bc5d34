#pragma once
#include <cstddef>
#include <cstdint>

// The game tables of the shared-data library: NPC types, skills with their effects, refresh points,
// items, NPC shops, store lists, flying-object types and repeatable events. Shared by the server and the
// library: the order of the operations is the library's interface order and must not change.

// An effect a skill carries; scripts attach it to a buff manager.
class IPY_VornEffect {
public:
    virtual int GetEffectID() = 0;

protected:
    ~IPY_VornEffect() = default;
};

// One skill at one level.
class IPY_VornSkill {
public:
    // Null outside 0 .. GetEffectCount() - 1.
    virtual IPY_VornEffect* GetEffect(int index) = 0;
    virtual int GetEffectCount() = 0;
    virtual int GetSkillID() = 0;
    virtual const char* GetSkillName() = 0;
    virtual int GetSkillTypeID() = 0;
    virtual int GetSkillLV() = 0;
    virtual int GetSkillMaxLV() = 0;
    virtual int GetUseType() = 0;
    virtual int GetFuncType() = 0;
    virtual int GetCastTime() = 0;
    virtual int GetSkillType() = 0;
    virtual int GetContinueUse() = 0;
    virtual int GetAtkType() = 0;
    virtual int GetAtkRadius() = 0;
    virtual int GetTag() = 0;
    virtual int GetAtkDist() = 0;
    virtual int GetCoolDownTime() = 0;
    virtual int GetMP() = 0;
    virtual int GetHP() = 0;
    virtual int GetXP() = 0;
    virtual int GetUseItemID() = 0;
    virtual int GetUseItemCount() = 0;
    virtual int GetSkillAngry() = 0;
    virtual int GetSkillEnhance1() = 0;
    virtual int GetSkillEnhance2() = 0;
    virtual int GetStateSkillReq() = 0;
    virtual int GetLearnSkillReq() = 0;
    virtual int GetLVReq() = 0;
    virtual int GetLearnSkillPointReq() = 0;
    virtual int GetHappenRate() = 0;
    virtual int GetLastTime() = 0;
    virtual int GetDieContinue() = 0;
    virtual int GetCanRepeatTime() = 0;
    virtual int GetCommonCD() = 0;
    virtual int GetStateSkillLV() = 0;
    virtual int GetLearnSkillLV() = 0;
    virtual int GetClientEffectType() = 0;
    virtual int GetFightPower() = 0;
    virtual int GetLVUpCostMoneyType() = 0;
    virtual int GetLVUpCostMoney() = 0;
    virtual int GetLVUpCostExp() = 0;
    virtual int GetHurtType() = 0;
    virtual int GetStiffTime() = 0;
    virtual int GetClientActionLimit() = 0;
    virtual int GetServerActionLimit() = 0;
    virtual int GetClientSkillSeriesLimit() = 0;
    virtual int GetServerSkillSeriesLimit() = 0;
    virtual int GetSkillOfSeries() = 0;
    virtual int GetExpendMPRate() = 0;
    virtual int GetExAttr1() = 0;
    virtual int GetExAttr2() = 0;
    virtual int GetExAttr3() = 0;
    virtual int GetExAttr4() = 0;
    virtual int GetExAttr5() = 0;

protected:
    ~IPY_VornSkill() = default;
};

#pragma pack(push, 1)
// The packed record of one NPC type; summons copy it whole.
struct tagVornNPC {
    uint32_t NPCID;
    uint8_t Type; // 5: a trap
    uint32_t FunctionType;
    uint8_t Reserved9[24];
    uint16_t LV;
    uint8_t Country;
    uint32_t BaseMinAtk;
    uint32_t BaseMaxAtk;
    uint32_t BaseDef;
    uint32_t BaseMAtkMin;
    uint32_t BaseMAtkMax;
    uint32_t BaseMDef;
    uint32_t BasePoisionAtk;
    uint32_t BaseFireAtk;
    uint32_t BaseIceAtk;
    uint32_t BaseThunderAtk;
    uint32_t BaseWindAtk;
    uint32_t BasePoisionDef;
    uint32_t BaseFireDef;
    uint32_t BaseIceDef;
    uint32_t BaseThunderDef;
    uint32_t BaseWindDef;
    uint16_t BaseAtkInterval;
    uint32_t BaseHit;
    uint32_t BaseMissRate;
    uint16_t BaseSuperHiteRate;
    uint16_t BaseOrgSpeed;
    uint8_t MoveType;
    uint8_t AtkDist;
    uint16_t Skill[8];
    uint8_t AtkType;
    uint8_t Sight;
    uint16_t MoveArea;
    uint32_t BaseMaxHP;
    uint32_t BaseMaxHPEx; // the high part
    uint16_t BaseHPRestore;
    uint16_t AttentionRefreshID;
    uint16_t EventArea;
    uint8_t IsBoss;
    uint32_t Exp;
    uint32_t SP;
    uint8_t AIType;
    uint8_t CanAttack;
    uint8_t HurtType;
    uint8_t Reserved162[4];
};

// The packed record of one refresh point. NPCManager writes RefreshTotal in place, so every
// process keeps its own copy.
struct tagVornRefreshPoint {
    uint32_t RefreshID;
    uint32_t NPCTypeID;
    uint16_t MapID;
    uint8_t RefreshType;
    char RefreshPos[100];
    uint16_t RefreshTotal;
    uint16_t RefreshCount;
    uint8_t RefreshTimeType;
    uint32_t RefreshTime;
    uint32_t StartTime;
    uint32_t EndTime;
    uint8_t Reserved128;
    char PatrolPos[100];
    uint16_t MinStopTime;
    uint16_t MaxStopTime;
    uint8_t Flag;
    uint32_t CustomMark;
};
#pragma pack(pop)
static_assert(offsetof(tagVornNPC, LV) == 33, "level at offset 33");
static_assert(offsetof(tagVornNPC, BaseAtkInterval) == 100, "attack interval at offset 100");
static_assert(offsetof(tagVornNPC, Skill) == 116, "skills at offset 116");
static_assert(offsetof(tagVornNPC, AtkType) == 132, "attack type at offset 132");
static_assert(offsetof(tagVornNPC, BaseMaxHP) == 136, "maximum HP at offset 136");
static_assert(offsetof(tagVornNPC, AIType) == 159, "AI type at offset 159");
static_assert(sizeof(tagVornNPC) == 166, "NPC type record size");
static_assert(offsetof(tagVornRefreshPoint, RefreshTotal) == 111, "total at offset 111");
static_assert(offsetof(tagVornRefreshPoint, RefreshTimeType) == 115, "time type at offset 115");
static_assert(offsetof(tagVornRefreshPoint, PatrolPos) == 129, "patrol text at offset 129");
static_assert(offsetof(tagVornRefreshPoint, Flag) == 233, "flag at offset 233");
static_assert(sizeof(tagVornRefreshPoint) == 238, "refresh point record size");

// One NPC type: its packed record and its name.
class INPCType {
public:
    virtual const tagVornNPC* GetRecord() = 0;
    virtual const char* GetName() = 0;

    uint32_t GetNPCID() { return GetRecord()->NPCID; }
    int GetType() { return GetRecord()->Type; }
    int GetSight() { return GetRecord()->Sight; }
    // Skill ids 1 to 8; 0 outside.
    int GetSkillID(int number) { return number >= 1 && number <= 8 ? GetRecord()->Skill[number - 1] : 0; }

protected:
    ~INPCType() = default;
};

// One position of a refresh point, and one stop of its patrol: the scripts get them as objects of
// their own and hand them back unchanged.
class IPY_VrRefreshPos {
public:
    virtual int GetPosX() = 0;
    virtual int GetPosY() = 0;

protected:
    ~IPY_VrRefreshPos() = default;
};

class IPY_VrPatrolPos {
public:
    virtual int GetPosX() = 0;
    virtual int GetPosY() = 0;

protected:
    ~IPY_VrPatrolPos() = default;
};

// One refresh point of this process's map: its record, its positions and its patrol.
class IRefreshPoint {
public:
    virtual tagVornRefreshPoint* GetRecord() = 0;
    virtual int GetPosCount() = 0;
    // False outside 0 .. GetPosCount() - 1.
    virtual bool GetPos(int index, int& x, int& y) = 0;
    // Null outside the lists.
    virtual IPY_VrRefreshPos* GetRefreshPosAt(int index) = 0;
    virtual int GetPatrolPosCount() = 0;
    virtual IPY_VrPatrolPos* GetPatrolPosAt(int index) = 0;

protected:
    ~IRefreshPoint() = default;
};

class IPY_VornFlyObjType {
public:
    virtual uint32_t GetTypeID() = 0;
    virtual uint16_t GetSize() = 0;  // tiles
    virtual uint16_t GetSpeed() = 0; // milliseconds per tile
    virtual bool IsBombOnArrive() = 0;
    virtual bool IsDisapperaredOnHit() = 0;

protected:
    ~IPY_VornFlyObjType() = default;
};

// A repeatable-event definition.
class IPY_VornRepeatEvent {
public:
    virtual uint32_t GetEventID() = 0;
    virtual const char* GetEventName() = 0;
    virtual int GetClearType() = 0;
    virtual const char* GetRepeatTime() = 0;

protected:
    ~IPY_VornRepeatEvent() = default;
};

// The integer properties of an item type, in the template's operation order after its name.
#define VORN_ITEM_INT_FIELDS_A(X)                                                                       \
    X(Type) X(EquipPlace) X(PackCount) X(UseLV) X(CanSell) X(CanRepair) X(CanTrade) X(CanDrop) X(CanBind) \
    X(DieDrop) X(CanPlaceInShortcut) X(CDType) X(CDTime) X(PriceGene) X(GoldPrice) X(SilverPrice) X(UseTag) \
    X(UseDist) X(CanInsertHole) X(JobLimit)
#define VORN_ITEM_INT_FIELDS_B(X)                                                                       \
    X(EventCanUse) X(SexReq) X(ItemColor) X(ItemQuality) X(MaxHoleCount) X(CanBreak) X(EndureReduceType) \
    X(UseRestrict) X(NoEndureDisappear)
#define VORN_ITEM_INT_FIELDS_C(X)                                                                       \
    X(GoldPaperPrice) X(SilverPaperPrice) X(BindType) X(CanNPCDrop) X(CanIdentifyAppear) X(IsSoulOfWar)   \
    X(CanRenZhu) X(ReincarnationLv) X(MaxAddSkillCnt) X(ExpireTime) X(MaxFitLV) X(SuiteID) X(Weight)      \
    X(LimitSTR) X(LimitPHY) X(LimitPNE)

// One item type.
class IPY_VornItem {
public:
    // A template always holds a type; the test is kept for the item's own emptiness test.
    virtual bool IsEmpty() = 0;
    virtual int GetEffectCount() = 0;
    virtual IPY_VornEffect* GetEffectByIndex(int index) = 0; // null outside the list
    virtual int GetItemTypeID() = 0;
    virtual int GetLV() = 0;
    virtual int GetIdentify() = 0;
    virtual const char* GetName() = 0;
#define VORN_ITEM_GETTER(name) virtual int Get##name() = 0;
    VORN_ITEM_INT_FIELDS_A(VORN_ITEM_GETTER)
    // JobLimit is a bit set of jobs (bit n for job n); 0 lets every job use the item.
    virtual int JobCanUse(int job) = 0;
    VORN_ITEM_INT_FIELDS_B(VORN_ITEM_GETTER)
    virtual int GetAddSkill(int index) = 0; // 0 outside the list
    virtual int GetAddSkillCount() = 0;
    VORN_ITEM_INT_FIELDS_C(VORN_ITEM_GETTER)
#undef VORN_ITEM_GETTER
    virtual bool IsBothHands() = 0;

protected:
    ~IPY_VornItem() = default;
};

// One item of an NPC's shop: 22 values in the order the shop record carries them; value 14 is a text.
class IPY_VornShopItem {
public:
    virtual uint8_t GetValue1() = 0;
    virtual uint16_t GetValue2() = 0;
    virtual uint16_t GetValue3() = 0;
    virtual uint8_t GetValue4() = 0;
    virtual uint32_t GetValue5() = 0;
    virtual uint8_t GetValue6() = 0;
    virtual uint8_t GetValue7() = 0;
    virtual uint16_t GetValue8() = 0;
    virtual uint32_t GetValue9() = 0;
    virtual uint8_t GetValue10() = 0;
    virtual uint8_t GetValue11() = 0;
    virtual uint16_t GetValue12() = 0;
    virtual uint8_t GetValue13() = 0;
    virtual const char* GetValue14() = 0;
    virtual uint8_t GetValue15() = 0;
    virtual uint32_t GetValue16() = 0;
    virtual uint8_t GetValue17() = 0;
    virtual uint16_t GetValue18() = 0;
    virtual uint8_t GetValue19() = 0;
    virtual uint16_t GetValue20() = 0;
    virtual uint8_t GetValue21() = 0;
    virtual uint16_t GetValue22() = 0;

protected:
    ~IPY_VornShopItem() = default;
};

// One item of a store list: seven values in the order the store record carries them.
class IPY_VornStoreItem {
public:
    virtual uint32_t GetValue1() = 0;
    virtual uint8_t GetValue2() = 0;
    virtual uint16_t GetValue3() = 0;
    virtual uint32_t GetValue4() = 0;
    virtual uint32_t GetValue5() = 0;
    virtual uint32_t GetValue6() = 0;
    virtual uint32_t GetValue7() = 0;

protected:
    ~IPY_VornStoreItem() = default;
};

// The store list of four keys, with the value the table gives the list.
class IPY_VornStoreList {
public:
    virtual uint8_t GetStoreValue() = 0;
    virtual int GetItemCount() = 0;
    virtual IPY_VornStoreItem* GetItemAt(int index) = 0; // null outside the list

protected:
    ~IPY_VornStoreList() = default;
};
