// CRC-32 against zlib's crc32 on 1 MiB; AIndexList add and find against a sorted std::vector.
#include "ShareDefine/AIndexList.h"
#include "ShareDefine/Crc32.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace {
// Builds 1 << 20 = 1,048,576 bytes. Each generator output is cut to its low byte, and the fixed
// seed gives both CRC benchmarks the same input on every run.
std::vector<unsigned char> MiB() {
    std::vector<unsigned char> b(1 << 20);
    std::mt19937 g(1);
    for (auto& c : b)
        c = static_cast<unsigned char>(g());
    return b;
}

void BM_Crc32_Ours(benchmark::State& s) {
    auto b = MiB();
    for (auto _ : s)
        benchmark::DoNotOptimize(Crc32Update(0, b.data(), static_cast<uint32_t>(b.size())));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(b.size()));
}
void BM_Crc32_Zlib(benchmark::State& s) {
    auto b = MiB();
    for (auto _ : s)
        benchmark::DoNotOptimize(crc32(0L, b.data(), static_cast<uInt>(b.size())));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_Crc32_Ours);
BENCHMARK(BM_Crc32_Zlib);

// n keys from a fixed seed. Duplicates are possible and are not removed.
std::vector<uint32_t> Keys(int n) {
    std::vector<uint32_t> k(static_cast<size_t>(n));
    std::mt19937 g(2);
    for (auto& x : k)
        x = g();
    return k;
}

// Bulk fill through Append and one deferred sort, as the registries do, then random finds.
void BM_AIndexList_AppendFind(benchmark::State& s) {
    auto keys = Keys(static_cast<int>(s.range(0)));
    // Every entry points at this one int. Only the keys vary.
    int v = 0;
    for (auto _ : s) {
        // A new list in each iteration, so the fill, the sort and the finds are all inside the
        // timing.
        AIndexList<int> list;
        for (uint32_t k : keys)
            list.Append(k, &v);
        for (uint32_t k : keys)
            benchmark::DoNotOptimize(list.Find(k));
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(keys.size()));
}
void BM_SortedVector_AppendFind(benchmark::State& s) {
    auto keys = Keys(static_cast<int>(s.range(0)));
    int v = 0;
    using P = std::pair<uint32_t, int*>;
    for (auto _ : s) {
        std::vector<P> vec;
        for (uint32_t k : keys)
            vec.push_back({k, &v});
        // Sorts by key alone. This is the one sort the vector's finds rely on.
        std::sort(vec.begin(), vec.end(), [](const P& a, const P& b) { return a.first < b.first; });
        for (uint32_t k : keys) {
            auto it = std::lower_bound(vec.begin(), vec.end(), k, [](const P& a, uint32_t x) { return a.first < x; });
            // Yields null on a miss, the same as a failed lookup.
            benchmark::DoNotOptimize(it != vec.end() && it->first == k ? it->second : nullptr);
        }
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(keys.size()));
}
// Ordered inserts one at a time (AddEx shifts the tail), against vector::insert at lower_bound.
void BM_AIndexList_AddEx(benchmark::State& s) {
    auto keys = Keys(static_cast<int>(s.range(0)));
    int v = 0;
    for (auto _ : s) {
        AIndexList<int> list;
        for (uint32_t k : keys)
            list.AddEx(k, &v);
        // Reading the count keeps the whole fill from being optimized away.
        benchmark::DoNotOptimize(list.Count());
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(keys.size()));
}
void BM_SortedVector_Insert(benchmark::State& s) {
    auto keys = Keys(static_cast<int>(s.range(0)));
    int v = 0;
    using P = std::pair<uint32_t, int*>;
    for (auto _ : s) {
        std::vector<P> vec;
        for (uint32_t k : keys) {
            auto it = std::lower_bound(vec.begin(), vec.end(), k, [](const P& a, uint32_t x) { return a.first < x; });
            // A duplicate key is skipped, so the vector can end shorter than keys while items
            // processed still counts every key.
            if (it == vec.end() || it->first != k)
                vec.insert(it, {k, &v});
        }
        benchmark::DoNotOptimize(vec.size());
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_AIndexList_AppendFind)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedVector_AppendFind)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The one-at-a-time pair runs only at 10,000 keys, since every insert moves the tail and the total
// cost grows with the square of the count.
BENCHMARK(BM_AIndexList_AddEx)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedVector_Insert)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
