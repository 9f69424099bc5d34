// A departing player's items going back to the pool: 60 items cleared while 120,000 items of other
// players stay alive, against the same clear in a pool holding nothing else. The clear must cost
// what the player's own items cost, so the ratio of the two stays near 1.
#include "GameLogic/GameWorld/Item/ItemFactory.h"
#include "GameLogic/GameWorld/Item/SingleItem.h"
#include "tests/GameWorld/Player/ItemKit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kPlayerItems = 60;

// The argument is the count of other items alive; the player's items are made after them, the way
// a player who logged in last holds the newest records.
void BM_ClearPlayerItems(benchmark::State& state) {
    KitItemEnv env;
    ItemFactory& factory = env.Factory;
    const int others = static_cast<int>(state.range(0));
    std::vector<SingleItem*> alive;
    alive.reserve(static_cast<size_t>(others));
    for (int i = 0; i < others; ++i)
        alive.push_back(factory.CreateItem(5001));
    std::vector<SingleItem*> player(kPlayerItems);
    for (auto _ : state) {
        state.PauseTiming();
        for (SingleItem*& item : player)
            item = factory.CreateItem(5002);
        state.ResumeTiming();
        for (SingleItem* item : player)
            factory.ClearItem(item);
    }
    if (factory.GetRecordCount() != others)
        state.SkipWithError("the clear left records behind or took others");
    state.counters["other_items"] = others;
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPlayerItems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (SingleItem* item : alive)
        factory.ClearItem(item);
}
} // namespace

// 0 other items is the baseline the 120,000 case is read against.
BENCHMARK(BM_ClearPlayerItems)->Arg(0)->Arg(120000)->Unit(benchmark::kMicrosecond);
