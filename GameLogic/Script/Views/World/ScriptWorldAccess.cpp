#include "GameLogic/Script/Views/World/ScriptWorldAccess.h"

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
