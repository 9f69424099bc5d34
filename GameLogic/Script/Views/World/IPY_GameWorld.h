#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"

class GameWorld;
class IPY_GameObj;
class IPY_Player;

// The scripts' entry to the world. Scripts construct it themselves; unbound it follows the world
// manager's current copy at each call, bound it always works on its copy.
class IPY_GameWorld {
public:
    IPY_GameWorld();
    explicit IPY_GameWorld(int index);

    IPY_GameObj* GetObj(int id, int type);
    IPY_Player* CreateMirrorPlayer(const char* data, WORD posX, WORD posY);
    // The scripts declare the server's initialisation done (state 3 from 1 or 2); logins wait for it.
    void SetInitOK(bool ok);
    bool GetInitOK();
    void BalanceServer_MapServerInitOK();

private:
    // The bound copy, else the current one; fails the "curGameWorld" check when there is none.
    GameWorld* GetCurrentGameWorld();

    GameWorld* m_GameWorld = nullptr;
};
