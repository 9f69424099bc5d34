#pragma once

// A sibling library carries its own copy of the log front. When the host executable exports its
// log front (linked with ENABLE_EXPORTS), the library's lines are handed to the host's, so they
// reach the process's one log; otherwise they go to standard error.
// Call once when the library is loaded.
void InstallHostLogBridge();
