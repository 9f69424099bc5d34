#pragma once
#include <cstdint>

// The system's millisecond clock: 32 bits, monotonic, wraps after about 49.7 days.
// Tick comparisons must be made as unsigned differences (now - last), never as now < last.
uint32_t timeGetTime();

// Tests pin the clock to a value; ClearClockOverride returns to the real clock.
void SetClockOverride(uint32_t ms);
void ClearClockOverride();

// High-resolution counter (nanoseconds of the monotonic clock) and its frequency in ticks per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();

void SleepMs(uint32_t ms);
