#pragma once
#include <cstdint>

class IMapServerNetProxy;
class Player;
namespace MMORPG {
class MMORPGPacket;
}

// What the frame step asks of the sibling libraries, the scripts and the player core. The program
// uses the real libraries; tests put their own in place.
class IGameLogicLibraries {
public:
    virtual ~IGameLogicLibraries() = default;
    // The GameServer link's queues; null while the network library has no GameServer process.
    virtual IMapServerNetProxy* GetNetProxy() = 0;
    virtual void ProcessTimers(uint32_t now) = 0;
    // Both the table state and the Python-data state of the shared-data library read "loaded".
    virtual bool IsSharedDataLoaded() = 0;
    virtual void InitGameData() = 0;
    virtual void StartGameData() = 0;
    virtual void ReleaseGameData() = 0;
    virtual void InitPyData() = 0;
    // Python system data that arrived by packet.
    virtual void AddPyData(const char* data, int length) = 0;
    // The script frame of the client loader, then of the server loader.
    virtual void RunScriptFrames(int32_t value, int32_t playerCount, int32_t npcCount, int32_t itemCount) = 0;
    // Hands a received envelope over to the player's packet queue.
    virtual void PushPlayerPacket(Player* player, MMORPG::MMORPGPacket* packet) = 0;
};

// The sibling libraries bound by the program.
IGameLogicLibraries& RealGameLogicLibraries();
