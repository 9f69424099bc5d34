#include "GameLogic/Script/Views/Map/IPY_GameMap.h"

#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"

// The map's and the cells' view makers live here, with the views, so the world needs no view code.
IPY_GameMap* CGameMap::GetInterface() {
    return m_Interface.Get<IPY_GameMap>([this](IPY_GameMap& view) { view.Bind(this, m_ScriptTarget); });
}

IPY_GameMapObj* CGameMapObj::GetInterface() {
    ScriptHold& hold = GetScriptHold();
    return hold.Interface.Get<IPY_GameMapObj>([this, &hold](IPY_GameMapObj& view) { view.Bind(this, hold.Target); });
}

void IPY_GameMapObj::SetInstance(CGameMapObj* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

IPY_GameMap::IPY_GameMap() : m_Point(new IPY_TPoint()) {
    m_Point->AddScriptRef();
}

IPY_GameMap::~IPY_GameMap() {
    m_Point->ReleaseScriptRef();
}

void IPY_GameMap::SetInstance(CGameMap* handle, ScriptAnchor* anchor) {
    m_Instance.BindHandle(handle, anchor);
}

// The data map id is the world manager's, not the copy's: it needs no map.
int IPY_GameMap::GetMapID() {
    return GetGameObjEnv().GetMapID();
}

IPY_TPoint* IPY_GameMap::GetExtendPos(int x, int y, int towardX, int towardY, int distance, int stopAtBlock) {
    IPY_GUARD("IPY_GameMap::GetExtendPos", m_Instance);
    tagVornPoint answer = m_Instance->GetExtendPos(x, y, towardX, towardY, distance, stopAtBlock);
    m_Point->SetPosX(answer.X);
    m_Point->SetPosY(answer.Y);
    return m_Point;
}

IPY_TPoint* IPY_GameMap::LineNearToPos(int x1, int y1, int x2, int y2, int nearDistance) {
    IPY_GUARD("IPY_GameMap::LineNearToPos", m_Instance);
    tagVornPoint answer = m_Instance->LineNearToPos(x1, y1, x2, y2, nearDistance);
    m_Point->SetPosX(answer.X);
    m_Point->SetPosY(answer.Y);
    return m_Point;
}
