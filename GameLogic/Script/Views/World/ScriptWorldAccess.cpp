#include "GameLogic/Script/Views/World/ScriptWorldAccess.h"

namespace {
IScriptWorldState* g_State = nullptr;
} // namespace

void SetScriptWorldState(IScriptWorldState* state) {
    g_State = state;
}

IScriptWorldState* GetScriptWorldState() {
    return g_State;
}

// No world copies exist yet: the world manager replaces these answers when it lands.
namespace ScriptWorldAccess {
GameWorld* GetCurrentGameWorld() {
    return nullptr;
}
GameWorld* GetGameWorldByIndex(int) {
    return nullptr;
}
IPY_GameObj* FindObjView(GameWorld*, int, int) {
    return nullptr;
}
IPY_Player* CreateMirrorPlayer(GameWorld*, const char*, WORD, WORD) {
    return nullptr;
}
} // namespace ScriptWorldAccess
