#pragma once
#include "GameLogic/GameWorld/PlayerRegistry/MapCopyPlayerManager.h"
#include "GameLogic/GameWorld/Team/Team.h" // the team list owns its teams: complete wherever it is destroyed
#include "GameLogic/GameWorld/FlyObj/GameFlyObjManager.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/Team/TeamManager.h"
#include "GameLogic/GameWorld/World/CGameMap.h"
#include "GameLogic/GameWorld/World/IWorldCopy.h"
#include "GameLogic/GameWorld/Item/MapItemManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameFB;
class Mail;
class Player;

// One copy of the served map: the ordinary line or one instance. Copies are made at Start, kept
// in the world manager's pool and lent to instances through its free queue. It is the world copy
// of every object placed in it.
class GameWorld final : public IWorldCopy {
public:
    GameWorld();
    // Objects still on the grid, and players still in the copy, forget it.
    ~GameWorld() override;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    void SetIndex(int index);
    int GetCopyMapID() const { return m_Index; }
    int GetCurGameWorldIndex() const { return m_WorldIndex; }
    void SetWorldIndex(int index) { m_WorldIndex = index; }

    void InitMap();
    void Init(uint32_t tick);
    void Process(uint32_t tick);
    void Clear();
    bool IsEmpty() const { return m_PlayerManager.GetPlayerCount() == 0; }
    int GetLineID() const;

    MapCopyPlayerManager* GetMapCopyPlayerManager() { return &m_PlayerManager; }
    NPCManager* GetNPCManager() override { return &m_NPCManager; }
    MapItemManager* GetMapItemManager() { return &m_MapItemManager; }
    TeamManager* GetTeamManager() { return &m_TeamManager; }
    CGameMap* GetGameMap() override { return &m_GameMap; }
    // The copy's NPCs, summons, trucks and ground items, as its objects look them up; pets: none until
    // the copy keeps them.
    INPCObj* FindNPCByIndex(int index) override;
    Actor* FindActorByID(int objType, int id) override;
    ISummonObj* FindSummonNPCByID(int id) override;
    ITruckObj* FindTruckByID(int id) override;
    IPetObj* FindPetByID(int id) override;
    IMapItemObj* FindMapItemByIndex(int index) override;
    IPlayerObj* FindPlayerInCopyByID(int id) override;
    GameFlyObjManager* GetGameFlyObjManager() { return &m_FlyObjManager; }
    // The copy's system mail, made on the first request and kept for the copy's life.
    Mail* GetMail();
    // The copy's instance state, made on the first request and kept for the copy's life.
    GameFB* GetGameFB();
    // A family-war pairing names a family for this copy: arrivals of that family come here.
    bool IsPaired() const;

    uint8_t GetOpenState() const { return m_OpenState; }
    void SetOpenState(uint8_t value) { m_OpenState = value; }
    uint32_t GetPropertyID() const { return m_PropertyID; }
    void SetPropertyID(uint32_t id) { m_PropertyID = id; }
    int GetFBFirstOpen() const { return m_FBFirstOpen; }
    void SetFBFirstOpen(int value) { m_FBFirstOpen = value; }
    uint32_t GetCloseFBTick() const { return m_CloseFBTick; }
    void SetCloseFBTick(uint32_t tick) { m_CloseFBTick = tick; }
    uint32_t GetOpenFBTick() const { return m_OpenFBTick; }
    void SetOpenFBTick(uint32_t tick) { m_OpenFBTick = tick; }
    uint32_t GetProcessNPCDropTick() const { return m_ProcessNPCDropTick; }
    void SetProcessNPCDropTick(uint32_t tick) { m_ProcessNPCDropTick = tick; }

    void SetTickTypeCount(int count);
    int GetTickByType(int type) const;
    void SetTickByType(int type, int value);
    void ClearAllTick();

    int GetMemorySize() const;

    // A player without a client link built from a player's save body (Base64 text) and placed at
    // (x, y) in this copy; null when the pool gives no player or the body is refused.
    Player* CreateMirrorPlayer(const std::string& saveText, int x, int y);

private:
    MapCopyPlayerManager m_PlayerManager;
    NPCManager m_NPCManager;
    MapItemManager m_MapItemManager;
    TeamManager m_TeamManager;
    CGameMap m_GameMap;
    std::unique_ptr<Mail> m_Mail;
    std::unique_ptr<GameFB> m_GameFB;
    GameFlyObjManager m_FlyObjManager;
    int m_Index = 0;
    uint32_t m_CloseFBTick = 0;
    uint8_t m_OpenState = 0;
    int m_WorldIndex = -1;
    uint32_t m_OpenFBTick = 0;
    int m_FBFirstOpen = 0;
    uint32_t m_ProcessNPCDropTick = 0;
    uint32_t m_PropertyID = 0;
    std::vector<int32_t> m_Ticks;
};
