#include "Platform/FileSystem.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

// exit() destroys the exiting thread's thread-locals, its pool cache among them, before the library's
// statics give the still-queued envelopes back. They must go to the pool's shared lists, not into the
// destroyed cache (under AddressSanitizer a use after free, elsewhere a heap quietly corrupted).
TEST(NetCoreExit, EnvelopesStillQueuedAtExitGoBackWithoutTheExitingThreadsCache) {
    const ChildResult r =
        RunChild("'" + PathAppend(GetExecutableFolder(), "netcore_exit_probe") + "' 2>&1");
    EXPECT_EQ(r.Output, "queued at exit: 100\n");
    EXPECT_EQ(r.ExitCode, 0);
}
