// The game-data root's look-ups in the game tables.
#include "Platform/ZoneSharedTables/GameData.h"
#include "Platform/ZoneSharedTables/WorldTables.h"

namespace {
template <class TMap> auto* FindIn(TMap& map, uint32_t key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
} // namespace

INPCType* GameData::GetNPCTypeByID(uint32_t npcTypeID) {
    WorldTables* t = CurrentWorldTables();
    return t ? FindIn(t->Game.NPCTypes, npcTypeID) : nullptr;
}

IPY_VornSkill* GameData::GetSkillBySkillID(uint32_t skillID) {
    WorldTables* t = CurrentWorldTables();
    return t ? t->Game.FindSkill(skillID) : nullptr;
}

IPY_VornSkill* GameData::GetSkillByTypeAndLV(uint32_t skillTypeID, int lv) {
    WorldTables* t = CurrentWorldTables();
    return t ? t->Game.FindSkill(skillTypeID, lv) : nullptr;
}

IPY_VornRepeatEvent* GameData::GetRepeatEventByID(uint32_t eventID) {
    WorldTables* t = CurrentWorldTables();
    return t ? FindIn(t->Game.RepeatEvents, eventID) : nullptr;
}

IPY_VornFlyObjType* GameData::GetFlyObjTypeByID(uint32_t typeID) {
    WorldTables* t = CurrentWorldTables();
    return t ? FindIn(t->Game.FlyObjTypes, typeID) : nullptr;
}

// The selection follows the loaded tables and the data map without a hook in either.
void GameData::SelectRefreshPoints() {
    WorldTables* t = CurrentWorldTables();
    if (t == m_RefreshPointsOf && m_DataMapID == m_RefreshPointsMapID)
        return;
    m_RefreshPointsOf = t;
    m_RefreshPointsMapID = m_DataMapID;
    m_RefreshPoints.clear();
    if (!t)
        return;
    for (const auto& p : t->Game.RefreshPoints)
        if (p->DataMapID == m_DataMapID)
            m_RefreshPoints.push_back(p.get());
}

int GameData::GetRefreshPointCount() {
    SelectRefreshPoints();
    return static_cast<int>(m_RefreshPoints.size());
}

IRefreshPoint* GameData::GetRefreshPointAt(int index) {
    SelectRefreshPoints();
    if (index < 0 || index >= static_cast<int>(m_RefreshPoints.size()))
        return nullptr;
    return m_RefreshPoints[static_cast<size_t>(index)];
}
