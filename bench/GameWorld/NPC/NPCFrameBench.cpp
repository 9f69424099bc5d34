// Frames of a crowded copy (10,000 NPCs, 2,000 players on a 1024 x 1024 map): the NPCs move, the
// NPCs players see refresh their sight, the filter picks the active NPCs, the players refresh their
// sight, and the NPC and player script passes run a trivial script through the client script
// loader, each pass on its controller tick with the settings' default intervals and the sight
// passes spread over their frames as the controllers spread them. The frame period (33 ms) is the
// baseline: the p99 of the paced frames must take at most a third of it, and the frame in which
// every pass falls due at once at most the period. The whole passes in one frame, unspread, are
// measured too, for what they cost.
#include "GameLogic/GameWorld/Actor/ActorGameData.h"
#include "GameLogic/GameWorld/NPC/GameNPC.h"
#include "GameLogic/GameWorld/NPC/NPCManager.h"
#include "GameLogic/GameWorld/World/SpreadPass.h"
#include "GameLogic/PythonHost/PythonScriptEx.h"
#include "GameLogic/ScriptLoader/ScriptLoader.h"
#include "Platform/Interfaces/IGameData.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TickManager.h"
#include "tests/support/TempDir.h"
#include "tests/GameWorld/Actor/ActorKit.h"
#include "tests/GameWorld/World/Kit/WorldKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {
constexpr double kFramePeriodMs = 33.0;

class NullSink final : public ILogSink {
public:
    void WriteLine(LogLevel, const std::string&) override {}
};

// The client script loader knows the two controller classes; their script does nothing.
struct TrivialScripts {
    TempDir Folder;
    NullSink Sink;
    TrivialScripts() {
        SetLogSink(&Sink);
        std::ofstream(Folder.Path() + "/BenchControlers.py") << "def Run(*args):\n    return None\n";
        std::string ini;
        for (const char* name : {"PlayerControler", "NormalNPCControler"})
            ini += std::string("[") + name + "]\nScriptName=BenchControlers.py\nRegType=1\nClassName=" + name +
                   "\nFuncName=Run\n";
        CPythonScriptEx::GetInstance()->SetScriptPath(Folder.Path());
        if (!GetClientScriptLoader()->LoadScriptConfig("", Folder.Write("Script.ini", ini), Folder.Path() + "/")) {
            std::fprintf(stderr, "bench_npc_frame: the script registration did not load\n");
            std::exit(1);
        }
    }
    ~TrivialScripts() { SetLogSink(nullptr); }
};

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
    TrivialScripts Scripts;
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

    // The frame thread's own time: on a shared machine the wall clock also counts the time other
    // processes hold the core; on an idle core the two agree.
    struct Clock {
        static double now() {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
        }
    };
    static double Ms(double a, double b) { return b - a; }

    // The controllers' ticks at the settings' defaults; unscheduled, every pass runs whole.
    struct Schedule {
        TickObj NPCWalk, NPCSight, NPCFilter, AllPlayers, PlayerSight, PlayerState;
        SpreadPass NPCSightPass, PlayerSightPass;
        Schedule() {
            NPCWalk.SetInterval(300);
            NPCSight.SetInterval(1000);
            NPCFilter.SetInterval(500);
            AllPlayers.SetInterval(3000);
            PlayerSight.SetInterval(500);
            PlayerState.SetInterval(250);
        }
        // The next frame finds every tick due.
        void AllDue() {
            for (TickObj* tick : {&NPCWalk, &NPCSight, &NPCFilter, &AllPlayers, &PlayerSight, &PlayerState})
                tick->Reset();
        }
    };

    void RefreshPlayers(int begin, int end) {
        end = std::min(end, static_cast<int>(Players.size()));
        for (int i = begin; i < end; ++i) {
            Players[static_cast<size_t>(i)]->RefreshView();
            Players[static_cast<size_t>(i)]->Sent.clear();
        }
    }

    // One frame in the controllers' order: NPC walk, NPC sight, filter and its script ask, player
    // sight, player state ask, then the script frame that runs the asks.
    void Frame(Schedule* ticks = nullptr) {
        Tick += 33;
        auto due = [&](TickObj Schedule::*tick) { return ticks == nullptr || (ticks->*tick).IsDue(Tick); };
        NPCManager& npcs = World->NPCs;
        ScriptLoader* loader = GetClientScriptLoader();
        auto t0 = Clock::now();
        if (due(&Schedule::NPCWalk)) {
            npcs.MoveNormalNPCs(Tick);
            npcs.MoveBosses(Tick);
        }
        auto t1 = Clock::now();
        auto refreshNPCs = [&](int begin, int end) { npcs.RefreshNormalNPCSight(begin, end); };
        if (ticks == nullptr) {
            npcs.RefreshNormalNPCSight();
        } else {
            if (due(&Schedule::NPCSight))
                ticks->NPCSightPass.Start(npcs.GetNormalNPCCount(), ticks->NPCSight.GetInterval(), refreshNPCs);
            ticks->NPCSightPass.Step(refreshNPCs);
        }
        npcs.RefreshBossSight();
        auto t2 = Clock::now();
        if (due(&Schedule::NPCFilter)) {
            npcs.FilterActiveNPCs(Tick);
            if (npcs.GetActiveNPCCount() > 0)
                loader->RunNPCBackgroundScript("NormalNPCControler", static_cast<int32_t>(Tick));
        }
        auto t3 = Clock::now();
        auto refreshPlayers = [&](int begin, int end) { RefreshPlayers(begin, end); };
        if (ticks == nullptr) {
            RefreshPlayers(0, static_cast<int>(Players.size()));
        } else {
            if (due(&Schedule::AllPlayers) && due(&Schedule::PlayerSight))
                ticks->PlayerSightPass.Start(static_cast<int>(Players.size()), ticks->PlayerSight.GetInterval(),
                                             refreshPlayers);
            ticks->PlayerSightPass.Step(refreshPlayers);
        }
        if (due(&Schedule::PlayerState))
            loader->RunPlayerBackgroundScript("PlayerControler", static_cast<int32_t>(Tick));
        auto t4 = Clock::now();
        loader->ProcessFrame(Tick, static_cast<int32_t>(Players.size()), npcs.GetActiveNPCCount(), 0);
        auto t5 = Clock::now();
        MoveMs += Ms(t0, t1);
        NPCSightMs += Ms(t1, t2);
        FilterMs += Ms(t2, t3);
        PlayerSightMs += Ms(t3, t4);
        ScriptMs += Ms(t4, t5);
    }
    double MoveMs = 0, NPCSightMs = 0, FilterMs = 0, PlayerSightMs = 0, ScriptMs = 0;
};

enum class Run { Paced, AllDue, Whole };

void RunFrames(benchmark::State& state, Run run) {
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Crowd::Schedule ticks;
    std::vector<double> frames;
    double sums[5] = {};
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Direct();
        if (run == Run::AllDue) {
            // The passes under way run to their end off the clock, so the timed frame starts each.
            for (int i = 0; i < 100 && (i < 2 || ticks.NPCSightPass.IsRunning() || ticks.PlayerSightPass.IsRunning());
                 ++i)
                crowd.Frame(&ticks);
            ticks.AllDue();
        }
        const double before[5] = {crowd.MoveMs, crowd.NPCSightMs, crowd.FilterMs, crowd.PlayerSightMs, crowd.ScriptMs};
        state.ResumeTiming();
        const double start = Crowd::Clock::now();
        crowd.Frame(run == Run::Whole ? nullptr : &ticks);
        frames.push_back(Crowd::Clock::now() - start);
        const double after[5] = {crowd.MoveMs, crowd.NPCSightMs, crowd.FilterMs, crowd.PlayerSightMs, crowd.ScriptMs};
        for (int i = 0; i < 5; ++i)
            sums[i] += after[i] - before[i];
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double share) {
        if (frames.empty())
            return 0.0;
        size_t i = static_cast<size_t>(share * static_cast<double>(frames.size() - 1) + 0.5);
        return frames[std::min(i, frames.size() - 1)];
    };
    state.counters["npcs"] = static_cast<double>(state.range(0));
    state.counters["players"] = static_cast<double>(state.range(1));
    state.counters["median_frame_ms"] = at(0.5);
    state.counters["p95_frame_ms"] = at(0.95);
    state.counters["p99_frame_ms"] = at(0.99);
    state.counters["max_frame_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["p99_share_of_period"] = at(0.99) / kFramePeriodMs;
    // Each part's mean over the timed frames.
    const double n = frames.empty() ? 1.0 : static_cast<double>(frames.size());
    state.counters["move_ms"] = sums[0] / n;
    state.counters["npc_sight_ms"] = sums[1] / n;
    state.counters["filter_ms"] = sums[2] / n;
    state.counters["player_sight_ms"] = sums[3] / n;
    state.counters["script_ms"] = sums[4] / n;
}

// Frames as the controllers pace them: 20 s of game time.
void BM_CopyFrame(benchmark::State& state) { RunFrames(state, Run::Paced); }
BENCHMARK(BM_CopyFrame)->Args({10000, 2000})->Iterations(600)->Unit(benchmark::kMillisecond);

// The frame in which every pass falls due at once, as the controllers run it.
void BM_CopyFrame_AllPassesDue(benchmark::State& state) { RunFrames(state, Run::AllDue); }
BENCHMARK(BM_CopyFrame_AllPassesDue)->Args({10000, 2000})->Iterations(30)->Unit(benchmark::kMillisecond);

// Every pass whole in one frame, none spread: what the passes cost.
void BM_CopyFrame_WholePasses(benchmark::State& state) { RunFrames(state, Run::Whole); }
BENCHMARK(BM_CopyFrame_WholePasses)->Args({10000, 2000})->Iterations(30)->Unit(benchmark::kMillisecond);

// Baseline: the frame period the game loop keeps.
void BM_Baseline_FramePeriod(benchmark::State& state) {
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFramePeriodMs));
}
BENCHMARK(BM_Baseline_FramePeriod)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace
