#pragma once
#include "GameLogic/Script/Binding/ScriptTypes.h"

class GameWorld;
class IPY_GameObj;
class IPY_Player;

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
