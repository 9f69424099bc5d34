#pragma once
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj_methods.h"
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"

class GameFlyObj;
class GameFlyObjManager;

// Script view of one flying object. Its own methods reach the flying object; the inherited map-object
// methods reach m_BaseInstance, which only SetObjInstance binds.
class IPY_GameFlyObj : public IPY_GameObj {
public:
    IPY_GameFlyObj() = default;
    ~IPY_GameFlyObj() override = default;

    IPY_GameFlyObj_METHODS;

    // The flying object's own view (GameFlyObj::GetInterface).
    void Bind(GameFlyObj* obj, ScriptTarget& target) { m_Instance.Bind(obj, target); }

private:
    ScriptRef<GameFlyObj> m_Instance;
};

// Script view of the flying objects of one world copy.
class IPY_GameFlyObjManager : public ScriptViewBase {
public:
    IPY_GameFlyObjManager() = default;
    ~IPY_GameFlyObjManager() override = default;

    IPY_GameFlyObjManager_METHODS;

    void Bind(GameFlyObjManager* manager, ScriptTarget& target) { m_Instance.Bind(manager, target); }

private:
    ScriptRef<GameFlyObjManager> m_Instance;
};
