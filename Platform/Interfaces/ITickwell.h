#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The timer library (libTickwell.so): its export types, in export order, and the types of the two
// hooks the server hands it. The library and the server share this header.

// One value of the argument tuple of a script call.
struct TickwellArg {
    bool IsText = false;
    int64_t Int = 0;
    std::string Text;
};
using TickwellArgs = std::vector<TickwellArg>;

// The script host's call of scriptFile.funcName(*args); args live only for the call.
// Answers whether the script function ran without error.
using TickwellPyRunFunc = bool (*)(void* context, const char* scriptFile, const char* funcName,
                                   const TickwellArgs& args);

// The timer view as rows of text; the first row holds the column titles.
using TickwellRows = std::vector<std::vector<std::string>>;
using TickwellViewFunc = void (*)(void* context, const TickwellRows& rows);

extern "C" {
// Timer groups from the ini file. Answers the number of timers made, -1 when the file cannot be read,
// or -(1 + line number) for the first malformed line (nothing is made then).
using TickwellMgr_CreateTimerGroupFromIniFn = int (*)(const char* iniPath);
using SetPyRunFuncFuncFn = void (*)(TickwellPyRunFunc func, void* context);
// Runs the due timers; tick is the frame's millisecond tick.
using TickwellMgr_ProcessFn = void (*)(uint32_t tick);
using TickwellMgr_StopFn = void (*)();
// name, interval (ms), script file, function, param (handed to the script), life cycle (number of
// firings, -1 without end), start at once.
using Tickwell_RegPyTimerFn = void (*)(const char* name, int interval, const char* scriptFile,
                                       const char* funcName, int param, int lifeCycle, bool startNow);
// First firing after delay ms (one interval when delay <= 0).
using Tickwell_StartFn = void (*)(const char* name, int delay);
using Tickwell_StopFn = void (*)(const char* name);
using Tickwell_DeleteFn = void (*)(const char* name);
// Milliseconds to the next firing; -1 for a stopped or unknown timer.
using Tickwell_GetTimerLeftTimeFn = int (*)(const char* name);
// Firings left; -1 without end, and for an unknown timer.
using Tickwell_GetTimerLivecycleFn = int (*)(const char* name);
// A correction (ms) of the next firing only; cleared when that firing happens.
using Tickwell_SetTmpTimeCorrectFn = void (*)(const char* name, int correction);
using Tickwell_GetTmpTimeCorrectFn = int (*)(const char* name);
using TickwellView_InitFn = void (*)(TickwellViewFunc func, void* context);
using TickwellView_RefreshFn = void (*)();
using TickwellView_ReleaseFn = void (*)();
}
