#pragma once

// A prefetch for writing: the line is fetched owned, not shared, so the stores that follow need not
// wait for it and a locked instruction after them need not either. Where the processor lacks the
// instruction, nothing.
namespace NetPrefetch {
bool HasWriteHint();
extern const bool WriteHint;

inline void ForWrite(const void* at) {
#if defined(__x86_64__)
    if (WriteHint)
        asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(at)));
#else
    (void)at;
#endif
}
} // namespace NetPrefetch
