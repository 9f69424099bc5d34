// The game-data root's look-ups in the game tables.
#include "Platform/ZoneSharedTables/GameData.h"
#include "Platform/ZoneSharedTables/WorldTables.h"

namespace {
// Returns a pointer to the value mapped to key, or nullptr when the key is absent or when no
// tables are loaded at the call site.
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
    // The list is rebuilt only when the tables or the data map id changed since the last
    // selection. For example, after SetMapID(5) the next count sees 5 differ from the cached id
    // and filters again.
    if (t == m_RefreshPointsOf && m_DataMapID == m_RefreshPointsMapID)
        return;
    m_RefreshPointsOf = t;
    m_RefreshPointsMapID = m_DataMapID;
    m_RefreshPoints.clear();
    // With no tables loaded, the cache records the null tables and stays empty, so counts return 0
    // until tables appear.
    if (!t)
        return;
    for (const auto& p : t->Game.RefreshPoints)
        if (p->DataMapID == m_DataMapID)
            m_RefreshPoints.push_back(p.get());
}

int GameData::GetRefreshPointCount() {
    // The selection is refreshed first, so a count and the GetRefreshPointAt calls after it see
    // the same list as long as the tables and map id stay put.
    SelectRefreshPoints();
    return static_cast<int>(m_RefreshPoints.size());
}

IRefreshPoint* GameData::GetRefreshPointAt(int index) {
    SelectRefreshPoints();
    if (index < 0 || index >= static_cast<int>(m_RefreshPoints.size()))
        return nullptr;
    return m_RefreshPoints[static_cast<size_t>(index)];
}

IPY_VornItem* GameData::GetItemByTypeID(uint32_t itemTypeID) {
    WorldTables* t = CurrentWorldTables();
    return t ? FindIn(t->Game.Items, itemTypeID) : nullptr;
}

// The selection is kept as the NPC id with the tables it was made on, so a reload in between
// selects nothing instead of reading another load's shop.
void GameData::SelectShop(uint32_t npcID) {
    m_ShopOf = CurrentWorldTables();
    m_ShopNPCID = npcID;
}

namespace {
std::vector<std::unique_ptr<VornShopItem>>* SelectedShop(const void* of, uint32_t npcID) {
    WorldTables* t = CurrentWorldTables();
    // Returns nullptr when no tables are loaded or when the tables differ from those current at
    // SelectShop, so a selection made before a reload reads as an empty shop.
    if (!t || t != of)
        return nullptr;
    auto it = t->Game.Shops.find(npcID);
    return it == t->Game.Shops.end() ? nullptr : &it->second;
}
} // namespace

uint16_t GameData::GetSelectedShopItemCount() {
    auto* shop = SelectedShop(m_ShopOf, m_ShopNPCID);
    // ApplyShops refuses a shop's item once it already holds 0xFFFF items, so the size always fits
    // in uint16_t.
    return shop ? static_cast<uint16_t>(shop->size()) : 0;
}

IPY_VornShopItem* GameData::GetSelectedShopItemAt(int index) {
    auto* shop = SelectedShop(m_ShopOf, m_ShopNPCID);
    if (!shop || index < 0 || index >= static_cast<int>(shop->size()))
        return nullptr;
    return (*shop)[static_cast<size_t>(index)].get();
}

IPY_VornStoreList* GameData::GetStoreList(int key1, int key2, int key3, int key4) {
    WorldTables* t = CurrentWorldTables();
    // Each key must fit in one byte because StoreKey keeps only the low 8 bits of each. Without
    // this check, 256 would match the list for 0.
    for (int k : {key1, key2, key3, key4})
        if (k < 0 || k > 0xFF)
            return nullptr;
    return t ? FindIn(t->Game.StoreLists, GameTables::StoreKey(key1, key2, key3, key4)) : nullptr;
}
