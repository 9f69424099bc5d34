#include "GameLogic/Script/Views/World/IPY_GameWorld.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Constants/PlayerDefineConstants.h"
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/Script/Views/Script/IPY_Script.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "ShareDefine/ServerLog.h"

IPY_GameWorld::IPY_GameWorld() = default;

// An index with no copy leaves the view unbound.
IPY_GameWorld::IPY_GameWorld(int index) {
    if (GetGameWorldManager()->GetGameWorldByIndex(index) != nullptr)
        m_GameWorldIndex = index;
}

GameWorld* IPY_GameWorld::CurrentWorld() {
    GameWorldManager* manager = GetGameWorldManager();
    GameWorld* curGameWorld =
        m_GameWorldIndex >= 0 ? manager->GetGameWorldByIndex(m_GameWorldIndex) : manager->GetCurrentGameWorld();
    IPY_GUARD("IPY_GameWorld::GetCurrentGameWorld", curGameWorld);
    return curGameWorld;
}

GameWorld* IPY_GameWorld::WorldByIndex(int index) {
    GameWorld* curGameWorld = GetGameWorldManager()->GetGameWorldByIndex(index);
    IPY_CHECK(curGameWorld);
    return curGameWorld;
}

IPY_PlayerManager* IPY_GameWorld::GetPlayerManager() {
    return IPY_PlayerManager::GetShared();
}

// Like the player registry it holds nothing, so one instance serves every world view.
IPY_GameNPCManager* IPY_GameWorld::GetNPCManager() { return IPY_GameNPCManager::GetShared(); }

// The script view holds nothing: every world view hands out the same one, which never dangles.
IPY_Script* IPY_GameWorld::GetScript() {
    static IPY_Script shared;
    return &shared;
}

IPY_GameObj* IPY_GameWorld::GetObj(int id, int type) {
    RecordScriptCall("IPY_GameWorld::GetObj");
    if (type == PlayerDefine::gotPlayer) {
        GameWorld* curGameWorld = CurrentWorld();
        RecordScriptCall("IPY_GameWorld::GetObj");
        Player* player = curGameWorld->GetMapCopyPlayerManager()->FindPlayerByID(id);
        return player ? player->GameObj::GetInterface() : nullptr;
    }
    if (type == PlayerDefine::gotNPC) {
        // The copy has no NPCs until the NPC manager lands; the lookup still needs a copy.
        CurrentWorld();
        RecordScriptCall("IPY_GameWorld::GetObj");
        return nullptr;
    }
    return nullptr;
}

IPY_MapCopyPlayerManager* IPY_GameWorld::GetMapCopyPlayerManagerByFbIndex(int index) {
    RecordScriptCall("IPY_GameWorld::GetMapCopyPlayerManagerByFbIndex");
    return WorldByIndex(index)->GetMapCopyPlayerManager()->GetInterface();
}

IPY_GameFlyObjManager* IPY_GameWorld::GetGameFlyObjManagerByFbIndex(int index) {
    RecordScriptCall("IPY_GameWorld::GetGameFlyObjManagerByFbIndex");
    return WorldByIndex(index)->GetGameFlyObjManager()->GetInterface();
}

void IPY_GameWorld::SetCurGameWorldIndex(int index) {
    RecordScriptCall("IPY_GameWorld::SetCurGameWorldIndex");
    GameWorldManager* manager = GetGameWorldManager();
    int count = manager->GetGameWorldCount();
    if (index < -1 || index >= count) {
        LogError("IPY_GameWorld::SetCurGameWorldIndex index(%d) <-1 || index > GameWorldCount(%d)", index, count);
        return;
    }
    manager->SetCurGameWorldIndex(index);
}

int IPY_GameWorld::GetOpenStateByFbIndex(int index) {
    RecordScriptCall("IPY_GameWorld::GetOpenStateByFbIndex");
    return WorldByIndex(index)->GetOpenState();
}

void IPY_GameWorld::SetOpenStateByFbIndex(int index, int state) {
    RecordScriptCall("IPY_GameWorld::SetOpenStateByFbIndex");
    WorldByIndex(index)->SetOpenState(static_cast<uint8_t>(state));
}

void IPY_GameWorld::SetFBFirstOpenByFbIndex(int index, int value) {
    RecordScriptCall("IPY_GameWorld::SetFBFirstOpenByFbIndex");
    WorldByIndex(index)->SetFBFirstOpen(value);
}

int IPY_GameWorld::GetFBFirstOpenByFbIndex(int index) {
    RecordScriptCall("IPY_GameWorld::GetFBFirstOpenByFbIndex");
    return WorldByIndex(index)->GetFBFirstOpen();
}

// Closes the manager's current copy, whatever this view is bound to.
void IPY_GameWorld::OnCloseFB() {
    RecordScriptCall("IPY_GameWorld::OnCloseFB");
    GameWorldManager* manager = GetGameWorldManager();
    manager->OnCloseFB(manager->GetCurGameWorldIndex());
}

std::string IPY_GameWorld::GetCharTrim(const char* text) {
    RecordScriptCall("IPY_GameWorld::GetCharTrim");
    std::string trimmed = ScriptText(text);
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    while (first < trimmed.size() && blank(trimmed[first]))
        ++first;
    size_t last = trimmed.size();
    while (last > first && blank(trimmed[last - 1]))
        --last;
    return trimmed.substr(first, last - first);
}

int IPY_GameWorld::GetPlayerByCountryCountAt(int index) {
    RecordScriptCall("IPY_GameWorld::GetPlayerByCountryCountAt");
    tagPlayerByCountryCount* entry = GetGameWorldManager()->GetPlayerByCountryCountAt(index);
    return entry ? entry->Count : 0;
}

int IPY_GameWorld::FindPlayerByCountryCount(int country) {
    RecordScriptCall("IPY_GameWorld::FindPlayerByCountryCount");
    tagPlayerByCountryCount* entry = GetGameWorldManager()->FindPlayerByCountryCount(static_cast<uint32_t>(country));
    return entry ? entry->Count : 0;
}

bool IPY_GameWorld::IsTrueDebug() {
    RecordScriptCall("IPY_GameWorld::IsTrueDebug");
    return true;
}

// The script timers of the timer library; while it is not loaded they do nothing and answer its
// defaults.
void IPY_GameWorld::RegTickwell(const char* name, int value1, const char* text1, const char* text2, int value2,
                                int value3, bool flag) {
    RecordScriptCall("IPY_GameWorld::RegTickwell");
    Tickwell_RegPyTimer(ScriptText(name), value1, ScriptText(text1), ScriptText(text2), value2, value3, flag);
}

void IPY_GameWorld::StartTickwell(const char* name, int value) {
    RecordScriptCall("IPY_GameWorld::StartTickwell");
    Tickwell_Start(ScriptText(name), value);
}

void IPY_GameWorld::StopTickwell(const char* name) {
    RecordScriptCall("IPY_GameWorld::StopTickwell");
    Tickwell_Stop(ScriptText(name));
}

void IPY_GameWorld::DeleteTickwell(const char* name) {
    RecordScriptCall("IPY_GameWorld::DeleteTickwell");
    Tickwell_Delete(ScriptText(name));
}

int IPY_GameWorld::GetTimerLeftTime(const char* name) {
    RecordScriptCall("IPY_GameWorld::GetTimerLeftTime");
    return Tickwell_GetTimerLeftTime(ScriptText(name));
}

int IPY_GameWorld::GetTimerLivecycle(const char* name) {
    RecordScriptCall("IPY_GameWorld::GetTimerLivecycle");
    return Tickwell_GetTimerLivecycle(ScriptText(name));
}

void IPY_GameWorld::SetTmpTimeCorrect(const char* name, int value) {
    RecordScriptCall("IPY_GameWorld::SetTmpTimeCorrect");
    Tickwell_SetTmpTimeCorrect(ScriptText(name), value);
}

int IPY_GameWorld::GetTmpTimeCorrect(const char* name) {
    RecordScriptCall("IPY_GameWorld::GetTmpTimeCorrect");
    return Tickwell_GetTmpTimeCorrect(ScriptText(name));
}

// The line id the GameServer gave at registration, -1 before it.
int IPY_GameWorld::GetLineNO() {
    return GetGameWorldManager()->GetGameLogic()->GetLineID();
}
