/*
 * One copy of the served map. The constructor links the NPC, ground-item and fly-object managers
 * back to the copy, and its lookups are passed on to those managers. Init runs the background init
 * scripts and, for some map types, opens the copy, while Process steps the per-tick script and the
 * flying objects. The mail and instance state are made only when first asked for. The destructor
 * detaches every object and player that still points at this copy.
 */
#include "GameLogic/GameWorld/Manager/GameWorld.h"

#include "GameLogic/GameWorld/FB/FamilyVS.h"
#include "GameLogic/GameWorld/FB/GameFB.h"
#include "GameLogic/GameWorld/Item/MapItem.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/Mail.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/Manager/WorldScripts.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/RolePet.h"
#include "GameLogic/GameWorld/NPC/SummonNPC.h"
#include "GameLogic/GameWorld/NPC/Truck.h"
#include "GameLogic/GameWorld/Player/Player.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "GameLogic/GameWorld/World/GameObjTypes.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/Utility.h"

GameWorld::GameWorld() {
    // The managers get their back-pointer here, before any object in them can ask which copy it
    // belongs to.
    m_NPCManager.SetWorldCopy(this);
    m_MapItemManager.SetWorldCopy(this);
    m_FlyObjManager.SetGameWorld(this);
}

INPCObj* GameWorld::FindNPCByIndex(int index) { return m_NPCManager.GetNPCByIndex(index); }

IMapItemObj* GameWorld::FindMapItemByIndex(int index) { return m_MapItemManager.GetPoolItemByIndex(index); }
ISummonObj* GameWorld::FindSummonNPCByID(int id) { return m_NPCManager.FindSummonNPCByID(id); }

ITruckObj* GameWorld::FindTruckByID(int id) { return m_NPCManager.FindTruckByID(id); }

IPetObj* GameWorld::FindPetByID(int id) { return m_NPCManager.FindPetByID(id); }

// Type 1 is looked up among the copy's players and type 2 among its NPCs; any other type gives
// null.
Actor* GameWorld::FindActorByID(int objType, int id) {
    if (objType == 1)
        return m_PlayerManager.FindPlayerByID(id);
    return objType == 2 ? m_NPCManager.FindNPCByID(id) : nullptr;
}

Mail* GameWorld::GetMail() {
    if (!m_Mail)
        m_Mail = std::make_unique<Mail>();
    return m_Mail.get();
}

GameFB* GameWorld::GetGameFB() {
    if (!m_GameFB)
        m_GameFB = std::make_unique<GameFB>();
    return m_GameFB.get();
}

bool GameWorld::IsPaired() const {
    // This does not call GetGameFB, so checking a pairing never creates the instance state. With
    // no instance state, or a pairing whose family ID is 0, the copy is not paired.
    const FamilyVS* pairing = m_GameFB ? m_GameFB->FindFamilyVS() : nullptr;
    return pairing != nullptr && pairing->GetFamilyID() != 0;
}

GameWorld::~GameWorld() {
    // Only objects whose world is still this copy are cleared; an object that has already moved to
    // another copy keeps its pointer.
    for (GameObj* obj : m_GameMap.RemoveAllObjs())
        if (obj->GetCurrentGameWorld() == this)
            obj->SetCurrentGameWorld(nullptr);
    for (int i = 0; i < m_PlayerManager.GetPlayerCount(); ++i) {
        Player* player = m_PlayerManager.GetPlayerByIndex(i);
        if (player == nullptr)
            continue;
        player->DropTypeFromSight(gotNPC); // the copy's NPCs and ground items go with it
        player->DropTypeFromSight(gotItem);
        // A player keeps two world pointers, its own and the GameObj base's, and each is cleared
        // only if it names this copy.
        if (player->GetGameWorld() == this)
            player->SetCurrentGameWorld(static_cast<GameWorld*>(nullptr));
        if (player->GameObj::GetCurrentGameWorld() == this)
            player->GameObj::SetCurrentGameWorld(nullptr);
    }
}

void GameWorld::SetIndex(int index) {
    // The same index goes to every manager and to the map so they agree. The world index is
    // separate and set through SetWorldIndex.
    m_Index = index;
    m_PlayerManager.SetWorldIndex(index);
    m_NPCManager.SetWorldIndex(index);
    m_MapItemManager.SetWorldIndex(index);
    m_GameMap.SetGameWorldIndex(index);
}

void GameWorld::InitMap() { m_GameMap.Init(); }

void GameWorld::Init(uint32_t tick) {
    // NPCs are initialised and map effects are prepared before the init scripts run in the listed
    // order, so the scripts see a filled copy.
    m_NPCManager.Init();
    m_GameMap.InitEffectRefresh();
    LogNotice("GameWorld::Init, fb %d, npcCount = %d", m_WorldIndex, m_NPCManager.GetNPCCount());
    for (const char* name : {"InitNPC", "InitPlayer", "InitItem", "InitGameWorld"})
        WorldScripts::RunInitBackgroundScript(name, static_cast<int>(tick));
    int mapID = GetGameWorldManager()->GetRealMapID();
    WorldMapInfo info;
    // If the map has no record, the copy's open state is left as it was.
    if (!WorldSharedData::FindMapInfo(mapID, info)) {
        LogWarning("GetMapID() Error = %d", mapID);
        return;
    }
    // A map whose FB type is 0 is opened at Init; other types keep their current open state.
    if (info.MapFBType == 0)
        m_OpenState = 1;
}

void GameWorld::Process(uint32_t tick) {
    // The per-tick script runs before the flying objects are stepped.
    WorldScripts::RunGameSysScript("GameWorldProcess", static_cast<int>(tick));
    m_FlyObjManager.Process(tick);
}

void GameWorld::Clear() {
    // Only the open state, the property ID and any instance state are reset; players, NPCs and
    // tick slots stay.
    m_OpenState = 0;
    m_PropertyID = 0;
    if (m_GameFB)
        m_GameFB->Clear();
}

int GameWorld::GetLineID() const { return WorldSharedData::GetLineID(GetGameWorldManager()->GetRealMapID(), m_Index); }

void GameWorld::SetTickTypeCount(int count) {
    // All slots are resized and zeroed, and a negative count leaves none. For example, count 3
    // gives {0,0,0}, and GetTickByType(3) then returns -1.
    m_Ticks.assign(static_cast<size_t>(count < 0 ? 0 : count), 0);
}

int GameWorld::GetTickByType(int type) const {
    // A type outside 0 to size-1 gives -1.
    if (type < 0 || type >= static_cast<int>(m_Ticks.size()))
        return -1;
    return m_Ticks[static_cast<size_t>(type)];
}

void GameWorld::SetTickByType(int type, int value) {
    // A type outside the slots is ignored without a log.
    if (type < 0 || type >= static_cast<int>(m_Ticks.size()))
        return;
    m_Ticks[static_cast<size_t>(type)] = value;
}

void GameWorld::ClearAllTick() { std::fill(m_Ticks.begin(), m_Ticks.end(), 0); }

int GameWorld::GetMemorySize() const {
    // This is an estimate: the object itself plus the NPC manager and the map. The other managers
    // are not counted.
    return static_cast<int>(sizeof(GameWorld)) + m_NPCManager.GetMemorySize() + m_GameMap.GetMemSize();
}

IPlayerObj* GameWorld::FindPlayerInCopyByID(int id) {
    return m_PlayerManager.FindPlayerByID(id);
}

Player* GameWorld::CreateMirrorPlayer(const std::string& saveText, int x, int y) {
    GameWorldManager* manager = GetGameWorldManager();
    PlayerManager* players = manager->GetPlayerManager();
    // The slot comes from the world manager's player pool with ID 0; ReadInitData then fills the
    // player from the save body.
    Player* player = players->AddPlayer(0);
    if (player == nullptr) {
        LogError("GameWorld::CreateMirrorPlayer  failed!");
        return nullptr;
    }
    player->SetIsFirstLoginInMap(false);
    player->SetIsLoginOff(0);
    // The decoded body is binary, so its size is passed explicitly rather than relying on a
    // terminator.
    const std::string body = Base64Decode(saveText);
    const int dataMapID = manager->GetMapID();
    const int mapID = manager->GetRealMapID();
    const int lineID = GetLineID();
    // The data map ID and the real map ID are both passed because the two can differ (see
    // GameWorldManager::SetMapID).
    if (!player->ReadInitData(body.data(), static_cast<int>(body.size()), x, y, dataMapID, mapID, m_WorldIndex,
                              lineID)) {
        // A refused body leaves nothing registered; the slot goes back to the pool.
        players->DeletePlayerByIndex(player->GetIndex());
        LogError("GameWorld::CreateMirrorPlayer  failed!");
        return nullptr;
    }
    ObjLogWarning(player->GetIndex(), player->GetID(),
                  "玩家CreateMirrorPlayer dataMapID = %d, mapID = %d, mapCopyID = %d, lineID = %d, id = %d", dataMapID,
                  mapID, m_WorldIndex, lineID, player->GetID());
    return player;
}
