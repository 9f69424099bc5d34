#pragma once
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/Script/Views/Map/IPY_GameMap_methods.h"

#include <cstdint>

class CGameMap;
class CGameMapObj;
class IPY_GameObj;

// Script view of one cell of a copy's map grid: the objects standing on it and its ground effects.
class IPY_GameMapObj : public ScriptViewBase {
public:
    IPY_GameMapObj() = default;
    ~IPY_GameMapObj() override = default;

    IPY_GameMapObj_METHODS;

    CGameMapObj* GetInstance() { return m_Instance.Get(); }
    // Binding by the cell itself.
    void Bind(CGameMapObj* cell, ScriptTarget& target) { m_Instance.Bind(cell, target); }

private:
    ScriptRef<CGameMapObj> m_Instance;
};

// A map point. Scripts make their own, and the map view hands out the one it keeps for its
// answers; counted like a view, so a point a script holds never outlives its memory.
class IPY_TPoint : public ScriptViewBase {
public:
    IPY_TPoint() = default;
    ~IPY_TPoint() override = default;

    IPY_TPoint_METHODS;

private:
    int32_t m_X = 0;
    int32_t m_Y = 0;
};

// Script view of one copy's map grid. The position queries go unchanged to the current map data,
// the properties come from the map-info records.
class IPY_GameMap : public ScriptViewBase {
public:
    IPY_GameMap();
    ~IPY_GameMap() override;

    IPY_GameMap_METHODS;

    CGameMap* GetInstance() { return m_Instance.Get(); }
    // Binding by the map itself.
    void Bind(CGameMap* map, ScriptTarget& target) { m_Instance.Bind(map, target); }

private:
    ScriptRef<CGameMap> m_Instance;
    // The point of the two point queries: every answer overwrites it.
    IPY_TPoint* m_Point;
};
