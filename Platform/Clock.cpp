/*
 * Millisecond and nanosecond time from the steady clock, with an override that pins timeGetTime to
 * a set value until it is cleared.
 */
#include "Platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<bool> g_overridden{false};
std::atomic<uint32_t> g_override{0};
} // namespace

uint32_t timeGetTime() {
    if (g_overridden.load(std::memory_order_relaxed))
        return g_override.load(std::memory_order_relaxed);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Truncated to 32 bits, so the value wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(ms.count());
}

void SetClockOverride(uint32_t ms) {
    g_override.store(ms, std::memory_order_relaxed);
    g_overridden.store(true, std::memory_order_relaxed);
}

void ClearClockOverride() { g_overridden.store(false, std::memory_order_relaxed); }

int64_t QueryPerformanceCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The counter is in nanoseconds, so its frequency is 10^9 per second.
int64_t QueryPerformanceFrequency() { return 1000000000LL; }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
