/*
 * SecCounter turns added bytes into per-window rates, CFPSCounter counts frames per second, and
 * CNetTraffic keeps switchable byte totals for traffic types 1 and 2. Both rate meters take
 * elapsed time as an unsigned difference of timeGetTime readings, which stays right across the
 * clock's wrap.
 */
#include "ShareDefine/Counters.h"

#include "Platform/Clock.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

void SecCounter::Reset() {
    // Keeps only the window length; counts, rates and totals go back to zero.
    uint32_t window = m_WindowLength;
    *this = SecCounter(window);
}

void SecCounter::Roll() {
    uint32_t now = timeGetTime();
    // A start of 0 marks a window not yet begun.
    if (m_WindowStart == 0) {
        m_WindowStart = now;
        m_EventsInWindow = 0;
    }
    uint32_t elapsed = now - m_WindowStart;
    if (elapsed < m_WindowLength || elapsed == 0)
        return;
    // Rates are scaled to one window: 50 events over 1250 ms with a 1000 ms window give 50 * 1000
    // / 1250 = 40.
    m_EventRate = m_EventsInWindow * m_WindowLength / elapsed;
    m_ByteRate = m_BytesInWindow * m_WindowLength / elapsed;
    m_EventsInWindow = 0;
    m_BytesInWindow = 0;
    m_WindowStart = now;
}

void SecCounter::Add(uint32_t bytes) {
    m_TotalBytes += bytes;
    m_BytesInWindow += bytes;
    m_EventsInWindow += 1;
    Roll();
}

std::string SecCounter::GetText() {
    Roll();
    return FormatText("%0.2f kb/s, total: %0.2f kb Cnt: %d", m_ByteRate / 1024.0,
                      static_cast<double>(m_TotalBytes) / 1024.0, static_cast<int>(m_EventRate));
}

CFPSCounter::CFPSCounter() : m_LastUpdate(timeGetTime()) {}

void CFPSCounter::Tick() {
    ++m_Frames;
    uint32_t now = timeGetTime();
    uint32_t elapsed = now - m_LastUpdate;
    if (elapsed > 1000) {
        // elapsed is above 1000 here, so the divisor is at least 1; 90 frames over 1500 ms give 90
        // / 1 = 90.
        m_FPS = m_Frames / static_cast<int>(elapsed / 1000);
        m_LastUpdate = now;
        m_Frames = 0;
    }
}

// Only types 1 and 2 get entries; nttAll reaches them through the loops in Begin and End, while
// IsOn and Add find no entry for it and answer false.
CNetTraffic::CNetTraffic() {
    m_Entries[nttType1] = Entry{};
    m_Entries[nttType2] = Entry{};
}

bool CNetTraffic::IsValidTrafficType(int type) {
    if (type >= nttType1 && type <= nttAll)
        return true;
    LogError("IsValidTrafficType!invalid traffic type = %d", type);
    return false;
}

void CNetTraffic::Begin(int type) {
    if (!IsValidTrafficType(type))
        return;
    if (type == nttAll) {
        for (auto& [t, e] : m_Entries)
            e = Entry{0, 1};
        return;
    }
    // Restarts this type's count at 0 and switches it on.
    m_Entries[type] = Entry{0, 1};
}

uint32_t CNetTraffic::End(int type) {
    if (!IsValidTrafficType(type))
        return 0;
    uint32_t total = 0;
    for (auto& [t, e] : m_Entries) {
        if (type != nttAll && t != type)
            continue;
        total += e.Bytes;
        e = Entry{};
    }
    return total;
}

bool CNetTraffic::IsOn(int type) {
    if (!IsValidTrafficType(type))
        return false;
    auto it = m_Entries.find(type);
    return it != m_Entries.end() && it->second.On;
}

bool CNetTraffic::Add(uint32_t bytes, int type) {
    if (!IsValidTrafficType(type))
        return false;
    auto it = m_Entries.find(type);
    if (it == m_Entries.end() || !it->second.On)
        return false;
    it->second.Bytes += bytes;
    return true;
}
