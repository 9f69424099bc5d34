#pragma once

// Ends the process at once with the exit code; -1 (0xFFFFFFFF) reaches the parent as 255.
[[noreturn]] void ExitServerProcess(int code);
