#pragma once
#include "GameLogic/GameWorld/Manager/IWorldLogic.h"
#include "GameLogic/Logic/StaleLogins.h"
#include "ShareDefine/Counters.h"
#include "ShareDefine/TickManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameControlerManager;
class GameWorld;
class GameWorldManager;
class IGameLogicLibraries;
class IManagerStatusSources;
class BackupJournal;
struct tagDBPlayer;
struct tagMapServerPlayerLogin;
namespace MMORPG {
class MMORPGPacket;
}

// The script counts a copy's frame passes on, after load shedding.
struct FrameCounts {
    int32_t Players = 0;
    int32_t NPCs = 0;
    int32_t Items = 0;
};

// With that many envelopes held by the network library, the NPC background scripts and then the
// player-state scripts are skipped for the frame.
FrameCounts ShedFrameCounts(FrameCounts counts, int heldPackets, int npcLimit, int playerStateLimit);

// The game loop's step, run by the console's idle pump: moves packets between the network library
// and the players and, every frame period, runs one frame of the whole server.
class CGameLogic final : public IWorldLogic {
public:
    CGameLogic();
    ~CGameLogic() override;
    CGameLogic(const CGameLogic&) = delete;
    CGameLogic& operator=(const CGameLogic&) = delete;

    // 0 when a frame ran, non-zero when none was due.
    int Process(int value);

    void InitGameControlers(const std::string& backupPath);
    const std::string& GetRealTimeBackupPath() const { return m_BackupPath; }
    // One GameControler per copy at Start; Stop releases them with the world.
    void CreateGameWorldControlers(int copyCount) override;
    int GetGameWorldControlerCount() const;
    void StopGameControlers();
    // The backup controller's handler, run when the last player left.
    void RunRealTimeBackup() override;
    // Another player left while some stay: the backup's older entry must not come back.
    void OnPlayerLeft(int playerID) override;
    // Before a player's data leaves this server, and when it did not leave after all (the backup's
    // departed list).
    void OnPlayerLeaving(int playerID, const char* save = nullptr, size_t length = 0);
    void OnPlayerStays(int playerID);
    // The link took the frame of a leaving player's data (DataSaveControler::OnPlayerDataTaken).
    void OnPlayerDataTaken(int playerID, uint64_t end);
    // A player that can neither stay nor send its save: its data is kept for the next start.
    void KeepPlayerData(int playerID);
    // Once the GameServer link has closed at a Stop or close (DataSaveControler::SettleUnwritten).
    void SettleUnwritten();
    // DataSaveControler::KeepTogether and FlushJournal.
    void KeepTogether(int playerID, int otherID);
    // DataSaveControler::HoldFrame, OnFrameSent and RecordAtFrameEnd.
    uint64_t HoldFrame(int playerID, uint8_t kind, const char* data, size_t length);
    void OnFrameSent(uint64_t frame, uint64_t end);
    void RecordAtFrameEnd(int playerID);
    void FlushJournal();
    // The data kept for the next start; null without the backup controller.
    const BackupJournal* GetUnwritten() const;
    // A session left with a save that differs from the data it logged in with: a later login that
    // carries that data is older than the save.
    void OnLoginDataOutdated(int playerID, StaleLogins::Digest loggedInWith);
    void OnMapServerPrepared() override;
    void OnGameServerLinkLost() override;
    // The same backup with every step logged, for a login when "chkSaveOnLogin" is set.
    void RealTimeBackupVerbose();
    GameControlerManager* GetGameControlerManager() { return m_Controlers.get(); }

    void SetWindowHandle(const void* handle) { m_Window = handle; }
    const void* GetWindowHandle() const { return m_Window; }
    void SetFPS(int fps);
    uint32_t GetFramePeriod() const { return m_FramePeriod; }
    int GetFPS() { return m_FPSCounter.GetFPS(); }
    void SetGameWorldProcessTick(uint32_t ms) { m_Ticks.SetTick(WorldSecondTick, ms); }
    void SetIdleProcessInterval(uint32_t ms) { m_IdlePeriod = ms; }
    void SetNoNPCPackCount(int count) { m_NoNPCPackCount = count; }
    void SetNoPlayerStatePackCount(int count) { m_NoPlayerStatePackCount = count; }
    void SetLineID(int id);
    int GetLineID() const override { return m_LineID; }
    void SetPyDataReceived(bool value) { m_PyDataReceived = value; }
    bool GetPyDataReceived() const { return m_PyDataReceived; }
    bool IsStarted() const { return m_Started != 0; }
    bool IsFirstFrame() const { return m_FirstFrame != 0; }
    uint32_t GetLastStatusTick() const { return m_LastStatusTick; }
    void SetLastStatusTick(uint32_t tick) { m_LastStatusTick = tick; }

    // Start-up completes once the shared data is loaded; also run after a system-data packet.
    void CheckServerStarted();
    void DispatchRecvPackets();
    void DrainForwardQueue();

    // The program's libraries unless a test sets its own.
    void SetLibraries(IGameLogicLibraries* libraries);
    IGameLogicLibraries* GetLibraries() const { return m_Libraries; }
    // One envelope of the system-packet queue: logins, server packets for a player, and the system
    // packets by their type byte.
    void ProcessSpecialPacket(MMORPG::MMORPGPacket& packet);
    // Tests may watch the system queue instead of handling it.
    std::function<void(MMORPG::MMORPGPacket& packet)> OnSpecialPacket;
    // The status block's writer, bound by its own area.
    std::function<void(uint32_t now)> OnUpdateManagerStatus;

    // The status block for the map manager (ManagerStatus.cpp): written at most once a second; the
    // manager's requests are served by the backup controller every frame.
    void SetStatusSources(IManagerStatusSources* sources) { m_StatusSources = sources; }
    IManagerStatusSources* GetStatusSources() const { return m_StatusSources; }
    void UpdateManagerStatus(uint32_t now);

private:
    enum { WorldSecondTick = 0, IdleCopyTick = 1 };
    void ProcessServerPacket();
    void ProcessWorldFrame(int value, GameWorld* world, bool second, uint32_t now);
    void OnMapServerStartOK();
    // Logins and arrivals (LoginPackets.cpp).
    void OnPlayerLogin(MMORPG::MMORPGPacket& packet);
    void OnPlayerInitCRCError(MMORPG::MMORPGPacket& packet, uint32_t index, const char* data, int length);
    void RefuseLogin(uint32_t sessionID, uint32_t index, uint8_t reason);
    void SendPlayerBack(MMORPG::MMORPGPacket& packet, const tagMapServerPlayerLogin& login, tagDBPlayer& saved,
                        const char* body, int bodyLength);
    void OnPlayerRemap(MMORPG::MMORPGPacket& packet);
    void OnPlayerServerPacket(MMORPG::MMORPGPacket& packet);
    void OnMapRegisterAnswer(MMORPG::MMORPGPacket& packet);
    void OnSystemGameData(const char* data, int length);
    void OnPythonGameData(const char* data, int length);
    void OnReloadGameData(const char* data, int length);
    void ForwardToPlayer(MMORPG::MMORPGPacket& packet);

    std::unique_ptr<GameControlerManager> m_Controlers;
    const void* m_Window = nullptr;
    CFPSCounter m_FPSCounter;
    std::string m_BackupPath;
    int32_t m_FirstFrame = 0;
    int32_t m_Started = 0;
    int32_t m_NoNPCPackCount = 500000;
    int32_t m_NoPlayerStatePackCount = 1000000;
    bool m_PyDataReceived = false;
    uint32_t m_LastFrameTick = 0;
    uint32_t m_FramePeriod = 1000 / 30;
    uint32_t m_IdlePeriod = 1000;
    TickManager m_Ticks;
    // One idle-copy tick per copy, so every idle copy gets its turn.
    std::vector<TickObj> m_IdleCopyTicks;
    uint32_t m_LastStatusTick = 0;
    int32_t m_LineID = -1;
    IGameLogicLibraries* m_Libraries;
    IManagerStatusSources* m_StatusSources = nullptr;
    StaleLogins m_StaleLogins;
};

// The game loop of a world manager: made and installed on the manager at the first ask.
CGameLogic* GetGameLogic(GameWorldManager* manager);
inline CGameLogic* GetGameLogic(const std::unique_ptr<GameWorldManager>& manager) { return GetGameLogic(manager.get()); }
