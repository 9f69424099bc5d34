#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class IPY_MapItemManager;
class IWorldCopy;
class MapItem;
class SingleItem;

// The ground items of one world copy: the pool that owns every MapItem ever made for it (grown 200
// at a time; a free one is taken from the front of the free queue) and the index of the items lying
// now, by id.
class MapItemManager {
public:
    static constexpr int GrowStep = 200;
    static constexpr int DefaultProtectTime = 10000;

    MapItemManager();
    ~MapItemManager();
    MapItemManager(const MapItemManager&) = delete;
    MapItemManager& operator=(const MapItemManager&) = delete;

    void SetWorldIndex(int index) { m_WorldIndex = index; }
    int GetWorldIndex() const { return m_WorldIndex; }
    // The copy the items are placed in; none: nothing can be dropped.
    void SetWorldCopy(IWorldCopy* world) { m_World = world; }
    IWorldCopy* GetWorldCopy() const { return m_World; }

    // Null without item, without copy, when the data is refused or the id is taken (each logged).
    MapItem* AddDropItem(int x, int y, SingleItem* item, int len, const char* data);
    void DeleteDropItem(int id);
    MapItem* GetItemByID(int id);
    MapItem* GetPoolItemByIndex(int index);
    int GetItemPoolCount() const { return static_cast<int>(m_Pool.size()); }
    MapItem* GetMapItemByIndex(int index);
    int GetMapItemCount() const { return static_cast<int>(m_Index.size()); }
    int GetProtectTime() const { return m_ProtectTime; }
    void SetProtectTime(int ms) { m_ProtectTime = ms; }

    // Defined with the view, in the script interface.
    IPY_MapItemManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    MapItem* TakeFree();
    bool Grow();

    std::vector<std::unique_ptr<MapItem>> m_Pool;
    std::deque<MapItem*> m_Free;
    std::vector<MapItem*> m_Index; // ascending ids
    int m_WorldIndex = -1;
    IWorldCopy* m_World = nullptr;
    int m_ProtectTime = DefaultProtectTime;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
};
