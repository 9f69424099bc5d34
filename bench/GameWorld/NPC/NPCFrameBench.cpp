// Frames of a crowded copy (10,000 NPCs, 2,000 players on a 1024 x 1024 map): the NPCs move, the
// NPCs players see refresh their sight, the script filter picks the active NPCs and the players
// refresh their sight, each pass on its controller tick with the settings' default intervals. The
// frame period (33 ms) is the baseline: the median frame must take at most a third of it. The
// frame in which every pass falls due at once is measured apart.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "Platform/Interfaces/IGameData.h"
#include "ShareDefine/TickManager.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {
constexpr double kFramePeriodMs = 33.0;

// A copy whose NPCs are the NPC manager's own.
class FrameWorld final : public IWorldCopy {
public:
    FrameWorld() {
        m_Map.Init();
        NPCs.SetWorldCopy(this);
    }
    ~FrameWorld() override = default;
    CGameMap* GetGameMap() override { return &m_Map; }
    INPCObj* FindNPCByIndex(int index) override { return NPCs.GetNPCByIndex(index); }
    ISummonObj* FindSummonNPCByID(int) override { return nullptr; }
    ITruckObj* FindTruckByID(int) override { return nullptr; }
    IPetObj* FindPetByID(int) override { return nullptr; }
    IMapItemObj* FindMapItemByIndex(int) override { return nullptr; }
    Actor* FindActorByID(int type, int id) override { return type == 2 ? NPCs.FindNPCByID(id) : nullptr; }

    NPCManager NPCs;

private:
    CGameMap m_Map;
};

struct Crowd {
    static constexpr int kSide = 1024;
    KitEnv Env;
    KitMapData Data{kSide, kSide};
    std::unique_ptr<FrameWorld> World;
    std::vector<std::unique_ptr<KitPlayer>> Players;
    std::mt19937 Random{11};
    uint32_t Tick = 100000;

    Crowd(int npcs, int players) {
        UseFixtureGameData();
        if (GetActorGameData() == nullptr) {
            // A copied program without its libraries, or without the fixtures: say so, do not crash.
            std::fprintf(stderr, "bench_npc_frame: the fixture game data did not load (libZoneSharedTables.so beside "
                                 "the program, the repository's tests/data)\n");
            std::exit(1);
        }
        GetActorGameData()->SetMapID(1001);
        Env.Map = &Data;
        World = std::make_unique<FrameWorld>();
        std::uniform_int_distribution<int> pos(0, kSide - 1);
        for (int i = 0; i < npcs; ++i) {
            auto* npc = new GameNPC(World.get());
            npc->Init(5001, nullptr);
            World->NPCs.AddNPC(npc);
            npc->Reborn(pos(Random), pos(Random), false);
        }
        for (int i = 0; i < players; ++i) {
            auto player = std::make_unique<KitPlayer>(Env, i, 100000 + i);
            player->SetVisible(1);
            player->PlaceAt(World.get(), pos(Random), pos(Random));
            Players.push_back(std::move(player));
        }
        // Players see the NPCs around them, which then count as seen.
        for (auto& player : Players)
            player->RefreshView();
    }
    // The NPCs go first: they leave the sight of the players that watch them.
    ~Crowd() {
        World.reset();
        Players.clear();
    }

    // Scripts send a tenth of the NPCs somewhere near, and hurt some so they stay active.
    void Direct() {
        std::uniform_int_distribution<int> step(-6, 6);
        NPCManager& npcs = World->NPCs;
        for (int i = 0; i < npcs.GetNPCCount(); i += 10) {
            GameNPC* npc = npcs.GetNPCByIndex((i + static_cast<int>(Tick)) % npcs.GetNPCCount());
            int x = std::clamp(npc->GetPosX() + step(Random), 0, kSide - 1);
            int y = std::clamp(npc->GetPosY() + step(Random), 0, kSide - 1);
            npc->SetSpeed(400);
            npc->Move(x, y);
            npc->SetHP(static_cast<int>(npc->GetMaxHP()) - 1, 0, false);
        }
    }

    using Clock = std::chrono::steady_clock;
    static double Ms(Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    }

    // The controllers' ticks at the settings' defaults; unscheduled, every pass runs.
    struct Schedule {
        TickObj NPCWalk, NPCSight, NPCFilter, AllPlayers, PlayerSight;
        Schedule() {
            NPCWalk.SetInterval(300);
            NPCSight.SetInterval(1000);
            NPCFilter.SetInterval(500);
            AllPlayers.SetInterval(3000);
            PlayerSight.SetInterval(500);
        }
    };

    void Frame(Schedule* ticks = nullptr) {
        Tick += 33;
        auto due = [&](TickObj Schedule::*tick) { return ticks == nullptr || (ticks->*tick).IsDue(Tick); };
        NPCManager& npcs = World->NPCs;
        auto t0 = Clock::now();
        if (due(&Schedule::NPCWalk)) {
            npcs.MoveNormalNPCs(Tick);
            npcs.MoveBosses(Tick);
        }
        auto t1 = Clock::now();
        if (due(&Schedule::NPCSight)) {
            npcs.RefreshNormalNPCSight();
            npcs.RefreshBossSight();
        }
        auto t2 = Clock::now();
        if (due(&Schedule::NPCFilter))
            npcs.FilterActiveNPCs(Tick);
        auto t3 = Clock::now();
        if (due(&Schedule::AllPlayers) && due(&Schedule::PlayerSight))
            for (auto& player : Players) {
                player->RefreshView();
                player->Sent.clear();
            }
        auto t4 = Clock::now();
        MoveMs += Ms(t0, t1);
        NPCSightMs += Ms(t1, t2);
        FilterMs += Ms(t2, t3);
        PlayerSightMs += Ms(t3, t4);
    }
    double MoveMs = 0, NPCSightMs = 0, FilterMs = 0, PlayerSightMs = 0;
};

void RunFrames(benchmark::State& state, bool scheduled) {
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Crowd::Schedule ticks;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Direct();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        crowd.Frame(scheduled ? &ticks : nullptr);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["npcs"] = static_cast<double>(state.range(0));
    state.counters["players"] = static_cast<double>(state.range(1));
    state.counters["median_frame_ms"] = median;
    state.counters["max_frame_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["share_of_period"] = median / kFramePeriodMs;
    const double n = frames.empty() ? 1.0 : static_cast<double>(frames.size());
    state.counters["move_ms"] = crowd.MoveMs / n;
    state.counters["npc_sight_ms"] = crowd.NPCSightMs / n;
    state.counters["filter_ms"] = crowd.FilterMs / n;
    state.counters["player_sight_ms"] = crowd.PlayerSightMs / n;
}

// Frames as the controllers pace them: 20 s of game time.
void BM_CopyFrame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_CopyFrame)->Args({10000, 2000})->Iterations(600)->Unit(benchmark::kMillisecond);

// The frame in which every pass is due at once: NPC and player sight together.
void BM_CopyFrame_AllPassesDue(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_CopyFrame_AllPassesDue)->Args({10000, 2000})->Iterations(30)->Unit(benchmark::kMillisecond);

// Baseline: the frame period the game loop keeps.
void BM_Baseline_FramePeriod(benchmark::State& state) {
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFramePeriodMs));
}
BENCHMARK(BM_Baseline_FramePeriod)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace
