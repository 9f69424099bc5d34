#pragma once
#include "GameLogic/GameWorld/Manager/BMChangeMapAsk.h"
#include "GameLogic/GameWorld/Manager/DBMapServerInfo.h"
#include "GameLogic/GameWorld/Manager/DBMissionPub.h"
#include "GameLogic/GameWorld/Manager/GameWorldRecords.h"
#include "GameLogic/GameWorld/Manager/IWorldLogic.h"
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Manager/MemConfig.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "GameLogic/GameWorld/NPC/AllFbNPCManager.h"
#include "GameLogic/ScriptBase/Constants/PlayerDefineConstants.h"
#include "ShareDefine/AAutoQueue.h"
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/ConfigEx.h"
#include "ShareDefine/Records/LoginRemap.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPySysGameData;
class GameWorld;
class MapServerData;
class Player;

// The world of this process: the player registry, the game logic, the settings, the pool of map
// copies and the world-level state the scripts keep. One exists, made current at start-up.
class GameWorldManager {
public:
    static constexpr int PackTotalMaxCount = PlayerDefine::Def_PackTotalMaxCount;
    // A saved item names its pack in one byte.
    static constexpr int PackTypeMaxCount = 256;

    GameWorldManager();
    ~GameWorldManager();
    GameWorldManager(const GameWorldManager&) = delete;
    GameWorldManager& operator=(const GameWorldManager&) = delete;

    // The library bindings of the construction: the Python system-data module (one that does not
    // load ends the process with exit code -1), timers, the pack configuration (its failure ends
    // the process with exit code 1) and the GameServer-disconnect callback.
    void BindLibraries();
    bool InitPackConfig();

    PlayerManager* GetPlayerManager() { return &m_PlayerManager; }
    // The game loop stepping this world, or none (a test of the world alone).
    IWorldLogic* GetWorldLogic() { return m_Logic.get(); }
    void SetWorldLogic(std::unique_ptr<IWorldLogic> logic) { m_Logic = std::move(logic); }
    CConfigEx* GetConfig() { return &m_Config; }
    MemConfig* GetPackConfig() { return &m_PackConfig; }
    ItemFactory* GetItemFactory() { return &m_ItemFactory; }
    // After a reload of the game data: every NPC drop table looks its item templates up again.
    void ReRefreshNPCDropItemData();
    AllFbNPCManager* GetAllFbNPCManager() { return &m_AllFbNPCManager; }
    MapServerData* GetMapServerData() { return m_MapServerData.get(); }
    // Null until the libraries are bound.
    CPySysGameData* GetPySysGameData() { return m_PySysGameData.get(); }

    // The game objects' own counters: live objects and their peak.
    int GetGameObjCount() const;
    int GetGameObjPeak() const;

    void LoadMapList(const std::string& path, int value);
    void LoadMap(const std::string& mapName, const std::string& mapFolder);
    void SetMapID(int id);
    int GetRealMapID() const { return m_RealMapID; }
    int GetMapID() const { return m_DataMapID; }
    void SetMapDisplayName(const std::string& name) { m_MapDisplayName = name; }
    const std::string& GetMapDisplayName() const { return m_MapDisplayName; }
    void SetServerName(const std::string& name) { m_ServerName = name; }
    const std::string& GetServerName() const { return m_ServerName; }
    void SetServerVersion(int version) { m_ServerVersion = version; }
    int GetServerVersion() const { return m_ServerVersion; }
    void CreateMapServerData();

    void SetMapServerState(int state) { m_ServerState = state; }
    int GetMapServerState() const { return m_ServerState; }
    void SetInitOK(bool flag);
    // The scripts say the map is prepared (IPY_GameWorld.BalanceServer_MapServerInitOK): the
    // GameServer gets the prepared notice.
    void BalanceServer_MapServerInitOK();
    bool GetInitOK() const { return m_InitOK; }
    void SetCloseFlag(bool flag) { m_CloseFlag = flag; }
    bool GetCloseFlag() const { return m_CloseFlag; }
    void SetDataRequester(bool flag) { m_DataRequester = flag; }
    bool GetDataRequester() const { return m_DataRequester; }
    void SetFirstPlayerLogin(bool flag) { m_FirstPlayerLogin = flag; }
    bool GetFirstPlayerLogin() const { return m_FirstPlayerLogin; }
    void SetNeedSavePlayer(bool flag) { m_NeedSavePlayer = flag; }
    bool GetNeedSavePlayer() const { return m_NeedSavePlayer; }
    void SetNeedSavePlayerBackupFile(bool flag) { m_NeedBackup = flag; }
    bool GetNeedSavePlayerBackupFile() const { return m_NeedBackup; }

    void SetTick(uint32_t tick) { m_Tick = tick; }
    uint32_t GetTick() const { return m_Tick; }
    double GetHighResolutionTick();

    void CreateGameWorlds(int count);
    int GetGameWorldCount() const { return m_GameWorlds.Count(); }
    int GetFreeGameWorldCount() const { return m_GameWorlds.EmptyCount(); }
    // The free copies GetEmptyMap can hand out: one held by its pairing or its players is not among them.
    int GetUsableGameWorldCount() const;
    GameWorld* GetGameWorldByIndex(int index) const { return m_GameWorlds.GetAt(index); }
    GameWorld* GetCurrentGameWorld() const { return m_GameWorlds.GetAt(m_CurGameWorldIndex); }
    void SetCurGameWorldIndex(int index) { m_CurGameWorldIndex = index; }
    int GetCurGameWorldIndex() const { return m_CurGameWorldIndex; }
    GameWorld* GetEmptyMap();
    // A copy index taken at random, for players whose copy is not given; -1 without copies.
    int GetRandomGameWorldIndex();
    void OnCloseFB(int index);
    bool IsMapCopyFull(int count) const;
    void SetKeepMapCopyCount(int value) { m_KeepMapCopyCount = value; }
    int GetKeepMapCopyCount() const { return m_KeepMapCopyCount; }
    void SetNPCIdleProcessTick(int value);
    int GetMemorySize() const;

    void OnMapServerStartOK();
    void Clear();
    int OnGameServerDisconnect();

    // Kings.
    std::string GetKingName(uint32_t country);
    int GetKingID(uint32_t country);
    void SetKingName(uint32_t country, const std::string& name);
    void SetKingID(uint32_t country, uint32_t id);
    void SetRevenue(uint32_t country, int value);
    int GetRevenue(uint32_t country);
    void SetGateState(uint32_t country, int value);
    int GetGateState(uint32_t country);
    void SetCountryInfo(uint32_t country, const std::string& key, int value);
    int GetCountryInfo(uint32_t country, const std::string& key);

    // Active events.
    void AddActiveEvent(uint32_t id);
    bool IsEventActive(uint32_t id);
    bool DelActiveEvent(uint32_t id);
    int GetActiveEventCount() const { return m_ActiveEvents.Count(); }
    uint32_t GetActiveEventByIndex(int index) const;

    // Forbidden drops.
    bool IsForbiddenDrop(uint32_t a, uint8_t b);
    void AddForbiddenDrop(uint32_t a, uint8_t b);
    bool DelForbiddenDrop(uint32_t a, uint8_t b);
    int GetForbiddenDropCount() const { return m_ForbiddenDrops.Count(); }
    void ClearForbiddenDrop() { m_ForbiddenDrops.Clear(); }

    // Players by country.
    void SetPlayerByCountryCount(uint32_t country, int count);
    int GetPlayerByCountryCountCount() const { return m_PlayersByCountry.Count(); }
    tagPlayerByCountryCount* GetPlayerByCountryCountAt(int index) const { return m_PlayersByCountry.GetAt(index); }
    tagPlayerByCountryCount* FindPlayerByCountryCount(uint32_t country) { return m_PlayersByCountry.Find(country); }

    // The balance side's change-map asks, kept in arrival order until the scripts clear them.
    void AddBMChangeMapAsk(const tagBMChangeMapAsk& ask) { m_BMChangeMapAsks.Add(new BMChangeMapAsk(ask)); }
    BMChangeMapAsk* GetBMChangeMapAskAt(int index) const { return m_BMChangeMapAsks.GetAt(index); }
    int GetBMChangeMapAskCount() const { return m_BMChangeMapAsks.Count(); }
    // The asks go with their views' bindings.
    void ClearBMChangeMapAsk() { m_BMChangeMapAsks.Clear(); }

    // The scripts' published missions and the map server's named counters.
    DBMissionPubManager* GetDBMissionPubManager() { return &m_DBMissionPubManager; }
    DBMapServerInfoManager* GetDBMapServerInfoManager() { return &m_DBMapServerInfoManager; }

    // World dictionary.
    int GetGameWorldDictByKey(const std::string& key);
    void SetGameWorldDict(const std::string& key, int value);

    void SetSyncMapServerStateTick(uint32_t tick) { m_SyncMapServerStateTick = tick; }
    uint32_t GetSyncMapServerStateTick() const { return m_SyncMapServerStateTick; }
    void SetGameServerEventTime(const std::string& text) { m_GameServerEventTime = text; }
    const std::string& GetGameServerEventTime() const { return m_GameServerEventTime; }
    void SetExpRate(int rate) { m_ExpRate = rate; }
    int GetExpRate() const { return m_ExpRate; }
    const std::string& GetCurrentCMD() const { return m_CurrentCMD; }

    // World-level records for the DataServer, the GameServer and the balance side (GameWorldSends.cpp),
    // each built and sent at once. The talk trace sends nothing without a speaker; the map-server
    // state one record per copy, none without copies.
    void DataServer_Rec(int logType, int value1, int value2, const std::string& text);
    void DataServer_HugeTradeRec(int value1, int value2, int value3, int value4, int value5, int value6,
                                 int value7, int value8, int value9, int value10);
    void DataServer_TalkTrace(const std::string& channel, Player* speaker, Player* listener, const std::string& text);
    void DataServer_FunctionGrade(const std::string& text);
    void GameServer_MapServerState();
    void RouteServer_ChangeMapAnswer(int value, int byteValue, const std::string& text);
    void SendGameServerMsg(const std::string& text);
    void SendGameServerGeneralPack(const char* data, int length);
    void SendToSubjectMapInit(int value);
    void GameServer_AddGameWorldDrop(int value1, int value2, int value3);
    void SendHeartBeat();

    // The scripts' count of the bytes sent per traffic type (1, 2, or 3 for all); another type is
    // logged and counts nothing.
    void BeginPyNetTrafficMonitor(int type);
    uint32_t EndPyNetTrafficMonitor(int type);

private:
    tagGameWorldKingInfo* FindOrAddKing(uint32_t country);
    void ClearGameWorlds();

    // First made, last gone: the players' slots let go of their items before the pool deletes them.
    ItemFactory m_ItemFactory;
    PlayerManager m_PlayerManager;
    AllFbNPCManager m_AllFbNPCManager;
    std::unique_ptr<IWorldLogic> m_Logic;
    std::unique_ptr<CPySysGameData> m_PySysGameData;
    AIndexList<tagGameWorldKingInfo> m_Kings{true};
    uint32_t m_SyncMapServerStateTick = 0;
    int m_ServerVersion = 0;
    int m_RealMapID = 0;
    int m_DataMapID = 0;
    bool m_FirstPlayerLogin = false;
    std::string m_ServerName;
    std::atomic<int> m_ServerState{0};
    std::string m_MapDisplayName;
    std::atomic<bool> m_CloseFlag{false};
    bool m_DataRequester = false;
    AAutoQueue<GameWorld> m_GameWorlds;
    AIndexListPro<tagDBGameWorldDropKey, tagDBGameWorldDropKey> m_ForbiddenDrops{true};
    uint32_t m_Tick = 0;
    bool m_InitOK = false;
    std::unique_ptr<MapServerData> m_MapServerData;
    int m_CurGameWorldIndex = -1;
    std::string m_GameServerEventTime;
    int m_KeepMapCopyCount = 0;
    CConfigEx m_Config;
    MemConfig m_PackConfig;
    std::string m_CurrentCMD;
    int m_ExpRate = 10000;
    AIndexList<tagActiveEvent> m_ActiveEvents{true};
    bool m_NeedSavePlayer = false;
    std::atomic<bool> m_NeedBackup{false};
    GameWorldDict m_GameWorldDict{true};
    AIndexList<tagPlayerByCountryCount> m_PlayersByCountry{true};
    bool m_ReloadQuestsQueued = false;
    double m_PerformanceFrequency = 0;
    AList<BMChangeMapAsk> m_BMChangeMapAsks{true, 10};
    DBMissionPubManager m_DBMissionPubManager;
    DBMapServerInfoManager m_DBMapServerInfoManager;
};

// The current world manager; raises "curGameWorldManager NULL!" when none is set.
GameWorldManager* GetGameWorldManager();
