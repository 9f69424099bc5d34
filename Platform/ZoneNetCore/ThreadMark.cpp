#include "Platform/ZoneNetCore/ThreadMark.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

bool NetProcessBarrierReady() {
    // The expedited form interrupts only the cores that run this process's threads now; the process
    // registers for it once.
    static const bool ready = [] {
        const long offered = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        return offered > 0 && (offered & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
               syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }();
    return ready;
}

bool NetProcessBarrier() {
    if (syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
        return true;
    g_NetProcessBarrierLost.store(true, std::memory_order_seq_cst);
    return false;
}
