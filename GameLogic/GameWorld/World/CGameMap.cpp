#include "GameLogic/GameWorld/World/CGameMap.h"

#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"

namespace {
IGridMapData* MapData() {
    return GetGameObjEnv().GetMapData();
}
} // namespace

void CGameMap::Init() {
    int width = GetWidth();
    int height = GetHeight();
    m_Cells.clear();
    m_Zones.clear();
    int columns = width > 0 ? width : 0;
    int rows = height > 0 ? height : 0;
    m_Cells.resize(static_cast<size_t>(columns));
    for (auto& column : m_Cells)
        column = std::vector<CGameMapObj>(static_cast<size_t>(rows));
    // One more zone per side than valid tiles reach; it stays empty.
    int zoneColumns = GetZonePosX(width) + 1;
    int zoneRows = GetZonePosY(height) + 1;
    m_Zones.resize(static_cast<size_t>(zoneColumns > 0 ? zoneColumns : 0));
    for (auto& column : m_Zones)
        column = std::vector<CGameMapObj>(static_cast<size_t>(zoneRows > 0 ? zoneRows : 0));
}

CGameMapObj* CGameMap::GetPosObj(int x, int y) {
    if (!IsValidPos(x, y))
        return nullptr;
    return &m_Cells.at(static_cast<size_t>(x)).at(static_cast<size_t>(y));
}

CGameMapObj* CGameMap::GetZoneObj(int zoneX, int zoneY) {
    if (!IsValidPos(zoneX * ZoneSize, zoneY * ZoneSize))
        return nullptr;
    CGameMapObj& zone = m_Zones.at(static_cast<size_t>(zoneX)).at(static_cast<size_t>(zoneY));
    zone.SetPos(static_cast<int16_t>(zoneX), static_cast<int16_t>(zoneY));
    return &zone;
}

void CGameMap::MoveObj(GameObj* obj, int oldX, int oldY, int newX, int newY) {
    CGameMapObj* oldCell = GetPosObj(oldX, oldY);
    CGameMapObj* newCell = GetPosObj(newX, newY);
    CGameMapObj* oldZone = GetZoneObj(GetZonePosX(oldX), GetZonePosY(oldY));
    CGameMapObj* newZone = GetZoneObj(GetZonePosX(newX), GetZonePosY(newY));
    // An object leaves a cell only on its way into another valid one.
    if (oldCell && oldCell != newCell && newCell)
        oldCell->DeleteObj(obj, m_GameWorldIndex, false);
    if (oldZone && oldZone != newZone && newZone)
        oldZone->DeleteObj(obj, m_GameWorldIndex, true);
    if (newCell && newCell != oldCell)
        newCell->AddObj(obj, m_GameWorldIndex, false);
    if (newZone && newZone != oldZone)
        newZone->AddObj(obj, m_GameWorldIndex, true);
}

void CGameMap::DeleteObj(GameObj* obj) {
    int x = obj->GetPosX();
    int y = obj->GetPosY();
    if (CGameMapObj* cell = GetPosObj(x, y))
        cell->DeleteObj(obj, m_GameWorldIndex, false);
    if (CGameMapObj* zone = GetZoneObj(GetZonePosX(x), GetZonePosY(y)))
        zone->DeleteObj(obj, m_GameWorldIndex, true);
}

void CGameMap::AddEffectRefresh(IGridEffectRefresh* effect) {
    int x = effect->GetPosX();
    int y = effect->GetPosY();
    int r = effect->GetRadius();
    for (int px = x - r; px <= x + r; ++px)
        for (int py = y - r; py <= y + r; ++py) {
            CGameMapObj* cell = GetPosObj(px, py);
            if (cell && CanMove(px, py))
                cell->AddEffect(effect);
        }
}

void CGameMap::InitEffectRefresh() {
    IGridMapData* data = MapData();
    if (!data)
        return;
    int count = data->GetEffectRefreshCount();
    for (int i = 0; i < count; ++i)
        if (IGridEffectRefresh* effect = data->GetEffectRefreshAt(i))
            AddEffectRefresh(effect);
}

int CGameMap::GetMemSize() const {
    size_t cells = 0;
    for (const auto& column : m_Cells)
        cells += column.size();
    for (const auto& column : m_Zones)
        cells += column.size();
    return static_cast<int>(20 + 16 * cells);
}

bool CGameMap::IsValidPos(int x, int y) {
    IGridMapData* data = MapData();
    return data && data->IsValidPos(x, y);
}
bool CGameMap::CanMove(int x, int y) {
    IGridMapData* data = MapData();
    return data && data->CanMove(x, y);
}
bool CGameMap::CanLineTo(int a, int b, int c, int d) {
    IGridMapData* data = MapData();
    return data && data->CanLineTo(a, b, c, d);
}
bool CGameMap::CanJump(uint32_t a, uint32_t b, int c) {
    IGridMapData* data = MapData();
    return data && data->CanJump(a, b, c);
}
bool CGameMap::CanJumpTo(int a, int b, int c, int d, int e) {
    IGridMapData* data = MapData();
    return data && data->CanJumpTo(a, b, c, d, e);
}
GridPoint CGameMap::GetExtendPos(int a, int b, int c, int d, int e, int f) {
    IGridMapData* data = MapData();
    return data ? data->GetExtendPos(a, b, c, d, e, f) : GridPoint{};
}
GridPoint CGameMap::LineNearToPos(int a, int b, int c, int d, int e) {
    IGridMapData* data = MapData();
    return data ? data->LineNearToPos(a, b, c, d, e) : GridPoint{};
}
int CGameMap::GetWidth() {
    IGridMapData* data = MapData();
    return data ? data->GetWidth() : 0;
}
int CGameMap::GetHeight() {
    IGridMapData* data = MapData();
    return data ? data->GetHeight() : 0;
}

int CGameMap::ClampMapPosX(int x) {
    int last = GetWidth() - 1;
    return x < 0 ? 0 : (x > last ? last : x);
}
int CGameMap::ClampMapPosY(int y) {
    int last = GetHeight() - 1;
    return y < 0 ? 0 : (y > last ? last : y);
}
