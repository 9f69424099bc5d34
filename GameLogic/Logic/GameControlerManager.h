#pragma once
#include "GameLogic/ClientDispatch/ServerPacketParse.h"
#include "ShareDefine/AList.h"
#include "ShareDefine/Records/ServerPacketParse.h"

#include <cstdint>
#include <functional>
#include <memory>

class ClientPacketGuard;
class DataSaveControler;
class Player;
namespace MMORPG {
class MMORPGPacket;
}
class GameControler;
class IGameControler;
class LoginControler;
class MapServerLoginControler;

// Owns every controller of the process: the three server controllers, then the three of each copy
// in copy order (NPC, player, ground item); the client packet dispatcher of the process.
class GameControlerManager {
public:
    GameControlerManager();
    ~GameControlerManager();
    GameControlerManager(const GameControlerManager&) = delete;
    GameControlerManager& operator=(const GameControlerManager&) = delete;

    void CreateServerControlers();
    // Binds both dispatchers' read-error closures, the server parser's native handlers and its script
    // queue, and the login controller's closures; once, at start-up.
    void BindDispatchers();
    // One GameControler per copy; the previous run's copy controllers are deleted first.
    void CreateGameWorldControlers(int copyCount);
    void ProcessServerControlers(int value, uint32_t tick);
    // The controllers of the copy at the world manager's current copy index.
    void ProcessGameWorld(int value, uint32_t tick);
    // The current copy's player packet pump: every packet each player has queued, in one frame.
    void ProcessPlayerPackets(uint32_t tick);
    // A packet on the player's link of any kind but client (1), server (6) and merge (14): the logout
    // notice (kind 3), the GameServer's notices and the DataServer's answers by their type byte.
    void OnRecvSpecialPacket(Player* player, MMORPG::MMORPGPacket& packet);
    // The merge server's two results, turned into the GameServer's records and parsed as those.
    void OnRecvMergeLogicPack(Player& player, MMORPG::MMORPGPacket& packet, uint32_t tick);
    // Every controller's Stop, then the world and the game data are released.
    void StopGameControlers(const std::function<void()>& releaseGameData);

    void AddControler(IGameControler* controler) { m_Controlers.Add(controler); }
    int GetControlerCount() const { return m_Controlers.Count(); }
    IGameControler* GetControlerAt(int position) const { return m_Controlers.GetAt(position); }
    int GetGameControlerCount() const { return m_GameControlers.Count(); }
    GameControler* GetGameControler(int worldIndex) const { return m_GameControlers.GetAt(worldIndex); }

    MapServerLoginControler* GetMapServerLoginControler() const { return m_MapServerLoginControler; }
    LoginControler* GetLoginControler() const { return m_LoginControler; }
    DataSaveControler* GetDataSaveControler() const { return m_DataSaveControler; }
    ServerPacketParse* GetServerPacketParse() { return &m_ServerPacketParse; }
    ServerToServerPacketParse* GetServerToServerPacketParse() { return &m_ServerToServerPacketParse; }

    // Tests watch the pump's place in the frame with this.
    std::function<void(uint32_t tick)> OnProcessPlayerPackets;

private:
    void DispatchPlayerPacket(Player& player, MMORPG::MMORPGPacket& packet, uint32_t tick, ClientPacketGuard& guard);
    void DeleteCopyControlers();

    ServerPacketParse m_ServerPacketParse;
    ServerToServerPacketParse m_ServerToServerPacketParse;
    std::unique_ptr<IServerScriptPoster> m_ServerScriptPoster;
    AList<IGameControler> m_Controlers{true, 10};
    MapServerLoginControler* m_MapServerLoginControler = nullptr;
    LoginControler* m_LoginControler = nullptr;
    DataSaveControler* m_DataSaveControler = nullptr;
    AList<GameControler> m_GameControlers{true, 10};
};
