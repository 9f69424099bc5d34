#pragma once
// The world manager's side of a login, for the game-loop tests and the system packet fuzz target:
// the environment the game objects see and the registry a save blob reader reaches.
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/ManagerLoginHost.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/Logic/CGameLogic.h"
#include "GameLogic/GameWorld/Player/PlayerLoginHost.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/World/GameObjEnv.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

// The world as its game objects see it, answered by the current world manager as the server's own
// environment answers it; the map information comes from the bindings' table.
class ManagerObjEnv final : public IGameObjEnv {
public:
    explicit ManagerObjEnv(GameWorldManager* manager) : m_Manager(manager) { SetGameObjEnv(this); }
    ~ManagerObjEnv() override { SetGameObjEnv(nullptr); }

    bool GetInitOK() override { return m_Manager->GetInitOK(); }
    IPY_VornCurMapData* GetCurMapData() override { return nullptr; }
    int GetEffectRefreshCount() override { return 0; }
    IPY_VornEffectRefreshData* GetEffectRefreshAt(int) override { return nullptr; }
    IPY_VornMapInfo* GetMapInfo(int mapID) override {
        WorldMapInfo info;
        if (!WorldSharedData::FindMapInfo(mapID, info))
            return nullptr;
        m_Info.Values[2] = info.MapFBType;
        m_Info.Values[3] = info.AutoSize;
        return &m_Info;
    }
    const tagVornMapFile* GetMapFileByDataMapID(int) override { return nullptr; }
    int GetRealMapID() override { return m_Manager->GetRealMapID(); }
    int GetMapID() override { return m_Manager->GetMapID(); }
    CConfigEx* GetConfig() override { return m_Manager->GetConfig(); }
    IPlayerObj* FindPlayerByIndex(int index) override {
        Player* player = m_Manager->GetPlayerManager()->GetPlayerByIndex(index);
        return player == nullptr || player->IsEmpty() ? nullptr : player;
    }
    bool IsDebugMarkerPresent() override { return false; }
    void OnNPCAppearWarn(uint32_t, int) override {}
    void QueuePlayerEvent(int, const char*) override {}
    void DeletePlayerByIndex(int index) override {
        m_Manager->GetPlayerManager()->DeletePlayerByIndex(index);
    }
    int GetLineID() override { return GetGameLogic(m_Manager)->GetLineID(); }
    int GetMapLineNo(int, int) override { return -1; }
    bool SetCopyPropertyID(int, uint32_t) override { return false; }

private:
    GameWorldManager* m_Manager;
    KitMapInfo m_Info;
};

// The player registry a save blob reader reaches: the world manager's; no backups.
class TestLoginHost final : public ManagerLoginHost {
public:
    explicit TestLoginHost(GameWorldManager* manager) : ManagerLoginHost(manager) {
        SetPlayerLoginHost(this);
    }
    ~TestLoginHost() override { SetPlayerLoginHost(nullptr); }
    void RunRealTimeBackup() override {}
};
