#include "GameLogic/Script/Views/World/IPY_GameWorld.h"

#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Views/World/ScriptWorldAccess.h"

namespace {
constexpr int gotPlayer = 1;
constexpr int gotNPC = 2;
} // namespace

IPY_GameWorld::IPY_GameWorld() = default;

IPY_GameWorld::IPY_GameWorld(int index) : m_GameWorld(ScriptWorldAccess::GetGameWorldByIndex(index)) {}

GameWorld* IPY_GameWorld::GetCurrentGameWorld() {
    GameWorld* curGameWorld = m_GameWorld ? m_GameWorld : ScriptWorldAccess::GetCurrentGameWorld();
    IPY_GUARD("IPY_GameWorld::GetCurrentGameWorld", curGameWorld);
    return curGameWorld;
}

IPY_GameObj* IPY_GameWorld::GetObj(int id, int type) {
    RecordScriptCall("IPY_GameWorld::GetObj");
    if (type != gotPlayer && type != gotNPC)
        return nullptr;
    GameWorld* curGameWorld = GetCurrentGameWorld();
    RecordScriptCall("IPY_GameWorld::GetObj");
    return ScriptWorldAccess::FindObjView(curGameWorld, id, type);
}

IPY_Player* IPY_GameWorld::CreateMirrorPlayer(const char* data, WORD posX, WORD posY) {
    RecordScriptCall("IPY_GameWorld::CreateMirrorPlayer");
    GameWorld* curGameWorld = GetCurrentGameWorld();
    RecordScriptCall("IPY_GameWorld::CreateMirrorPlayer");
    return ScriptWorldAccess::CreateMirrorPlayer(curGameWorld, data, posX, posY);
}

namespace {
IScriptWorldState* WorldState(const char* callName) {
    IScriptWorldState* curGameWorldManager = GetScriptWorldState();
    IPY_GUARD(callName, curGameWorldManager);
    return curGameWorldManager;
}
} // namespace

void IPY_GameWorld::SetInitOK(bool ok) {
    WorldState("IPY_GameWorld::SetInitOK")->SetInitOK(ok);
}

bool IPY_GameWorld::GetInitOK() {
    return WorldState("IPY_GameWorld::GetInitOK")->GetInitOK();
}

void IPY_GameWorld::BalanceServer_MapServerInitOK() {
    WorldState("IPY_GameWorld::BalanceServer_MapServerInitOK")->BalanceServer_MapServerInitOK();
}
