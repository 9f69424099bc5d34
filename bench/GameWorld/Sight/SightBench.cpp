// Sight refresh of one moving player among many objects on one map. The cost must follow the
// objects near the player, not the map: on a fixed map it grows with the crowd nearby, at a fixed
// crowd density it stays flat however large the map and its population.
#include "tests/GameWorld/World/Kit/Scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
// A map with objects spread evenly at random: one player in ten, the rest NPCs.
struct Crowd {
    Scene S;
    KitPlayer* Viewer;

    Crowd(int side, int objects) : S(side, side) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pos(0, side - 1);
        for (int i = 0; i < objects; ++i) {
            if (i % 10 == 0)
                S.Player(i + 1, 10000 + i, pos(random), pos(random));
            else
                S.NPC(i + 1, 10000 + i, pos(random), pos(random));
        }
        Viewer = S.Player(0, 1, side / 2, side / 2);
    }

    // One step along a square loop around the map's centre, then the refresh.
    void Step(int tick, int side) {
        int phase = tick % 64;
        int leg = phase / 16;
        int along = phase % 16;
        int x = side / 2 - 8, y = side / 2 - 8;
        if (leg == 0)
            x += along;
        else if (leg == 1)
            x += 16, y += along;
        else if (leg == 2)
            x += 16 - along, y += 16;
        else
            y += 16 - along;
        Viewer->ChangePos(x, y);
        Viewer->RefreshView();
        Viewer->Sent.clear();
    }
};

void RunRefresh(benchmark::State& state, int side, int objects, bool spread) {
    Crowd crowd(side, objects);
    if (spread)
        crowd.S.Env.SetViewSettings(false, true, false, 1000000);
    int tick = 0;
    int64_t seen = 0;
    for (auto _ : state) {
        crowd.Step(tick++, side);
        seen += crowd.Viewer->GetInSightObjCount();
    }
    state.counters["objects"] = objects;
    state.counters["map_side"] = side;
    state.counters["in_sight"] = benchmark::Counter(static_cast<double>(seen) / static_cast<double>(tick));
}

// Baseline for the ratio: copying the bytes of a typical sight list's records.
void BM_Baseline_Memcpy4K(benchmark::State& state) {
    std::vector<char> from(4096, 1), to(4096);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_Memcpy4K);

// One map of 512 x 512 tiles: more objects on it means more near the player.
void BM_Refresh_FixedMap(benchmark::State& state) {
    RunRefresh(state, 512, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_Refresh_FixedMap)->Arg(100)->Arg(1000)->Arg(10000);

// The same crowd density (one object per 100 tiles) on ever larger maps: the same few objects
// are near the player, so the time must not grow with the map or its population.
void BM_Refresh_FixedDensity(benchmark::State& state) {
    int objects = static_cast<int>(state.range(0));
    int side = static_cast<int>(std::lround(std::sqrt(objects * 100.0)));
    RunRefresh(state, side, objects, false);
}
BENCHMARK(BM_Refresh_FixedDensity)->Arg(100)->Arg(1000)->Arg(10000);

// The spread scan visits the (2r + 1)^2 tiles of the sight square whatever the population.
void BM_Refresh_SpreadFixedMap(benchmark::State& state) {
    RunRefresh(state, 512, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_Refresh_SpreadFixedMap)->Arg(100)->Arg(1000)->Arg(10000);
} // namespace
