#pragma once
#include "Platform/Interfaces/IGameTables.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TableSpec;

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

class VornSkill final : public IPY_VornSkill {
public:
#define VORN_SKILL_INDEX(name) k##name,
    enum Field : int { VORN_SKILL_INT_FIELDS(VORN_SKILL_INDEX) FieldCount };
#undef VORN_SKILL_INDEX
    static const char* const FieldNames[FieldCount];

    int Values[FieldCount] = {};
    std::string Name;
    std::vector<IPY_VornEffect*> Effects;

    IPY_VornEffect* GetEffect(int index) override {
        return index >= 0 && index < static_cast<int>(Effects.size()) ? Effects[static_cast<size_t>(index)]
                                                                      : nullptr;
    }
    int GetEffectCount() override {
        return static_cast<int>(Effects.size());
    }
    const char* GetSkillName() override {
        return Name.c_str();
    }
#define VORN_SKILL_GETTER(name)                                                                              \
    int Get##name() override {                                                                               \
        return Values[k##name];                                                                              \
    }
    VORN_SKILL_INT_FIELDS(VORN_SKILL_GETTER)
#undef VORN_SKILL_GETTER
};

class VornNPCType final : public INPCType {
public:
    tagVornNPC Record{};
    std::string Name;
    const tagVornNPC* GetRecord() override { return &Record; }
    const char* GetName() override { return Name.c_str(); }
};

class VornRefreshPoint final : public IRefreshPoint {
public:
    uint32_t DataMapID = 0;
    tagVornRefreshPoint Record{};
    std::vector<std::pair<int, int>> Positions;

    tagVornRefreshPoint* GetRecord() override { return &Record; }
    int GetPosCount() override { return static_cast<int>(Positions.size()); }
    bool GetPos(int index, int& x, int& y) override;
};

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
    std::map<uint32_t, VornEffect> Effects;
    std::map<uint32_t, VornSkill> Skills;
    std::map<std::pair<uint32_t, int>, VornSkill*> SkillsByTypeAndLV;
    std::map<uint32_t, VornNPCType> NPCTypes;
    std::vector<std::unique_ptr<VornRefreshPoint>> RefreshPoints;
    std::map<uint32_t, VornFlyObjType> FlyObjTypes;
    std::map<uint32_t, VornRepeatEvent> RepeatEvents;

    IPY_VornSkill* FindSkill(uint32_t skillID);
    IPY_VornSkill* FindSkill(uint32_t skillTypeID, int lv);
};

// The game tables' entries of the loader, in load order (effects before the skills that name them).
std::vector<TableSpec> GameTableSpecs();
