#pragma once
#include "ShareDefine/AAutoQueue.h"
#include "ShareDefine/AIndexList.h"
#include "GameLogic/ScriptBase/ScriptAnchor.h"
#include "GameLogic/ScriptBase/ScriptView.h"

#include <cstdint>

class GameFlyObj;
class IPY_GameFlyObjManager;
class IWorldCopy;

// The flying objects of one world copy: a pool handing them out, the ones in use by id, and the step
// that moves the living ones and takes back the finished ones.
class GameFlyObjManager {
public:
    GameFlyObjManager();
    virtual ~GameFlyObjManager();
    GameFlyObjManager(const GameFlyObjManager&) = delete;
    GameFlyObjManager& operator=(const GameFlyObjManager&) = delete;

    void SetGameWorld(IWorldCopy* world) { m_World = world; }
    virtual IWorldCopy* GetGameWorld() { return m_World; }
    virtual GameFlyObj* AddGameFlyObj(uint32_t typeID, int x, int y, uint32_t userData = 0);
    virtual void DeleteGameFlyObj(uint32_t id);
    virtual void Clear();
    virtual GameFlyObj* GetPoolObjByIndex(int index);
    virtual int GetPoolCount();
    virtual GameFlyObj* GetFlyObjByID(uint32_t id);
    virtual GameFlyObj* GetFlyObjByIndex(int index);
    virtual int GetFlyObjCount();

    void Process(uint32_t tick);

    // The manager's view, made on the first request (defined with the view).
    IPY_GameFlyObjManager* GetInterface();
    ScriptTarget& GetScriptTarget() { return m_ScriptTarget; }

private:
    AAutoQueue<GameFlyObj> m_Pool;
    AIndexList<GameFlyObj> m_InUse;
    uint32_t m_IDCounter = 0;
    ScriptTarget m_ScriptTarget{this};
    ScriptViewSlot<ScriptViewBase> m_Interface;
    IWorldCopy* m_World = nullptr;
    // A script that clears the manager while a flight calls it must not free the caller.
    bool m_Processing = false;
    bool m_ClearPending = false;
};
