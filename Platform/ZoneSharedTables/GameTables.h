/*
 * Declares the in-memory rows of the game tables as classes that answer the game's interface
 * getters from plain fields, and the GameTables store that keys those rows by id. The wide tables
 * keep their integer columns in one array indexed by an enum, and a single X-macro column list
 * generates both that enum and one getter per column, so a column added to a list gets its index
 * and its getter together. The inline index getters return nullptr or 0 for an index outside the
 * stored range. Returned strings point into the row's own std::string. GameTables keeps rows in
 * std::map nodes or behind unique_ptr, so their addresses do not move while the tables fill.
 */
#pragma once
#include "Platform/Interfaces/IGameTables.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Only declared here: GameTableSpecs returns a vector of it by value, and that needs the full type
// only where the function is called or defined.
struct TableSpec;

// An effect row holds nothing but its id, which reads 0 until it is set.
class VornEffect final : public IPY_VornEffect {
public:
    int EffectID = 0;
    int GetEffectID() override { return EffectID; }
};

// The integer columns of the skill table, in the template's operation order.
#define VORN_SKILL_INT_FIELDS(X)                                                                             \
    X(SkillID)                                                                                               \
    X(SkillTypeID) X(SkillLV) X(SkillMaxLV) X(UseType) X(FuncType) X(CastTime) X(SkillType) X(ContinueUse)   \
        X(AtkType) X(AtkRadius) X(Tag) X(AtkDist) X(CoolDownTime) X(MP) X(HP) X(XP) X(UseItemID)             \
            X(UseItemCount) X(SkillAngry) X(SkillEnhance1) X(SkillEnhance2) X(StateSkillReq)                 \
                X(LearnSkillReq) X(LVReq) X(LearnSkillPointReq) X(HappenRate) X(LastTime) X(DieContinue)     \
                    X(CanRepeatTime) X(CommonCD) X(StateSkillLV) X(LearnSkillLV) X(ClientEffectType)         \
                        X(FightPower) X(LVUpCostMoneyType) X(LVUpCostMoney) X(LVUpCostExp) X(HurtType)       \
                            X(StiffTime) X(ClientActionLimit) X(ServerActionLimit) X(ClientSkillSeriesLimit) \
                                X(ServerSkillSeriesLimit) X(SkillOfSeries) X(ExpendMPRate) X(ExAttr1)        \
                                    X(ExAttr2) X(ExAttr3) X(ExAttr4) X(ExAttr5)

// Each integer column of a skill has one slot in Values at index k<column>, and Get<column> reads
// that slot.
class VornSkill final : public IPY_VornSkill {
public:
// Expands to kSkillID = 0, kSkillTypeID = 1, … kExAttr5 = 50, so FieldCount is 51, one past the
// last column.
#define VORN_SKILL_INDEX(name) k##name,
    enum Field : int { VORN_SKILL_INT_FIELDS(VORN_SKILL_INDEX) FieldCount };
#undef VORN_SKILL_INDEX
    // Indexed by Field, like Values: entry i must name the column of slot i, so its order has to
    // follow VORN_SKILL_INT_FIELDS exactly.
    static const char* const FieldNames[FieldCount];

    // Zero-initialised, so a column that is never set reads as 0.
    int Values[FieldCount] = {};
    std::string Name;
    // Raw pointers: a skill never deletes the effects it lists.
    std::vector<IPY_VornEffect*> Effects;

    // A negative index or one at or past the end gives nullptr instead of reading outside the
    // vector.
    IPY_VornEffect* GetEffect(int index) override {
        return index >= 0 && index < static_cast<int>(Effects.size()) ? Effects[static_cast<size_t>(index)]
                                                                      : nullptr;
    }
    int GetEffectCount() override {
        return static_cast<int>(Effects.size());
    }
    // The pointer stays valid only while Name is not changed and the skill lives.
    const char* GetSkillName() override {
        return Name.c_str();
    }
// For example, X(MP) expands to GetMP(), which returns Values[kMP].
#define VORN_SKILL_GETTER(name)                                                                              \
    int Get##name() override {                                                                               \
        return Values[k##name];                                                                              \
    }
    VORN_SKILL_INT_FIELDS(VORN_SKILL_GETTER)
#undef VORN_SKILL_GETTER
};

// An NPC type hands out its record by address, so callers read the object held here, and its name
// is kept apart from the record.
class VornNPCType final : public INPCType {
public:
    tagVornNPC Record{};
    std::string Name;
    const tagVornNPC* GetRecord() override { return &Record; }
    const char* GetName() override { return Name.c_str(); }
};

// One point type implements both the refresh and the patrol position interfaces, so both lists can
// store the same VornPos.
class VornPos final : public IPY_VrRefreshPos, public IPY_VrPatrolPos {
public:
    VornPos(int x, int y) : X(x), Y(y) {}
    int X;
    int Y;
    int GetPosX() override { return X; }
    int GetPosY() override { return Y; }
};

class VornRefreshPoint final : public IRefreshPoint {
public:
    uint32_t DataMapID = 0;
    tagVornRefreshPoint Record{};
    // Positions are stored inline: growing either vector moves its elements, so a pointer to an
    // element is only stable once the vector is filled.
    std::vector<VornPos> Positions;
    std::vector<VornPos> Patrol;

    tagVornRefreshPoint* GetRecord() override { return &Record; }
    int GetPosCount() override { return static_cast<int>(Positions.size()); }
    bool GetPos(int index, int& x, int& y) override;
    IPY_VrRefreshPos* GetRefreshPosAt(int index) override;
    int GetPatrolPosCount() override { return static_cast<int>(Patrol.size()); }
    IPY_VrPatrolPos* GetPatrolPosAt(int index) override;
};

// The item's integer columns, with ItemTypeID, LV and Identify first: kItemTypeID is 0, kLV 1 and
// kIdentify 2, and the A, B and C lists follow in that order.
#define VORN_ITEM_ALL_INT_FIELDS(X) \
    X(ItemTypeID) X(LV) X(Identify) VORN_ITEM_INT_FIELDS_A(X) VORN_ITEM_INT_FIELDS_B(X) VORN_ITEM_INT_FIELDS_C(X)

// Items follow the same pattern as skills: one Values slot and one getter per column of
// VORN_ITEM_ALL_INT_FIELDS, plus their effects, added skills and a two-handed flag.
class VornItem final : public IPY_VornItem {
public:
#define VORN_ITEM_INDEX(name) k##name,
    enum Field : int { VORN_ITEM_ALL_INT_FIELDS(VORN_ITEM_INDEX) FieldCount };
#undef VORN_ITEM_INDEX
    static const char* const FieldNames[FieldCount];

    int Values[FieldCount] = {};
    std::string Name;
    std::vector<IPY_VornEffect*> Effects;
    std::vector<int> AddSkills;
    bool BothHands = false;

    // Every VornItem is a table row, so it never reports itself as empty.
    bool IsEmpty() override { return false; }
    int GetEffectCount() override { return static_cast<int>(Effects.size()); }
    IPY_VornEffect* GetEffectByIndex(int index) override {
        return index >= 0 && index < static_cast<int>(Effects.size()) ? Effects[static_cast<size_t>(index)] : nullptr;
    }
    const char* GetName() override { return Name.c_str(); }
    int JobCanUse(int job) override;
    // An index outside AddSkills gives 0 rather than a skill id.
    int GetAddSkill(int index) override {
        return index >= 0 && index < static_cast<int>(AddSkills.size()) ? AddSkills[static_cast<size_t>(index)] : 0;
    }
    int GetAddSkillCount() override { return static_cast<int>(AddSkills.size()); }
    bool IsBothHands() override { return BothHands; }
#define VORN_ITEM_GETTER(name) \
    int Get##name() override { return Values[k##name]; }
    VORN_ITEM_ALL_INT_FIELDS(VORN_ITEM_GETTER)
#undef VORN_ITEM_GETTER
};

// Getter N reads Values[N-1], except value 14, which comes from Text. Each getter narrows the
// stored uint32_t to its return type: 300 stored in Values[0] reads as 44 through GetValue1, since
// 300 mod 256 is 44.
class VornShopItem final : public IPY_VornShopItem {
public:
    static constexpr int ValueCount = 22;
    static const char* const ValueNames[ValueCount];
    static const int ValueWidths[ValueCount]; // bytes; 0 for the text
    uint32_t Values[ValueCount] = {};
    std::string Text; // value 14

    uint8_t GetValue1() override { return static_cast<uint8_t>(Values[0]); }
    uint16_t GetValue2() override { return static_cast<uint16_t>(Values[1]); }
    uint16_t GetValue3() override { return static_cast<uint16_t>(Values[2]); }
    uint8_t GetValue4() override { return static_cast<uint8_t>(Values[3]); }
    uint32_t GetValue5() override { return Values[4]; }
    uint8_t GetValue6() override { return static_cast<uint8_t>(Values[5]); }
    uint8_t GetValue7() override { return static_cast<uint8_t>(Values[6]); }
    uint16_t GetValue8() override { return static_cast<uint16_t>(Values[7]); }
    uint32_t GetValue9() override { return Values[8]; }
    uint8_t GetValue10() override { return static_cast<uint8_t>(Values[9]); }
    uint8_t GetValue11() override { return static_cast<uint8_t>(Values[10]); }
    uint16_t GetValue12() override { return static_cast<uint16_t>(Values[11]); }
    uint8_t GetValue13() override { return static_cast<uint8_t>(Values[12]); }
    const char* GetValue14() override { return Text.c_str(); }
    uint8_t GetValue15() override { return static_cast<uint8_t>(Values[14]); }
    uint32_t GetValue16() override { return Values[15]; }
    uint8_t GetValue17() override { return static_cast<uint8_t>(Values[16]); }
    uint16_t GetValue18() override { return static_cast<uint16_t>(Values[17]); }
    uint8_t GetValue19() override { return static_cast<uint8_t>(Values[18]); }
    uint16_t GetValue20() override { return static_cast<uint16_t>(Values[19]); }
    uint8_t GetValue21() override { return static_cast<uint8_t>(Values[20]); }
    uint16_t GetValue22() override { return static_cast<uint16_t>(Values[21]); }
};

// Like the shop item, getter N reads Values[N-1], narrowed to its return type. Values 2 and 3 keep
// only their low 8 and 16 bits.
class VornStoreItem final : public IPY_VornStoreItem {
public:
    static constexpr int ValueCount = 7;
    static const int ValueWidths[ValueCount];
    uint32_t Values[ValueCount] = {};
    uint32_t GetValue1() override { return Values[0]; }
    uint8_t GetValue2() override { return static_cast<uint8_t>(Values[1]); }
    uint16_t GetValue3() override { return static_cast<uint16_t>(Values[2]); }
    uint32_t GetValue4() override { return Values[3]; }
    uint32_t GetValue5() override { return Values[4]; }
    uint32_t GetValue6() override { return Values[5]; }
    uint32_t GetValue7() override { return Values[6]; }
};

// Store items are held through unique_ptr, so the pointer GetItemAt returns does not move as Items
// grows. An index out of range gives nullptr.
class VornStoreList final : public IPY_VornStoreList {
public:
    uint8_t StoreValue = 0;
    std::vector<std::unique_ptr<VornStoreItem>> Items;
    uint8_t GetStoreValue() override { return StoreValue; }
    int GetItemCount() override { return static_cast<int>(Items.size()); }
    IPY_VornStoreItem* GetItemAt(int index) override {
        return index >= 0 && index < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(index)].get() : nullptr;
    }
};

// A flying object type is plain data: an id, a size, a speed and two flags, each read back
// unchanged.
class VornFlyObjType final : public IPY_VornFlyObjType {
public:
    uint32_t TypeID = 0;
    uint16_t Size = 0;
    uint16_t Speed = 0;
    bool BombOnArrive = false;
    bool DisappearOnHit = false;
    uint32_t GetTypeID() override { return TypeID; }
    uint16_t GetSize() override { return Size; }
    uint16_t GetSpeed() override { return Speed; }
    bool IsBombOnArrive() override { return BombOnArrive; }
    bool IsDisapperaredOnHit() override { return DisappearOnHit; }
};

// A repeat event's name and repeat time are kept as strings; the char pointers handed out stay
// valid while the event lives and its strings are unchanged.
class VornRepeatEvent final : public IPY_VornRepeatEvent {
public:
    uint32_t EventID = 0;
    std::string EventName;
    int ClearType = 0;
    std::string RepeatTime;
    uint32_t GetEventID() override { return EventID; }
    const char* GetEventName() override { return EventName.c_str(); }
    int GetClearType() override { return ClearType; }
    const char* GetRepeatTime() override { return RepeatTime.c_str(); }
};

// The game tables, read from the "GameData" folder beside the map folder. Objects are held by
// node or pointer so the templates handed out stay where they are while the tables live.
struct GameTables {
    // Keyed by effect id; std::map nodes keep their address when other entries are inserted.
    std::map<uint32_t, VornEffect> Effects;
    std::map<uint32_t, VornSkill> Skills;
    // Holds pointers, not copies. Nodes of a std::map do not move on insertion, so a pointer to a
    // Skills entry stays valid until that entry is erased.
    std::map<std::pair<uint32_t, int>, VornSkill*> SkillsByTypeAndLV;
    std::map<uint32_t, VornNPCType> NPCTypes;
    // Behind unique_ptr, so each refresh point keeps its address when the vector reallocates.
    std::vector<std::unique_ptr<VornRefreshPoint>> RefreshPoints;
    std::map<uint32_t, VornItem> Items;
    // An NPC's shop items in table order, by NPC id.
    std::map<uint32_t, std::vector<std::unique_ptr<VornShopItem>>> Shops;
    // Store lists by their four keys (each a byte) packed into one number.
    std::map<uint32_t, VornStoreList> StoreLists;
    std::map<uint32_t, VornFlyObjType> FlyObjTypes;
    std::map<uint32_t, VornRepeatEvent> RepeatEvents;

    IPY_VornSkill* FindSkill(uint32_t skillID);
    IPY_VornSkill* FindSkill(uint32_t skillTypeID, int lv);
    static uint32_t StoreKey(int a, int b, int c, int d);
};

// The game tables' entries of the loader, in load order (effects before the skills that name them).
std::vector<TableSpec> GameTableSpecs();
