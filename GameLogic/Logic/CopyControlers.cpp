/*
 * Drives one world copy's players, NPCs and ground items once per frame. Each OnProcess works on
 * the manager's current copy and gates its work by ticks of its own TickManager. Sight refreshes
 * of players and normal NPCs go through SpreadPass: started when their tick is due, then stepped a
 * slice per frame. The time player sight passes take is summed into the map's "PlayerSightRefresh"
 * record in whole milliseconds. Background scripts run only when the copy has active players,
 * active NPCs, boss kinds or items.
 */
#include "GameLogic/Logic/CopyControlers.h"

#include "GameLogic/GameWorld/Manager/DBMapServerInfo.h"
#include "GameLogic/GameWorld/Manager/GameWorld.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"
#include "Platform/Clock.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "ShareDefine/Binding/Profile.h"
#include "Platform/ServerLog.h"

#include <algorithm>

PlayerControler::PlayerControler() {
    SetName("PlayerControler");
    TickManager* ticks = GetTickManager();
    ticks->SetTick(StateTick, 200);
    ticks->SetTick(AllPlayerTick, 500);
    ticks->SetTick(Reserved, 1000);
    ticks->SetTick(WalkTick, 75);
    ticks->SetTick(SightTick, 500);
}

// Looked up again on every call by the real map id; null when the map has no such record.
DBMapServerInfo* PlayerControler::SightTiming() {
    GameWorldManager* manager = GetGameWorldManager();
    return manager->GetDBMapServerInfoManager()->GetDBMapServerInfo(manager->GetRealMapID(),
                                                                    "PlayerSightRefresh");
}

// A pass over a few players takes well under a millisecond: the record takes whole milliseconds and
// the rest waits for the next pass, so the sum never loses what the passes took.
void PlayerControler::AddSightTime(DBMapServerInfo& timing, int64_t start) {
    // Without a usable counter frequency nothing is added, not even to the remainder.
    const int64_t perSecond = QueryPerformanceFrequency();
    if (perSecond <= 0)
        return;
    m_SightTimeRemainder += QueryPerformanceCounter() - start;
    // Example: at 10,000,000 counts a second perMs is 10000. A 3000-count pass adds nothing; after
    // four such passes the remainder is 12000, so 1 ms is added and 2000 carried.
    const int64_t perMs = std::max<int64_t>(1, perSecond / 1000);
    const int64_t ms = m_SightTimeRemainder / perMs;
    if (ms <= 0)
        return;
    m_SightTimeRemainder -= ms * perMs;
    // Added as unsigned and cast back, so the sum wraps past the int range instead of overflowing
    // a signed add.
    timing.SetValue(static_cast<int>(static_cast<uint32_t>(timing.GetValue()) + static_cast<uint32_t>(ms)));
}

void PlayerControler::OnProcess(uint32_t tick) {
    GameWorld* world = GetGameWorld();
    if (world == nullptr) {
        LogError("PlayerControler::OnProcess curGameWorld == NULL");
        return;
    }
    static const std::string kAllPlayerSection = "PlayerControler::ProcessAllPlayer";
    static const std::string kRefreshPassSection = "PlayerControler::ProcessRefreshView";
    static const std::string kRefreshSection = "PlayerControler::RefreshView";
    static const std::string kStateSection = "PlayerControler::ProcessPlayerState";
    static const std::string kStateScriptSection = "PlayerControler::RunPlayerStateScript";
    MapCopyPlayerManager* players = world->GetMapCopyPlayerManager();
    // The sight tick is asked only inside the all-player pass, so sight refreshes follow the slower
    // of the two. A player that arrived by change of map has its arrival initialised there first.
    // A large copy's pass is spread over the frames of the sight interval.
    auto refresh = [&](int begin, int end) {
        // Clamped to the present count: the copy may hold fewer players than when the pass was
        // started.
        end = std::min(end, players->GetPlayerCount());
        for (int i = begin; i < end; ++i) {
            Player* player = players->GetPlayerByIndex(i);
            if (player == nullptr || player->IsEmpty())
                continue;
            if (player->GetChangeMapInitPending())
                player->ChangeMapInit();
            if (player->GetMapLoadOK() != 0) {
                ProfileSection refresh(kRefreshSection);
                player->RefreshView();
            }
        }
    };
    bool started = false;
    if (IsTickDue(AllPlayerTick, tick)) {
        ProfileSection all(kAllPlayerSection);
        DBMapServerInfo* timing = SightTiming();
        // Without the timing record the whole OnProcess returns here, skipping the state tick as
        // well.
        if (timing == nullptr) {
            LogError("PlayerControler::OnProcess curDBMapServerInfo == NULL");
            return;
        }
        const int64_t start = QueryPerformanceCounter();
        // Asked with the clock's own reading, not the tick passed in.
        if (IsTickDue(SightTick, timeGetTime())) {
            ProfileSection pass(kRefreshPassSection);
            m_SightPass.Start(players->GetPlayerCount(), GetTickManager()->GetTick(SightTick)->GetInterval(),
                              refresh);
            // The first slice runs in the frame that starts the pass.
            m_SightPass.Step(refresh);
            started = true;
        }
        AddSightTime(*timing, start);
    }
    // On the other frames a running pass takes its next slice; its time is added only when the
    // record exists.
    if (!started && m_SightPass.IsRunning()) {
        ProfileSection pass(kRefreshPassSection);
        const int64_t start = QueryPerformanceCounter();
        m_SightPass.Step(refresh);
        if (DBMapServerInfo* timing = SightTiming())
            AddSightTime(*timing, start);
    }
    if (!IsTickDue(StateTick, tick))
        return;
    ProfileSection state(kStateSection);
    // The due list is rebuilt from scratch on each state tick.
    players->ClearDuePlayers();
    // A player that asked for no processing is let through once per idle interval.
    const uint32_t idle = static_cast<uint32_t>(GetGameWorldManager()->GetPlayerManager()->GetIdlePlayerTick());
    for (int i = 0; i < players->GetPlayerCount(); ++i) {
        Player* player = players->GetPlayerByIndex(i);
        if (player != nullptr && player->IsProcessDue(tick, idle))
            players->AddDuePlayer(player);
    }
    // The script runs only when the copy has an active player.
    if (players->GetActivePlayerCount() > 0) {
        ProfileSection script(kStateScriptSection);
        GetClientScriptLoader()->RunPlayerBackgroundScript(GetName(), static_cast<int32_t>(tick));
    }
}

NPCControler::NPCControler() {
    SetName("NPCControler");
    TickManager* ticks = GetTickManager();
    ticks->SetTick(BackgroundTick, 1000);
    ticks->SetTick(BossScriptTick, 500);
    ticks->SetTick(NormalSightTick, 500);
    ticks->SetTick(BossSightTick, 200);
    ticks->SetTick(NormalWalkTick, 300);
    ticks->SetTick(BossWalkTick, 75);
    ticks->SetTick(RefreshPointTick, 3000);
}

// Movement and sight of normal NPCs run on their own ticks, bosses, summons, trucks and pets on
// faster ones.
void NPCControler::OnProcess(uint32_t tick) {
    static const std::string kSection = "NPCControler::OnProcess";
    ProfileSection section(kSection);
    GameWorld* world = GetGameWorld();
    if (world == nullptr) {
        LogError("NPCControler::OnProcess curGameWorld == NULL");
        return;
    }
    NPCManager* npcs = world->GetNPCManager();
    if (IsTickDue(NormalWalkTick, tick))
        npcs->MoveNormalNPCs(tick);
    if (IsTickDue(BossWalkTick, tick)) {
        npcs->MoveBosses(tick);
        npcs->MoveSummons(tick);
        npcs->MoveTrucks(tick);
        npcs->MovePets(tick);
    }
    // Spread over the frames of its interval when the copy holds many NPCs.
    auto refreshNormal = [npcs](int begin, int end) { npcs->RefreshNormalNPCSight(begin, end); };
    // A due tick starts the pass again over the present normal-NPC count; a slice is then taken on
    // every call.
    if (IsTickDue(NormalSightTick, tick))
        m_NormalSightPass.Start(npcs->GetNormalNPCCount(), GetTickManager()->GetTick(NormalSightTick)->GetInterval(),
                                refreshNormal);
    m_NormalSightPass.Step(refreshNormal);
    if (IsTickDue(BossSightTick, tick)) {
        npcs->RefreshBossSight();
        npcs->RefreshSummonSight();
        npcs->RefreshTruckSight();
        npcs->RefreshPetSight();
    }
    // Any boss, summon, truck or pet is enough for the boss-summon script.
    const bool anyBossKind = npcs->GetBossCount() > 0 || npcs->GetSummonNPCCount() > 0 ||
                             npcs->GetTruckCount() > 0 || npcs->HasPets();
    if (IsTickDue(BossScriptTick, tick) && anyBossKind)
        GetClientScriptLoader()->RunBossSummonScript("BossSummonNPCControler", static_cast<int32_t>(tick));
    if (IsTickDue(BackgroundTick, tick)) {
        // Filtered first, so the count below is this tick's active NPCs.
        npcs->FilterActiveNPCs(tick);
        if (npcs->GetActiveNPCCount() > 0)
            GetClientScriptLoader()->RunNPCBackgroundScript("NormalNPCControler", static_cast<int32_t>(tick));
    }
}

MapItemControler::MapItemControler() {
    SetName("MapItemControler");
    // Tick 0 starts at the 60000 ms default of m_Interval.
    GetTickManager()->SetTick(0, m_Interval);
}

// Both are needed: the stored value is what GetInterval reports, the tick is what times the
// script.
void MapItemControler::SetInterval(uint32_t ms) {
    m_Interval = ms;
    GetTickManager()->SetTick(0, ms);
}

void MapItemControler::OnProcess(uint32_t tick) {
    GameWorld* world = GetGameWorld();
    if (world == nullptr) {
        LogError("MapItemControler::OnProcess curGameWorld == NULL");
        return;
    }
    // The script runs only on a due tick while the copy holds a ground item.
    if (IsTickDue(0, tick) && world->GetMapItemManager()->GetMapItemCount() > 0)
        GetClientScriptLoader()->RunMapItemBackgroundScript(GetName(), static_cast<int32_t>(tick));
}
