#pragma once
#include "ShareDefine/AList.h"

#include <cstdint>

// One interval tick on the 32-bit millisecond clock. Nothing is scheduled: the owner asks whether
// it is due, and a due answer restarts it.
class TickObj {
public:
    // How far a reading may lag the last due answer and still be taken as a stale frame time.
    static constexpr uint32_t kStaleWindowMs = 60000;

    TickObj();
    // Due when more than the interval has passed since the last due answer, measured as an unsigned
    // 32-bit difference so the clock's wrap after 49.7 days does not stop the tick.
    bool IsDue(uint32_t now);
    void Reset();
    void SetInterval(uint32_t ms) { m_Interval = ms; }
    uint32_t GetInterval() const { return m_Interval; }
    uint32_t GetLast() const { return m_Last; }

private:
    uint32_t m_Last;
    uint32_t m_Interval = 1000;
};

// The numbered ticks of one owner, indexed by tick type 0, 1, 2 ...
class TickManager {
public:
    TickManager() : m_Ticks(true, 10) {}
    void SetTick(int tickType, uint32_t intervalMs);
    TickObj* GetTick(int tickType);
    void ResetAll();
    int Count() const { return m_Ticks.Count(); }

private:
    AList<TickObj> m_Ticks;
};
