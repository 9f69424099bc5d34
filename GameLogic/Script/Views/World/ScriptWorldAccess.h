#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"

class GameWorld;
class IPY_GameObj;
class IPY_Player;

// The world manager's own state as the world view reaches it; the program installs its manager.
class IScriptWorldState {
public:
    virtual void SetInitOK(bool flag) = 0;
    virtual bool GetInitOK() = 0;
    virtual void BalanceServer_MapServerInitOK() = 0;

protected:
    ~IScriptWorldState() = default;
};
// Null uninstalls; a view method asked without one fails its "curGameWorldManager" check.
void SetScriptWorldState(IScriptWorldState* state);
IScriptWorldState* GetScriptWorldState();

// What the world view needs of the world manager. Until the world manager exists there is no copy
// at all: the current copy and every index answer null.
namespace ScriptWorldAccess {
GameWorld* GetCurrentGameWorld();
GameWorld* GetGameWorldByIndex(int index);
// The base view of the player (type 1) or NPC (type 2) with that id in the copy, or null.
IPY_GameObj* FindObjView(GameWorld* world, int id, int type);
// A player without a client link, made from Base64 save data at the position, or null.
IPY_Player* CreateMirrorPlayer(GameWorld* world, const char* data, WORD posX, WORD posY);
} // namespace ScriptWorldAccess
