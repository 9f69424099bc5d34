// Reading a login with its 846-byte player record, against a plain memcpy of the same bytes.
#include "ShareDefine/Records/LoginRecords.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {
std::string LoginPacket() {
    std::string body(846 + 2000, '\x01'); // the player record and some saved lists
    std::string p;
    auto u32 = [&](uint32_t v) { p.append(reinterpret_cast<const char*>(&v), 4); };
    u32(3);
    u32(0x5000);
    p.append("10.0.0.1").append(8, '\0');
    u32(static_cast<uint32_t>(5 + body.size()));
    u32(0xCAFEBABE);
    p.push_back('\0');
    p += body;
    const uint16_t accLen = 64;
    p.append(reinterpret_cast<const char*>(&accLen), 2).append(accLen, 'a');
    u32(0);
    return p;
}

void BM_ReadLogin(benchmark::State& state) {
    const std::string packet = LoginPacket();
    tagMapServerPlayerLogin login;
    tagDBPlayer player;
    for (auto _ : state) {
        int used = login.ReadData(packet.data(), static_cast<int>(packet.size()));
        bool ok = ReadLoginPlayer(login, player);
        benchmark::DoNotOptimize(used);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(player.PlayerID);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packet.size()));
}
BENCHMARK(BM_ReadLogin);

// Baseline: copying the same bytes once, as a login reader that could not do better would.
void BM_MemcpyBaseline(benchmark::State& state) {
    const std::string packet = LoginPacket();
    std::string target(packet.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), packet.data(), packet.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(packet.size()));
}
BENCHMARK(BM_MemcpyBaseline);
} // namespace
