#pragma once
#include <atomic>
#include <pthread.h>

// A number of the calling thread's own, without a call: on x86-64 the word the thread pointer points
// at is the thread pointer itself. Never 0.
inline unsigned long NetThisThread() {
#if defined(__x86_64__)
    unsigned long self;
    asm("mov %%fs:0, %0" : "=r"(self));
    return self;
#else
    return static_cast<unsigned long>(pthread_self());
#endif
}

// A full barrier on every thread of the process that is running now (the others pass one when they
// are next scheduled), so a thread that takes a lock often may take it with plain stores and loads,
// and the rare other thread pays for both. False where the system does not offer it.
bool NetProcessBarrierReady();
// False when the call failed: no barrier was made, and NetProcessBarrierLost answers true from then on.
bool NetProcessBarrier();

// Set once a barrier has failed; it is never cleared. The threads that relied on the barrier go over
// to their locks, as where the system never offered it.
inline std::atomic<bool> g_NetProcessBarrierLost{false};
inline bool NetProcessBarrierLost() {
    return g_NetProcessBarrierLost.load(std::memory_order_relaxed);
}
