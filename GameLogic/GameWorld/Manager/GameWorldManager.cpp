/*
 * The process-wide world manager. It binds the script and timer libraries, checks the pack
 * configuration, loads the map record and builds the pool of map copies. Copies are lent out
 * through GetEmptyMap and returned with OnCloseFB, where a copy held by a pairing or its players
 * is neither handed out nor freed twice. The rest is keyed script state: kings, active events,
 * forbidden drops, per-country player counts and a world dictionary. Getters read without creating
 * anything, while setters create the entry on first use.
 */
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldUniverse.h"
#include "GameLogic/GameWorld/Manager/MapServerData.h"
#include "GameLogic/GameWorld/Manager/WorldLibraries.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/NPC/NPCDropIndex.h"
#include "Platform/Clock.h"
#include "Platform/Exception.h"
#include "Platform/FileSystem.h"
#include "Platform/MessageBox.h"
#include "ShareDefine/Binding/PySysGameData.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <ctime>
#include <random>

GameWorldManager* GetGameWorldManager() {
    GameWorldManager* manager = GetGameWorldUniverse()->GetCurGameWorldManager();
    // Callers dereference the result directly, so a missing manager throws instead of returning
    // null.
    if (manager == nullptr)
        throw Exception("curGameWorldManager NULL!");
    return manager;
}

// Every copy's NPC manager lists its trucks in this manager's all-copies index.
GameWorldManager::GameWorldManager() { SetAllFbNPCManager(&m_AllFbNPCManager); }

// Copies are cleared first. The members then go in reverse declaration order, so the item factory
// goes last.
GameWorldManager::~GameWorldManager() { ClearGameWorlds(); }

void GameWorldManager::BindLibraries() {
    std::string exeDir = WorldLibraries::ExeDir();
    // The system-data module comes first. The object environment, the script host and the timers
    // follow, and the disconnect callback is registered only after the pack configuration has
    // passed.
    m_PySysGameData =
        std::make_unique<CPySysGameData>(exeDir + "Script/_IpyGameData.pyd", &WorldLibraries::ExitProcess);
    WorldLibraries::InstallObjectEnvironment(this);
    WorldLibraries::StartScriptHost();
    WorldLibraries::BindTimers(exeDir + "TickwellConfig.ini");
    if (!InitPackConfig())
        WorldLibraries::ExitProcess(1);
    WorldLibraries::RegisterDisconnectCallback(this);
}

// The file must exist, and PackTypeCnt must be from 1 to PackTypeMaxCount. Each PackCntNN must be
// 0 or more, and their sum at most PackTotalMaxCount. For example, PackTypeCnt 2 with PackCnt00 =
// 30 and PackCnt01 = 40 gives a total of 70, which is checked against the maximum.
bool GameWorldManager::InitPackConfig() {
    std::string path = WorldLibraries::ExeDir() + "MapServerConfig.ini";
    if (!PathFileExists(path)) {
        LogWarning("GameWorldManager::InitPackConfig()  Can't Find File :%s", path.c_str());
        return false;
    }
    m_PackConfig.LoadFromFile(path);
    m_PackConfig.SelectSection("RolePackConfig");
    int typeCount = m_PackConfig.ReadInt("PackTypeCnt");
    if (typeCount == 0) {
        LogWarning("GameWorldManager::InitPackConfig()  PackTypeCnt ==0 ,Please Check the Config for PackCount");
        return false;
    }
    // Every player builds this many packs: past what a saved item can name, or negative, is refused.
    if (typeCount < 0 || typeCount > PackTypeMaxCount) {
        LogWarning("GameWorldManager::InitPackConfig() PackTypeCnt = %d is outside 1 to %d, the pack types a saved "
                   "item can name, Please Check the Config for PackCount",
                   typeCount, PackTypeMaxCount);
        return false;
    }
    // The sum is kept in 64 bits so that many large counts cannot wrap an int before the limit
    // check.
    int64_t total = 0;
    for (int i = 0; i < typeCount; ++i) {
        // A negative count would let another pack pass the total.
        const int count = m_PackConfig.ReadInt(FormatText("PackCnt%02d", i));
        if (count < 0) {
            LogWarning("GameWorldManager::InitPackConfig() PackCnt%02d = %d is below 0, Please Check the Config for "
                       "PackCount",
                       i, count);
            return false;
        }
        total += count;
    }
    if (total > PackTotalMaxCount) {
        LogWarning("GameWorldManager::InitPackConfig() PackTotalCount > Def_PackTotalMaxCount, Please Check the Config for PackCount");
        return false;
    }
    return true;
}

int GameWorldManager::GetGameObjCount() const { return GameObjCounters::GetLiveCount(); }

int GameWorldManager::GetGameObjPeak() const { return GameObjCounters::GetPeakCount(); }

void GameWorldManager::LoadMapList(const std::string& path, int value) { WorldSharedData::LoadMapList(path, value); }

void GameWorldManager::LoadMap(const std::string& mapName, const std::string& mapFolder) {
    WorldMapRecord record;
    // An unknown name shows an error box and leaves the map ID, data map ID and display name
    // unchanged.
    if (!WorldSharedData::FindMapByName(mapName, record)) {
        ShowMessageBox(MessageBoxKind::Error, "",
                       FormatText("No MapID ! mapName = %s, filePath = %s", mapName.c_str(), mapFolder.c_str()));
        return;
    }
    SetMapDisplayName(record.DisplayName);
    SetMapID(record.MapID);
    // The collision file is the folder joined to the record's file name, with ".col" appended.
    WorldSharedData::LoadCurrentMapCollision(mapFolder + record.FileName + ".col");
}

void GameWorldManager::SetMapID(int id) {
    // The real map ID is stored even if no record is found; in that case the data map ID keeps its
    // previous value.
    m_RealMapID = id;
    WorldMapRecord record;
    if (!WorldSharedData::FindMapByID(id, record)) {
        LogWarning("GameWorldManager::SetMapID mapid = %d not found!", id);
        return;
    }
    m_DataMapID = record.DataMapID;
    WorldSharedData::SetDataMapID(m_DataMapID);
}

void GameWorldManager::CreateMapServerData() {
    // This reads the server name and real map ID at call time, so SetServerName and SetMapID or
    // LoadMap must come first.
    m_MapServerData = std::make_unique<MapServerData>(m_ServerName, m_RealMapID);
}

void GameWorldManager::SetInitOK(bool flag) {
    m_InitOK = flag;
    int state = m_ServerState;
    // Only states 1 and 2 move to 3, and only when the flag is true. Clearing the flag never
    // changes the state.
    if (flag && (state == 1 || state == 2))
        m_ServerState = 3;
}

double GameWorldManager::GetHighResolutionTick() {
    // The counter frequency is queried once and cached; the result is in seconds.
    if (m_PerformanceFrequency == 0) {
        m_PerformanceFrequency = static_cast<double>(QueryPerformanceFrequency());
    }
    return static_cast<double>(QueryPerformanceCounter()) / m_PerformanceFrequency;
}

// ---- copies

void GameWorldManager::ClearGameWorlds() { m_GameWorlds.Clear(); }

void GameWorldManager::CreateGameWorlds(int count) {
    // Any earlier pool is dropped first. Copy i gets index i and world index i, and its map is
    // initialised after it joins the queue.
    ClearGameWorlds();
    for (int i = 0; i < count; ++i) {
        auto* world = new GameWorld();
        world->SetIndex(i);
        m_GameWorlds.AddElement(world);
        world->InitMap();
        world->SetWorldIndex(i);
    }
    if (m_Logic)
        m_Logic->CreateGameWorldControlers(count);
}

int GameWorldManager::GetRandomGameWorldIndex() {
    const int count = GetGameWorldCount();
    if (count <= 0)
        return -1;
    static std::mt19937 random{std::random_device{}()};
    // The generator is seeded once per process; the index is taken modulo the count, so a count of
    // 4 gives 0 to 3.
    return static_cast<int>(random() % static_cast<uint32_t>(count));
}

namespace {
// A copy entered by its family's pairing, by a named copy or by a login stays queued while it is held:
// handing it out would put two owners in one copy, and dropping it would lose it for good.
bool CanHandOut(const GameWorld* candidate) {
    return candidate != nullptr && candidate->IsEmpty() && !candidate->IsPaired();
}
} // namespace

int GameWorldManager::GetUsableGameWorldCount() const { return m_GameWorlds.EmptyCountIf(CanHandOut); }

GameWorld* GameWorldManager::GetEmptyMap() {
    // When there are no free copies at all, null is returned without a log. When free copies exist
    // but all are held, the fact is logged and null is returned.
    if (m_GameWorlds.EmptyCount() == 0)
        return nullptr;
    const int usable = GetUsableGameWorldCount();
    if (usable == 0) {
        LogNotice("GameWorldManager::GetEmptyMap every free copy is held, CurEmpty = %d", usable);
        return nullptr;
    }
    LogNotice("Create FB, CurEmpty = %d", usable);
    return m_GameWorlds.GetEmptyIf(CanHandOut);
}

void GameWorldManager::OnCloseFB(int index) {
    GameWorld* world = GetGameWorldByIndex(index);
    if (world == nullptr) {
        LogError("OnCloseFB!gameWorld is null, index = %d", index);
        return;
    }
    LogNotice("GameWorld fbIndex = %d index = %d close", index, world->GetCurGameWorldIndex());
    // A copy held while queued (its pairing, or players who came in since its last close) was never
    // taken out: its close is the normal end, not a second close.
    const bool entered = world->GetMapCopyPlayerManager()->TakeEntered();
    // Held is decided before Clear, which resets the instance state that IsPaired reads.
    const bool held = entered || world->IsPaired();
    world->Clear();
    if (!world->IsEmpty())
        LogError("GameWorld is not null, when FB is closed!");
    // Queued twice, one copy would be handed to two instances.
    if (m_GameWorlds.IsFree(world)) {
        // A warning is logged only when an unheld copy is closed while already free.
        if (!held)
            LogWarning("OnCloseFB!gameWorld is already free, index = %d", index);
        return;
    }
    m_GameWorlds.Free(world);
}

bool GameWorldManager::IsMapCopyFull(int count) const {
    // For example, with 5 usable copies, 2 kept back and 4 asked for, the result is -1, so the
    // pool is full; asking for 3 gives 0, so it is not full.
    return GetUsableGameWorldCount() - m_KeepMapCopyCount - count < 0;
}

void GameWorldManager::SetNPCIdleProcessTick(int value) {
    // Every copy in the pool, free or in use, gets the value.
    for (int i = 0; i < m_GameWorlds.Count(); ++i)
        m_GameWorlds.GetAt(i)->GetNPCManager()->SetIdleProcessTick(value);
}

int GameWorldManager::GetMemorySize() const {
    int size = static_cast<int>(sizeof(GameWorldManager));
    for (int i = 0; i < m_GameWorlds.Count(); ++i)
        size += m_GameWorlds.GetAt(i)->GetMemorySize();
    return size;
}

// ---- life

void GameWorldManager::OnMapServerStartOK() {
    // The player pool is reset on every call. A data requester whose start option is 0 asks for a
    // full script reload instead. Otherwise ReloadQuests runs once, because the flag is not reset
    // by Clear.
    m_PlayerManager.ResetPool();
    if (m_DataRequester && m_MapServerData && m_MapServerData->GetStartOption() == 0) {
        WorldScripts::RequestReloadAll();
        return;
    }
    if (m_ReloadQuestsQueued)
        return;
    m_ReloadQuestsQueued = true;
    WorldScripts::RunInitBackgroundScript("ReloadQuests", static_cast<int>(std::time(nullptr)));
}

void GameWorldManager::BalanceServer_MapServerInitOK() {
    // Without a game logic, for example when testing the world alone, nothing is sent.
    if (m_Logic)
        m_Logic->OnMapServerPrepared();
}

void GameWorldManager::Clear() {
    // Kings, active events, forbidden drops, the world dictionary and the configuration survive
    // Clear; only the players, copies, the all-copies NPC index and the tick reset.
    m_PlayersByCountry.Clear();
    m_Tick = 0;
    m_InitOK = false;
    m_CurGameWorldIndex = -1;
    m_PlayerManager.Clear();
    m_AllFbNPCManager.Clear();
    ClearGameWorlds();
}

int GameWorldManager::OnGameServerDisconnect() {
    // The backup flag is raised and the logic is told before the close check, so both happen even
    // while closing. Closing returns 1000; otherwise the state becomes 6 and -1 is returned.
    m_NeedBackup = true;
    // Whatever was registered went with the link.
    if (m_Logic)
        m_Logic->OnGameServerLinkLost();
    if (m_CloseFlag)
        return 1000;
    m_ServerState = 6;
    LogWarning("Disconnect From GameServer!");
    return -1;
}

// ---- kings

tagGameWorldKingInfo* GameWorldManager::FindOrAddKing(uint32_t country) {
    // Only setters create a king entry, with its country ID filled in; getters report an empty
    // name or 0 for an unknown country.
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    if (king != nullptr)
        return king;
    king = new tagGameWorldKingInfo();
    king->CountryID = country;
    m_Kings.AddEx(country, king);
    return king;
}

std::string GameWorldManager::GetKingName(uint32_t country) {
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    return king == nullptr ? std::string() : king->KingName;
}

int GameWorldManager::GetKingID(uint32_t country) {
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    return king == nullptr ? 0 : static_cast<int>(king->KingID);
}

void GameWorldManager::SetKingName(uint32_t country, const std::string& name) { FindOrAddKing(country)->KingName = name; }

void GameWorldManager::SetKingID(uint32_t country, uint32_t id) { FindOrAddKing(country)->KingID = id; }

void GameWorldManager::SetRevenue(uint32_t country, int value) { FindOrAddKing(country)->Revenue = value; }

int GameWorldManager::GetRevenue(uint32_t country) {
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    return king == nullptr ? 0 : king->Revenue;
}

void GameWorldManager::SetGateState(uint32_t country, int value) { FindOrAddKing(country)->GateState = value; }

int GameWorldManager::GetGateState(uint32_t country) {
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    return king == nullptr ? 0 : king->GateState;
}

void GameWorldManager::SetCountryInfo(uint32_t country, const std::string& key, int value) {
    // The country info is a per-country dictionary keyed by name, created with the king entry.
    WriteDictValue(FindOrAddKing(country)->CountryInfo, key, value);
}

int GameWorldManager::GetCountryInfo(uint32_t country, const std::string& key) {
    tagGameWorldKingInfo* king = m_Kings.Find(country);
    return king == nullptr ? 0 : ReadDictValue(king->CountryInfo, key);
}

// ---- active events

void GameWorldManager::AddActiveEvent(uint32_t id) {
    // A duplicate ID is ignored, so each event is listed once.
    if (m_ActiveEvents.Find(id) != nullptr)
        return;
    auto* event = new tagActiveEvent();
    event->EventID = id;
    m_ActiveEvents.AddEx(id, event);
}

bool GameWorldManager::IsEventActive(uint32_t id) { return m_ActiveEvents.Find(id) != nullptr; }

bool GameWorldManager::DelActiveEvent(uint32_t id) { return m_ActiveEvents.Delete(id); }

uint32_t GameWorldManager::GetActiveEventByIndex(int index) const {
    // An index with no event gives 0.
    tagActiveEvent* event = m_ActiveEvents.GetAt(index);
    return event == nullptr ? 0 : event->EventID;
}

// ---- forbidden drops

bool GameWorldManager::IsForbiddenDrop(uint32_t a, uint8_t b) { return m_ForbiddenDrops.Find({a, b}) != nullptr; }

void GameWorldManager::AddForbiddenDrop(uint32_t a, uint8_t b) {
    // The key is the pair (a, b); adding an existing pair does nothing.
    if (IsForbiddenDrop(a, b))
        return;
    m_ForbiddenDrops.AddEx({a, b}, new tagDBGameWorldDropKey{a, b});
}

bool GameWorldManager::DelForbiddenDrop(uint32_t a, uint8_t b) { return m_ForbiddenDrops.Delete({a, b}); }

// ---- players by country and the world dictionary

void GameWorldManager::SetPlayerByCountryCount(uint32_t country, int count) {
    // The entry is made on its first set; later sets overwrite only the count.
    tagPlayerByCountryCount* entry = m_PlayersByCountry.Find(country);
    if (entry == nullptr) {
        entry = new tagPlayerByCountryCount();
        entry->CountryID = country;
        m_PlayersByCountry.AddEx(country, entry);
    }
    entry->Count = count;
}

int GameWorldManager::GetGameWorldDictByKey(const std::string& key) { return ReadDictValue(m_GameWorldDict, key); }

void GameWorldManager::SetGameWorldDict(const std::string& key, int value) { WriteDictValue(m_GameWorldDict, key, value); }

// Every NPC drop table looks its item templates up again from the shared drop index.
void GameWorldManager::ReRefreshNPCDropItemData() { GetNPCDropIndex().ReRefreshItemData(); }
