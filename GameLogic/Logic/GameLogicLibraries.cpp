/*
 * Binds the frame step's library interface to the process-wide services: the network process, the
 * timer manager, the shared tables, the game data, the Python system data, both script loaders and
 * each player's packet queue. Each method forwards to its service and turns a missing service into
 * a null result, false or no action. RealGameLogicLibraries hands out one shared instance.
 */
#include "GameLogic/Logic/GameLogicLibraries.h"

#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/PySysGameData.h"
#include "ShareDefine/Binding/TickwellProxy.h"
#include "ShareDefine/NetBinding/ZoneNetCoreProxy.h"
#include "ShareDefine/NetBinding/ZoneSharedTablesProxy.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"

namespace {

// Both shared-table state checks compare against this value.
constexpr int kSharedDataLoaded = 2;

class RealLibraries final : public IGameLogicLibraries {
public:
    IMapServerNetProxy* GetNetProxy() override {
        IGameServerProcess* process = GetGameServerProcess();
        // Returns null when no GameServer process exists, without touching the proxy.
        return process == nullptr ? nullptr : process->GetNetProxy();
    }
    void ProcessTimers(uint32_t now) override { TickwellMgr_Process(now); }
    bool IsSharedDataLoaded() override {
        IZoneSharedTables* tables = GameData_GetZoneSharedTables();
        // The call short-circuits, so a missing table object reads as not loaded without calling
        // either state getter.
        return tables != nullptr && tables->GetSysTableInitState() == kSharedDataLoaded &&
               tables->GetPyShareDataInitState() == kSharedDataLoaded;
    }
    void InitGameData() override {
        if (IGameData* data = GameData_GetGameDataPtr())
            data->Init();
    }
    void StartGameData() override {
        if (IGameData* data = GameData_GetGameDataPtr())
            data->Start();
    }
    void ReleaseGameData() override {
        // The actor layer's reference is cleared before the game data it points to is released.
        SetActorGameData(nullptr);
        GameData_ReleaseGameDataPtr();
    }
    void InitPyData() override {
        if (CPySysGameData* data = GetGameWorldManager()->GetPySysGameData())
            data->Init();
    }
    void AddPyData(const char* data, int length) override {
        if (CPySysGameData* module = GetGameWorldManager()->GetPySysGameData())
            module->AddFromPack(std::span<const std::byte>(reinterpret_cast<const std::byte*>(data),
                                                           static_cast<size_t>(length < 0 ? 0 : length)));
    }
    void RunScriptFrames(int32_t value, int32_t playerCount, int32_t npcCount, int32_t itemCount) override {
        // The value is reinterpreted as unsigned, so -1 becomes 4294967295.
        const auto tick = static_cast<uint32_t>(value);
        GetClientScriptLoader()->ProcessFrame(tick, playerCount, npcCount, itemCount);
        GetServerScriptLoader()->ProcessFrame(tick, playerCount, npcCount, itemCount);
    }
    void PushPlayerPacket(Player* player, MMORPG::MMORPGPacket* packet) override {
        // The player must be non-null; there is no check here.
        player->PushPacket(packet);
    }
};

} // namespace

IGameLogicLibraries& RealGameLogicLibraries() {
    // A function-local static is built on first call, and C++ makes that initialization
    // thread-safe.
    static RealLibraries libraries;
    return libraries;
}
