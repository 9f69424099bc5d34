#include "Platform/ZoneSharedTables/GameData.h"

#include "Platform/ZoneSharedTables/WorldTables.h"
#include "Platform/ServerLog.h"

// Our tables come from the data folder, not from the GameServer's bytes: the hand-over means the
// cluster's data is ready, so the table state becomes loaded once the tables are.
void GameData::SetSysData(const char* /*data*/, int length) {
    if (!CurrentWorldTables()) {
        LogError("ZoneSharedTables: system data of %d bytes received before the map list was loaded", length);
        return;
    }
    m_Shared.SetSysTableInitState(sdlLoaded);
    LogNotice("ZoneSharedTables: system data of %d bytes received, tables loaded", length);
}

void GameData::Init() {
    SelectEffects();
}

void GameData::SetMapID(uint32_t dataMapID) {
    m_DataMapID = dataMapID;
    SelectEffects();
}

void GameData::SelectEffects() {
    m_Effects.clear();
    WorldTables* t = CurrentWorldTables();
    if (!t)
        return;
    for (const auto& e : t->EffectRefreshes)
        if (e->DataMapID == m_DataMapID)
            m_Effects.push_back(e.get());
}

IPY_VornEffectRefreshData* GameData::GetEffectRefreshAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_Effects.size()))
        return nullptr;
    return m_Effects[static_cast<size_t>(index)];
}

IPY_VornMapInfo* GameData::GetMapInfo(uint32_t mapID) {
    WorldTables* t = CurrentWorldTables();
    if (!t)
        return nullptr;
    auto it = t->MapInfos.find(mapID);
    return it == t->MapInfos.end() ? nullptr : &it->second;
}
