#pragma once
#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// A lock for the library's short critical sections (a frame appended, a list swapped), shared by the
// sending threads and the worker. Unlike std::mutex it never sleeps in the kernel: a waiter spins a
// moment, then yields its core, so a held lock never costs a futex wake-up on release, and the release
// is a plain store rather than a locked instruction.
class SpinMutex {
public:
    void lock() noexcept {
        if (!m_Held.exchange(true, std::memory_order_acquire))
            return;
        Wait();
    }
    bool try_lock() noexcept {
        return !m_Held.load(std::memory_order_relaxed) && !m_Held.exchange(true, std::memory_order_acquire);
    }
    void unlock() noexcept { m_Held.store(false, std::memory_order_release); }

private:
    void Wait() noexcept {
        for (int spin = 0;; ++spin) {
            // Read until it looks free, so waiting does not pull the line away from the holder.
            while (m_Held.load(std::memory_order_relaxed)) {
                if (spin < SpinTurns) {
#if defined(__x86_64__) || defined(__i386__)
                    _mm_pause();
#endif
                    ++spin;
                } else {
                    // The holder may be waiting for this core.
                    std::this_thread::yield();
                }
            }
            if (!m_Held.exchange(true, std::memory_order_acquire))
                return;
        }
    }
    static constexpr int SpinTurns = 32;
    std::atomic<bool> m_Held{false};
};
