#pragma once
// Every fuzz target's log: lines go nowhere, and a dump longer than any input could make aborts.
#include "Platform/ServerLog.h"

#include <cstdlib>
#include <string>

namespace fuzz {
struct NullSink : ILogSink {
    void WriteLine(LogLevel, const std::string& line) override {
        // A dump must never show more than the bytes it was given.
        if (line.size() > (1u << 28))
            std::abort();
    }
};

// Returns true, so a target can install it at static initialisation.
inline bool InstallNullSink() {
    static NullSink sink;
    SetLogSink(&sink);
    return true;
}
} // namespace fuzz
