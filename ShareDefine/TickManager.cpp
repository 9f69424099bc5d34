#include "ShareDefine/TickManager.h"

#include "Platform/Clock.h"
#include "Platform/ServerLog.h"

TickObj::TickObj() : m_Last(timeGetTime()) {}

bool TickObj::IsDue(uint32_t now) {
    if (m_Interval == 0)
        return true;
    // Unsigned differences stay right across the clock's wrap. A reading taken a little before the
    // last due answer (a frame time read earlier in the same frame) is stale, not 49 days late;
    // anything further behind is a tick nobody asked for in weeks, and that one is due.
    const uint32_t elapsed = now - m_Last;
    const uint32_t behind = m_Last - now;
    if (elapsed <= m_Interval || (behind != 0 && behind <= kStaleWindowMs))
        return false;
    m_Last = now;
    return true;
}

void TickObj::Reset() { m_Last = timeGetTime(); }

void TickManager::SetTick(int tickType, uint32_t intervalMs) {
    if (tickType < 0)
        return;
    while (m_Ticks.Count() < tickType + 1)
        m_Ticks.Add(new TickObj());
    m_Ticks.GetAt(tickType)->SetInterval(intervalMs);
}

TickObj* TickManager::GetTick(int tickType) {
    TickObj* tick = m_Ticks.GetAt(tickType);
    if (!tick)
        LogError("TickManager::GetTick 错误 : TickType = %d", tickType);
    return tick;
}

void TickManager::ResetAll() {
    for (int i = 0; i < m_Ticks.Count(); ++i)
        m_Ticks.GetAt(i)->Reset();
}
