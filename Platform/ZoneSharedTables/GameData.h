/*
 * Declares the game-data root that answers table look-ups for one data map. It owns the current
 * map's collision grid and narrows the loaded world tables down to the entries whose data map id
 * matches m_DataMapID. Effect refreshes are chosen when Init or SetMapID runs. Refresh points and
 * the shop selection are checked against the loaded tables on every query, so a table reload is
 * noticed without any call. It holds a reference to the shared tables object, which must outlive
 * it.
 */
#pragma once
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ZoneSharedTables/CurMapData.h"

#include <vector>

class IZoneSharedTables;

// The game-data root: the tables of the data map this process serves.
class GameData final : public IGameData {
public:
    // The shared tables are taken by reference and never copied, so the Exports code refuses to
    // free them while a root exists.
    explicit GameData(IZoneSharedTables& shared) : m_Shared(shared) {}

    // Stop and Start only flip a flag that IsRunning reports; no look-up in this class checks it.
    void Stop() override { m_Running = false; }
    void SetSysData(const char* data, int length) override;
    void Init() override;
    void Start() override { m_Running = true; }
    void SetDataVersion(uint32_t version) override { m_DataVersion = version; }
    void SetMapID(uint32_t dataMapID) override;
    int GetEffectRefreshCount() override { return static_cast<int>(m_Effects.size()); }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int index) override;
    IPY_VornMapInfo* GetMapInfo(uint32_t mapID) override;
    IPY_VornCurMapData* GetCurMapData() override { return &m_CurMap; }
    INPCType* GetNPCTypeByID(uint32_t npcTypeID) override;
    IPY_VornSkill* GetSkillBySkillID(uint32_t skillID) override;
    IPY_VornSkill* GetSkillByTypeAndLV(uint32_t skillTypeID, int lv) override;
    int GetRefreshPointCount() override;
    IRefreshPoint* GetRefreshPointAt(int index) override;
    IPY_VornRepeatEvent* GetRepeatEventByID(uint32_t eventID) override;
    IPY_VornFlyObjType* GetFlyObjTypeByID(uint32_t typeID) override;
    IPY_VornItem* GetItemByTypeID(uint32_t itemTypeID) override;
    void SelectShop(uint32_t npcID) override;
    uint16_t GetSelectedShopItemCount() override;
    IPY_VornShopItem* GetSelectedShopItemAt(int index) override;
    IPY_VornStoreList* GetStoreList(int key1, int key2, int key3, int key4) override;

    bool IsRunning() const { return m_Running; }
    uint32_t DataVersion() const { return m_DataVersion; }

private:
    void SelectEffects();
    void SelectRefreshPoints(); // GameDataTables.cpp

    IZoneSharedTables& m_Shared;
    CurMapData m_CurMap;
    uint32_t m_DataMapID = 0;
    uint32_t m_DataVersion = 0;
    bool m_Running = false;
    std::vector<IPY_VornEffectRefreshData*> m_Effects;
    std::vector<IRefreshPoint*> m_RefreshPoints;
    // This is only compared by address with CurrentWorldTables() to tell whether the cached list
    // was built from the tables now loaded; it is never dereferenced.
    const void* m_RefreshPointsOf = nullptr; // the tables m_RefreshPoints was taken from
    uint32_t m_RefreshPointsMapID = 0;
    const void* m_ShopOf = nullptr; // the tables the selected shop belongs to
    // Together with m_ShopOf this names the selected shop, which GetSelectedShopItemCount and
    // GetSelectedShopItemAt look up afresh on every call.
    uint32_t m_ShopNPCID = 0;
};
