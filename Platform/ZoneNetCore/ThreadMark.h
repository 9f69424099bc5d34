#pragma once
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
void NetProcessBarrier();
