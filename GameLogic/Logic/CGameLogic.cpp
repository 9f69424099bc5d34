/*
 * Runs the map server's game loop step. Every call moves packets first: relayed envelopes are sent
 * on, received client packets go to their players, and the backup journal is flushed. Once the
 * frame period has passed, the call also runs one frame: system packets, the start-up check, the
 * server controllers and timers, then each world copy in turn, with the manager's current copy
 * index set for each. Start-up completes when CheckServerStarted sets m_Started and m_FirstFrame;
 * that frame's copies run Init, and the flag is cleared after the loop. The backup and login hooks
 * forward to their controllers and do nothing when those do not exist.
 */
#include "GameLogic/Logic/CGameLogic.h"

#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/World/SendBurst.h"
#include "GameLogic/Logic/GameControlerManager.h"
#include "GameLogic/Logic/GameLogicLibraries.h"
#include "GameLogic/Logic/ServerControlers.h"
#include "Platform/Clock.h"
#include "Platform/Interfaces/INetCore.h"
#include "ShareDefine/Binding/Profile.h"
#include "Platform/Interfaces/Envelope/MMORPGPacket.h"
#include "Platform/ServerLog.h"

namespace {
// Type byte of an envelope from a client: an envelope of any other type for a player index with no
// player goes back to the network proxy instead of being freed.
constexpr uint8_t kClientPacket = 1;
// Default world-second interval in ms: a copy that is neither first-open nor idle runs its Process
// once per this.
constexpr uint32_t kWorldSecond = 1000;
// Interval given to every idle copy's own tick when that tick is made.
constexpr uint32_t kIdleCopyInterval = 2000;
// The step's profile sections; made once, as a bracket compares its label every frame.
const std::string kServerPacketSection = "ProcessServerPacket";
const std::string kServerControlersSection = "GameLogicThread::Process";
const std::string kPlayerPacketsSection = "GameLogicThread::ProcessPacket";
const std::string kGameWorldSection = "GameLogicThread::ProcessGameWorld";
const std::string kScriptFrameSection = "GameLogicThread::ProcessWorldPythonLogic";
} // namespace

// Limits compare with >=, and the item count is never shed. Example with the default limits 500000
// and 1000000: 600000 held packets zero only the NPC count; 1000000 zero both.
FrameCounts ShedFrameCounts(FrameCounts counts, int heldPackets, int npcLimit, int playerStateLimit) {
    if (heldPackets >= npcLimit)
        counts.NPCs = 0;
    if (heldPackets >= playerStateLimit)
        counts.Players = 0;
    return counts;
}

CGameLogic::CGameLogic()
    : m_Controlers(std::make_unique<GameControlerManager>()), m_Libraries(&RealGameLogicLibraries()) {
    m_Ticks.SetTick(WorldSecondTick, kWorldSecond);
    m_Ticks.SetTick(IdleCopyTick, kIdleCopyInterval);
    // Tests may put their own writer in place.
    OnUpdateManagerStatus = [this](uint32_t now) { UpdateManagerStatus(now); };
}

CGameLogic::~CGameLogic() = default;

void CGameLogic::SetLibraries(IGameLogicLibraries* libraries) {
    // A null argument restores the program's libraries, so m_Libraries is never null.
    m_Libraries = libraries != nullptr ? libraries : &RealGameLogicLibraries();
}

void CGameLogic::InitGameControlers(const std::string& backupPath) {
    m_Controlers->CreateServerControlers();
    m_Controlers->BindDispatchers();
    m_BackupPath = backupPath;
}

void CGameLogic::CreateGameWorldControlers(int copyCount) {
    m_Controlers->CreateGameWorldControlers(copyCount);
    // Idle-copy ticks are rebuilt lazily per copy index in ProcessWorldFrame, so a new set of
    // copies starts with fresh ticks.
    m_IdleCopyTicks.clear();
}

int CGameLogic::GetGameWorldControlerCount() const {
    return m_Controlers->GetGameControlerCount();
}

// The game data goes and the scripts' ready flag is lowered: the next Start completes start-up
// again, so the game data is initialised and the new copies run their first frame, in which the
// scripts declare the server ready for logins.
void CGameLogic::StopGameControlers() {
    // The game data is released from inside the manager's stop, through this callback.
    m_Controlers->StopGameControlers([this] { m_Libraries->ReleaseGameData(); });
    m_IdleCopyTicks.clear();
    m_Started = 0;
    m_FirstFrame = 0;
}

// Each of these hooks forwards to the data-save controller and does nothing when there is none.
void CGameLogic::RunRealTimeBackup() {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnRealTimeBackupTick();
}

void CGameLogic::OnPlayerLeft(int playerID) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnPlayerLeft(playerID);
}

void CGameLogic::OnPlayerLeaving(int playerID, const char* save, size_t length) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnPlayerLeaving(playerID, save, length);
}

void CGameLogic::OnPlayerStays(int playerID) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnPlayerStays(playerID);
}

void CGameLogic::OnPlayerDataTaken(int playerID, uint64_t end) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnPlayerDataTaken(playerID, end);
}

void CGameLogic::KeepPlayerData(int playerID) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->KeepPlayerData(playerID);
}

void CGameLogic::SettleUnwritten() {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->SettleUnwritten();
}

void CGameLogic::KeepTogether(int playerID, int otherID) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->KeepTogether(playerID, otherID);
}

uint64_t CGameLogic::HoldFrame(int playerID, uint8_t kind, const char* data, size_t length) {
    DataSaveControler* controler = m_Controlers->GetDataSaveControler();
    // 0 when there is no data-save controller.
    return controler != nullptr ? controler->HoldFrame(playerID, kind, data, length) : 0;
}

void CGameLogic::OnFrameSent(uint64_t frame, uint64_t end) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->OnFrameSent(frame, end);
}

void CGameLogic::RecordAtFrameEnd(int playerID) {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->RecordAtFrameEnd(playerID);
}

void CGameLogic::FlushJournal() {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->FlushJournal();
}

const BackupJournal* CGameLogic::GetUnwritten() const {
    DataSaveControler* controler = m_Controlers->GetDataSaveControler();
    return controler != nullptr ? &controler->GetUnwritten() : nullptr;
}

void CGameLogic::OnLoginDataOutdated(int playerID, StaleLogins::Digest loggedInWith) {
    // Remembered with the clock reading of the moment it is reported.
    m_StaleLogins.Remember(playerID, loggedInWith, timeGetTime());
}

void CGameLogic::OnMapServerPrepared() {
    if (MapServerLoginControler* login = m_Controlers->GetMapServerLoginControler())
        login->SetMapServerPrepared();
}

void CGameLogic::OnGameServerLinkLost() {
    if (MapServerLoginControler* login = m_Controlers->GetMapServerLoginControler())
        login->OnLinkLost();
}

CGameLogic* GetGameLogic(GameWorldManager* manager) {
    // Only this installs a loop on a manager, so the installed one is a CGameLogic.
    if (manager->GetWorldLogic() == nullptr)
        manager->SetWorldLogic(std::make_unique<CGameLogic>());
    return static_cast<CGameLogic*>(manager->GetWorldLogic());
}

void CGameLogic::RealTimeBackupVerbose() {
    if (DataSaveControler* controler = m_Controlers->GetDataSaveControler())
        controler->RealTimeBackupVerbose();
}

void CGameLogic::SetFPS(int fps) {
    // Integer division: 30 fps gives 33 ms and 60 gives 16. Above 1000 fps the period is 0, so a
    // frame runs whenever the clock has moved on. A non-positive fps is ignored.
    if (fps > 0)
        m_FramePeriod = 1000u / static_cast<uint32_t>(fps);
}

void CGameLogic::SetLineID(int id) {
    LogNotice("Set LineID = %d", id);
    m_LineID = id;
}

int CGameLogic::Process(int value) {
    const uint32_t now = timeGetTime();
    // Before the first login, and within the idle period since the last frame, the step returns
    // half that period (500 for the default 1000) and moves no packets.
    GameWorldManager* manager = GetGameWorldManager();
    // Until somebody plays, the server wakes once per idle period.
    if (!manager->GetFirstPlayerLogin() && now - m_LastFrameTick <= m_IdlePeriod)
        return static_cast<int>(m_IdlePeriod >> 1);
    // Relay, receive and flush run on every call that gets past the idle check, frame or not.
    DrainForwardQueue();
    DispatchRecvPackets();
    // Records made between frames (a control message's kick, say) hold the link no longer than this.
    FlushJournal();
    // Unsigned subtraction gives the elapsed time even when the millisecond clock wraps; a call
    // between frames returns 1.
    if (now - m_LastFrameTick <= m_FramePeriod)
        return 1;
    // Everything the frame sends leaves through the library's batch send, in the order it was sent,
    // when the frame ends (or in pieces while it runs, when it sends much).
    SendBurst frameSends;
    // An empty writer is skipped.
    if (OnUpdateManagerStatus)
        OnUpdateManagerStatus(now);
    manager->SetTick(now);
    m_FPSCounter.Tick();
    // The frame's start, not its end, is what the next period is measured from.
    m_LastFrameTick = now;

    {
        ProfileSection section(kServerPacketSection);
        ProcessServerPacket();
    }
    // Checked after the system packets, so a system-data packet of this frame can complete
    // start-up before this frame's copies run.
    CheckServerStarted();
    {
        ProfileSection section(kServerControlersSection);
        m_Controlers->ProcessServerControlers(value, now);
    }
    m_Libraries->ProcessTimers(now);
    // Asked once per frame, so every copy sees the same answer.
    const bool second = m_Ticks.GetTick(WorldSecondTick)->IsDue(now);
    // The count is read again on each pass.
    for (int i = 0; i < manager->GetGameWorldCount(); ++i) {
        manager->SetCurGameWorldIndex(i);
        ProcessWorldFrame(value, manager->GetCurrentGameWorld(), second, now);
    }
    // Cleared only after every copy has had its Init on the start-up frame.
    m_FirstFrame = 0;
    // -1: no copy is current between frames.
    manager->SetCurGameWorldIndex(-1);
    // The frame's records go to disk in one write before any of its frames may leave.
    FlushJournal();
    // frameSends is destroyed on return, after the flush above, so the frame's records are on disk
    // before its sends leave.
    return 0;
}

void CGameLogic::ProcessWorldFrame(int value, GameWorld* world, bool second, uint32_t now) {
    if (world == nullptr)
        return;
    GameWorldManager* manager = GetGameWorldManager();
    const int index = manager->GetCurGameWorldIndex();
    // A first-open copy runs every frame. Once start-up is past, a copy whose open state is 0 runs
    // on its own idle tick. Any other copy runs only on the world-second.
    if (manager->GetInitOK() && world->GetFBFirstOpen() != 0) {
        world->Process(now);
    } else if (manager->GetInitOK() && world->GetOpenState() == 0 && m_FirstFrame == 0) {
        // Grows to cover the index, each new tick taking the current idle interval; for example,
        // index 3 with an empty vector adds four ticks.
        while (static_cast<int>(m_IdleCopyTicks.size()) <= index) {
            m_IdleCopyTicks.emplace_back();
            m_IdleCopyTicks.back().SetInterval(m_Ticks.GetTick(IdleCopyTick)->GetInterval());
        }
        // An idle copy whose tick is not due skips the whole frame: its packets, controllers and
        // scripts too.
        if (!m_IdleCopyTicks[static_cast<size_t>(index)].IsDue(now))
            return;
        world->Process(now);
    } else if (second) {
        world->Process(now);
    }
    // On the start-up frame the idle branch is excluded, so Init follows a Process run by the
    // first-open or world-second branch, or none.
    if (m_FirstFrame != 0)
        world->Init(now);
    {
        ProfileSection section(kPlayerPacketsSection);
        // Player packets and the copy controllers run for the copy the manager has current.
        m_Controlers->ProcessPlayerPackets(now);
    }
    {
        ProfileSection section(kGameWorldSection);
        m_Controlers->ProcessGameWorld(value, now);
    }

    FrameCounts counts;
    counts.Players = world->GetMapCopyPlayerManager()->GetActivePlayerCount();
    counts.NPCs = world->GetNPCManager()->GetActiveNPCCount();
    counts.Items = world->GetMapItemManager()->GetMapItemCount();
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    // Without a network proxy nothing counts as held and nothing is shed.
    const int held = proxy != nullptr ? proxy->GetPacketCount() : 0;
    counts = ShedFrameCounts(counts, held, m_NoNPCPackCount, m_NoPlayerStatePackCount);
    ProfileSection section(kScriptFrameSection);
    m_Libraries->RunScriptFrames(value, counts.Players, counts.NPCs, counts.Items);
}

void CGameLogic::DispatchRecvPackets() {
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    if (proxy == nullptr)
        return;
    PlayerManager* players = GetGameWorldManager()->GetPlayerManager();
    while (MMORPG::MMORPGPacket* packet = proxy->PopRecvPacket()) {
        Player* player = players->GetPlayerByIndex(packet->PlayerIndex());
        // Only a non-client envelope is returned when no player has its index; a client envelope
        // for a missing player, and any envelope for an empty slot, is freed.
        if (packet->Type() != kClientPacket && player == nullptr) {
            proxy->ReturnPacket(packet);
            continue;
        }
        if (player == nullptr || player->IsEmpty()) {
            proxy->FreePacket(packet);
            continue;
        }
        // Handed over through the libraries; the envelope is not freed here.
        m_Libraries->PushPlayerPacket(player, packet);
    }
}

void CGameLogic::DrainForwardQueue() {
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    if (proxy == nullptr)
        return;
    MMORPG::MMORPGPacket_Stack packet;
    // Ends on an empty queue or on the first pop that fails.
    while (proxy->HasRelayPacket() != 0) {
        if (!proxy->PopRelayPacket(&packet))
            break;
        // Each relayed envelope is sent with its second route passed first and its first route
        // second, with its own session, player index, type and body.
        proxy->SendPacket(packet.GetRouteB(), packet.GetRouteA(), packet.SessionID(), packet.PlayerIndex(),
                          packet.Type(), packet.Data(), packet.Length());
    }
}

void CGameLogic::ProcessServerPacket() {
    IMapServerNetProxy* proxy = m_Libraries->GetNetProxy();
    if (proxy == nullptr)
        return;
    MMORPG::MMORPGPacket_Stack packet;
    while (proxy->HasSystemPacket()) {
        if (!proxy->PopSystemPacket(&packet))
            break;
        // A set OnSpecialPacket replaces the handling entirely.
        if (OnSpecialPacket)
            OnSpecialPacket(packet);
        else
            ProcessSpecialPacket(packet);
    }
}

void CGameLogic::CheckServerStarted() {
    // Runs its work at most once per start: m_Started stays set until StopGameControlers.
    if (m_Started != 0 || !m_Libraries->IsSharedDataLoaded())
        return;
    m_Libraries->InitGameData();
    // The script data is initialised locally only when a system packet has not already delivered
    // it.
    if (!m_PyDataReceived)
        m_Libraries->InitPyData();
    OnMapServerStartOK();
}

void CGameLogic::OnMapServerStartOK() {
    // Both flags are set before this frame's copy loop, so those copies run Init in the same
    // frame.
    m_Started = 1;
    GetGameWorldManager()->OnMapServerStartOK();
    m_FirstFrame = 1;
    m_Libraries->StartGameData();
    LogNotice("MAP SERVER START OK!");
}
