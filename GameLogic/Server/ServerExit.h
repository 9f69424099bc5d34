#pragma once

// Ends the start-up with the exit code: the process unwinds to its entry, which returns the code
// (-1, 0xFFFFFFFF, reaches the parent as 255). Only start-up code may ask this.
struct ServerExitRequest {
    int Code;
};

[[noreturn]] void ExitServerProcess(int code);
