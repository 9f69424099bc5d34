/*
 * Keeps a grid cell's objects and ground effects in lists that GetObjList and GetEffectList create
 * on first request and the destructor frees. Adding an object to a zone cell also sets the
 * object's zone link, and removing it clears the link. A zone add is refused while the object
 * already names a zone, so it is listed in at most one zone at a time. Effects are keyed by effect
 * id, and a repeated id is ignored.
 */
#include "GameLogic/GameWorld/World/CGameMapObj.h"

#include "GameLogic/GameWorld/World/GameObj.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"

CGameMapObj::~CGameMapObj() {
    delete m_EffectList;
    delete m_ObjList;
}

void CGameMapObj::ClearObjs() {
    if (m_ObjList)
        m_ObjList->Clear();
}

CGameMapObj::ObjList* CGameMapObj::GetObjList() {
    if (!m_ObjList)
        m_ObjList = new ObjList(false);
    return m_ObjList;
}

bool CGameMapObj::AddObj(GameObj* obj, int worldIndex, bool isZone) {
    // The refusal holds whether the named zone is this cell or another, and the warning is written
    // only while the debug marker is present.
    if (isZone && obj->GetZone()) {
        if (GetGameObjEnv().IsDebugMarkerPresent()) {
            CGameMapObj* existing = obj->GetZone();
            LogWarning(
                "GameWorldIndex:%d CGameMapObj::AddObj GetGameObjType:%d UID:%d Id:%d destZoneObj(%d,%d) && "
                "Exist MapZoneObj(%d,%d)",
                worldIndex, obj->GetGameObjType(), static_cast<int>(obj->GetUID()), obj->GetID(), m_X, m_Y,
                existing->GetX(), existing->GetY());
        }
        return false;
    }
    // AddEx's result decides both the return value and the zone link, so when it reports false the
    // object's zone is left as it was.
    bool added = GetObjList()->AddEx(obj->GetUID(), obj);
    if (isZone && added)
        obj->SetZone(this);
    return added;
}

bool CGameMapObj::DeleteObj(GameObj* obj, int worldIndex, bool isZone) {
    // Without a list nothing can be removed, so removed is false and no list is created.
    bool removed = m_ObjList && m_ObjList->Delete(obj->GetUID());
    if (isZone) {
        // The zone link is cleared only when the object really was listed here; a failed removal
        // leaves it set and logs a warning.
        if (removed)
            obj->SetZone(nullptr);
        else
            LogWarning("GameWorldIndex:%d CGameMapObj::DeleteObj delete failed:GetGameObjType:%d UID %d "
                       "MapZone(%d,%d)!",
                       worldIndex, obj->GetGameObjType(), static_cast<int>(obj->GetUID()), m_X, m_Y);
    }
    return removed;
}

CGameMapObj::EffectList* CGameMapObj::GetEffectList() {
    if (!m_EffectList)
        m_EffectList = new EffectList(true);
    return m_EffectList;
}

void CGameMapObj::AddEffect(IPY_VornEffectRefreshData* effect) {
    EffectList* list = GetEffectList();
    uint32_t key = static_cast<uint32_t>(effect->GetEffectID());
    // A second effect with an id already listed is dropped, so the first one stays.
    if (list->Find(key))
        return;
    // Only the EffectRef wrapper is allocated here; the effect itself is pointed to, not copied.
    list->AddEx(key, new EffectRef{effect});
}

int CGameMapObj::GetEffectID(int position) const {
    // GetEffectCount is 0 while there is no list, so every position fails this check before
    // m_EffectList is dereferenced; out of range answers 0 after an error line.
    if (position < 0 || position >= GetEffectCount()) {
        LogError("CGameMapObj::GetEffectID index = %d out of bound!", position);
        return 0;
    }
    return static_cast<int>(*m_EffectList->GetKeyAt(position));
}

bool CGameMapObj::HaveEffect(int effectID) const {
    // Uses the same uint32_t key as AddEffect, and answers false without creating a list.
    return m_EffectList && m_EffectList->Find(static_cast<uint32_t>(effectID)) != nullptr;
}
