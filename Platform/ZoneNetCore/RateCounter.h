#pragma once
#include "Platform/Clock.h"

#include <cstdint>
#include <mutex>

// Events per second: the count of the last whole second.
class RateCounter {
public:
    void Add(uint32_t n = 1) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Roll(timeGetTime());
        m_InWindow += n;
    }
    int Rate() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Roll(timeGetTime());
        return static_cast<int>(m_LastRate);
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WindowStart = timeGetTime();
        m_InWindow = m_LastRate = 0;
    }

private:
    void Roll(uint32_t now) {
        uint32_t elapsed = now - m_WindowStart;
        if (elapsed < 1000)
            return;
        // A gap of more than one window means nothing arrived in the last one.
        m_LastRate = elapsed < 2000 ? m_InWindow : 0;
        m_InWindow = 0;
        m_WindowStart = now;
    }

    std::mutex m_Mutex;
    uint32_t m_WindowStart = timeGetTime();
    uint32_t m_InWindow = 0;
    uint32_t m_LastRate = 0;
};
