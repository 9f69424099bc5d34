/*
 * Gives scripts their reach into the world copies, the world manager and the timer, event-shell
 * and statistics libraries. Most methods first record their name with RecordScriptCall and then
 * forward the call. Per-copy work goes through CurrentWorld, which follows either the manager's
 * current copy or the index this view was built with. The ...ByFbIndex methods go through
 * WorldByIndex instead and take the copy index from the script. Script strings pass through
 * ScriptText on the way in. Byte buffers are cut by BoundedLength before they are sent, handed to
 * the server or dumped to the log.
 */
#include "GameLogic/Script/Views/World/IPY_GameWorld.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/Script/Views/FB/IPY_GameFB.h"
#include "GameLogic/Script/Views/FlyObj/IPY_GameFlyObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_GameObj.h"
#include "GameLogic/Script/Views/GameObj/IPY_PlayerManager.h"
#include "GameLogic/Script/Views/NPC/IPY_NPCParts.h"
#include "GameLogic/GameWorld/Manager/WorldLibraries.h"
#include "GameLogic/Script/Views/GameObj/IPY_Player.h"
#include "GameLogic/Script/Views/Script/IPY_Script.h"
#include "ShareDefine/Binding/CollectorProxy.h"
#include "ShareDefine/Binding/EventShellProxy.h"
#include "ShareDefine/Binding/ServerCommon.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "Platform/ServerLog.h"

#include <algorithm>
#include <cstring>

IPY_GameWorld::IPY_GameWorld() = default;

// An index with no copy leaves the view unbound.
IPY_GameWorld::IPY_GameWorld(int index) {
    if (GetGameWorldManager()->GetGameWorldByIndex(index) != nullptr)
        m_GameWorldIndex = index;
}

GameWorld* IPY_GameWorld::CurrentWorld() {
    GameWorldManager* manager = GetGameWorldManager();
    // The binding decides, not the manager's current index: a view built with index 2 keeps
    // reaching copy 2 after SetCurGameWorldIndex(0), while an unbound view (-1) then reaches copy
    // 0.
    GameWorld* curGameWorld =
        m_GameWorldIndex >= 0 ? manager->GetGameWorldByIndex(m_GameWorldIndex) : manager->GetCurrentGameWorld();
    IPY_GUARD("IPY_GameWorld::GetCurrentGameWorld", curGameWorld);
    return curGameWorld;
}

// Static and blind to m_GameWorldIndex, so every ...ByFbIndex method addresses whatever copy the
// script names, whichever copy this view is bound to.
GameWorld* IPY_GameWorld::WorldByIndex(int index) {
    GameWorld* curGameWorld = GetGameWorldManager()->GetGameWorldByIndex(index);
    IPY_CHECK(curGameWorld);
    return curGameWorld;
}

// The player registry view is shared, so every world view returns the same pointer.
IPY_PlayerManager* IPY_GameWorld::GetPlayerManager() {
    return IPY_PlayerManager::GetShared();
}

// Like the player registry it holds nothing, so one instance serves every world view.
IPY_GameNPCManager* IPY_GameWorld::GetNPCManager() { return IPY_GameNPCManager::GetShared(); }

// The script view holds nothing: every world view hands out the same one, which never dangles.
IPY_Script* IPY_GameWorld::GetScript() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // pointer stays valid for as long as scripts can hold it.
    static IPY_Script shared;
    return &shared;
}

IPY_GameObj* IPY_GameWorld::GetObj(int id, int type) {
    RecordScriptCall("IPY_GameWorld::GetObj");
    // Only two object types are looked up: players in the copy's map-copy player manager, NPCs in
    // its NPC manager. Any other type returns null without resolving a copy.
    if (type == PlayerDefine::gotPlayer) {
        GameWorld* curGameWorld = CurrentWorld();
        RecordScriptCall("IPY_GameWorld::GetObj");
        Player* player = curGameWorld->GetMapCopyPlayerManager()->FindPlayerByID(id);
        // The qualified call picks the GameObj base's view, so a player comes back as its generic
        // object view and not as the IPY_Player that CreateMirrorPlayer hands out.
        return player ? player->GameObj::GetInterface() : nullptr;
    }
    if (type == PlayerDefine::gotNPC) {
        GameWorld* curGameWorld = CurrentWorld();
        RecordScriptCall("IPY_GameWorld::GetObj");
        GameNPC* npc = curGameWorld->GetNPCManager()->FindNPCByID(id);
        return npc ? npc->GameObj::GetInterface() : nullptr;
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

IPY_GameFB* IPY_GameWorld::GetGameFBByFbIndex(int index) {
    RecordScriptCall("IPY_GameWorld::GetGameFBByFbIndex");
    return WorldByIndex(index)->GetGameFB()->GetInterface();
}

void IPY_GameWorld::SetCurGameWorldIndex(int index) {
    RecordScriptCall("IPY_GameWorld::SetCurGameWorldIndex");
    GameWorldManager* manager = GetGameWorldManager();
    int count = manager->GetGameWorldCount();
    // -1 is accepted and passed to the manager as it is. With 3 copies, -1, 0, 1 and 2 are set,
    // while -2 or 3 only log an error and leave the current index unchanged.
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
    // Only the low byte is kept: a state of 300 is stored as 44.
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
    // Follows the manager's current index, so calling this on a view bound to another copy still
    // closes the current one.
    manager->OnCloseFB(manager->GetCurGameWorldIndex());
}

std::string IPY_GameWorld::GetCharTrim(const char* text) {
    RecordScriptCall("IPY_GameWorld::GetCharTrim");
    std::string trimmed = ScriptText(text);
    // Every byte up to 32 (space and the control characters) counts as blank. The unsigned cast
    // keeps bytes of 128 and above from turning negative, so multibyte text is never trimmed.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    size_t first = 0;
    while (first < trimmed.size() && blank(trimmed[first]))
        ++first;
    size_t last = trimmed.size();
    // Example: "  ab\t" gives first 2 and last 4, so "ab" is returned. An all-blank or empty text
    // stops with last equal to first and gives "".
    while (last > first && blank(trimmed[last - 1]))
        --last;
    return trimmed.substr(first, last - first);
}

int IPY_GameWorld::GetPlayerByCountryCountAt(int index) {
    RecordScriptCall("IPY_GameWorld::GetPlayerByCountryCountAt");
    tagPlayerByCountryCount* entry = GetGameWorldManager()->GetPlayerByCountryCountAt(index);
    // Returns 0 both for a missing entry and for an entry holding zero players, so a script cannot
    // tell the two apart.
    return entry ? entry->Count : 0;
}

int IPY_GameWorld::FindPlayerByCountryCount(int country) {
    RecordScriptCall("IPY_GameWorld::FindPlayerByCountryCount");
    // A negative country wraps when converted: -1 is looked up as 4294967295.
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
    const IWorldLogic* logic = GetGameWorldManager()->GetWorldLogic();
    // Returns -1 while no world logic is installed in the manager.
    return logic != nullptr ? logic->GetLineID() : -1;
}

// While the event shell carries the server logs, this older road stays closed.
void IPY_GameWorld::DataServer_Rec(int type, int value1, int value2, const char* text) {
    RecordScriptCall("IPY_GameWorld::DataServer_Rec");
    if (CEventShellProxy::GetInstance()->IsUseable()) {
        LogWarning("EventShellDLL is useable.Don't Call IPY_GameWorld::DataServer_Rec again");
        return;
    }
    GetGameWorldManager()->DataServer_Rec(type, value1, value2, ScriptText(text));
}

// A None view or a view without a player passes no player.
void IPY_GameWorld::DataServer_TalkTrace(const char* kind, IPY_Player* player, IPY_Player* target, const char* text) {
    RecordScriptCall("IPY_GameWorld::DataServer_TalkTrace");
    Player* speaker = player != nullptr ? player->GetInstance() : nullptr;
    Player* listener = target != nullptr ? target->GetInstance() : nullptr;
    GetGameWorldManager()->DataServer_TalkTrace(ScriptText(kind), speaker, listener, ScriptText(text));
}

// There are only two levels: 1 while the debug marker is present, otherwise 0.
int IPY_GameWorld::GetDebugLevel() { return IsDebugMarkerPresent() ? 1 : 0; }

int IPY_GameWorld::GetSendPacketQueueCnt() { return WorldLibraries::GetSendPacketQueueCnt(); }

int IPY_GameWorld::GetRecvPacketQueueCnt() { return WorldLibraries::GetRecvPacketQueueCnt(); }

namespace {
// The script's length, but never past the text it gave: a longer one is read no further than the text.
uint32_t BoundedLength(const char* data, uint32_t length) {
    // strlen stops at the first zero byte, so a buffer stated as 10 bytes that holds "abc" plus a
    // zero yields 3. Bytes after an embedded zero are never used.
    const size_t held = std::strlen(ScriptText(data));
    return static_cast<uint32_t>(std::min<size_t>(length, held));
}

// Two upper-case hexadecimal digits and a blank per byte.
std::string HexBytes(const char* data, uint32_t length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Three output characters per byte, so the string never reallocates inside the loop.
    out.reserve(static_cast<size_t>(length) * 3);
    for (uint32_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // High nibble first: byte 0x3A becomes "3A ".
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
        out += ' ';
    }
    return out;
}
} // namespace

bool IPY_GameWorld::EventShell_SendEvent(DWORD eventID, const char* data, DWORD length) {
    const char* bytes = ScriptText(data);
    const uint32_t used = BoundedLength(bytes, length);
    CEventShellProxy* shell = CEventShellProxy::GetInstance();
    // Reports whether the shell's send returned nonzero. When the shell is not usable, the warning
    // shows the script's stated length beside a hex dump of only the bounded bytes.
    if (shell->IsUseable())
        return shell->SendEvent(eventID, bytes, used) != 0;
    // A switched-off shell is a setting, not a fault of the server: no error state for it.
    LogWarning("PySendEvent But EventShellDLL NotInit ! EventID %u DataLen%u  Data%s",
               static_cast<unsigned>(eventID), static_cast<unsigned>(length), HexBytes(bytes, used).c_str());
    return false;
}

bool IPY_GameWorld::EventShell_SendEventEx(const char* event, BYTE value, const char* data, DWORD length) {
    const char* bytes = ScriptText(data);
    const uint32_t used = BoundedLength(bytes, length);
    CEventShellProxy* shell = CEventShellProxy::GetInstance();
    if (shell->IsUseable())
        return shell->SendEventEx(ScriptText(event), value, bytes, used, 0, 0) != 0;
    LogWarning("PySendEventEx But EventShellDLL NotInit ! EventStr %s,DataLen=%u  Data:%s",
               CleanLogText(ScriptText(event)).c_str(), static_cast<unsigned>(length),
               HexBytes(bytes, used).c_str());
    return false;
}

// The statistics collector loads itself on the first report; without it these do nothing.
void IPY_GameWorld::EventReport_EventReport(const char* text1, const char* text2, const char* text3,
                                            const char* text4, int value, const char* text5) {
    EventReport(ScriptText(text1), ScriptText(text2), ScriptText(text3), ScriptText(text4), value,
                ScriptText(text5));
}

void IPY_GameWorld::EventReport_SetEventReportParam(const char* text1, const char* text2) {
    SetEventReportParam(ScriptText(text1), ScriptText(text2));
}

void IPY_GameWorld::SendGameServerGeneralPack(DWORD length, const char* data) {
    const char* bytes = ScriptText(data);
    // The length is bounded first and only then narrowed to int for the manager.
    GetGameWorldManager()->SendGameServerGeneralPack(bytes, static_cast<int>(BoundedLength(bytes, length)));
}

IPY_Player* IPY_GameWorld::CreateMirrorPlayer(const char* data, WORD posX, WORD posY) {
    RecordScriptCall("IPY_GameWorld::CreateMirrorPlayer");
    GameWorld* curGameWorld = CurrentWorld();
    RecordScriptCall("IPY_GameWorld::CreateMirrorPlayer");
    // Returns the mirror's own IPY_Player view, or null when the copy creates no player from the
    // data.
    Player* mirror = curGameWorld->CreateMirrorPlayer(ScriptText(data), posX, posY);
    return mirror != nullptr ? mirror->GetInterface() : nullptr;
}
