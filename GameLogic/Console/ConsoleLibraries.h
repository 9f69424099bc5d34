#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using ConsoleRows = std::vector<std::vector<std::string>>;

// What the console reads from the sibling libraries and the script host. The server binds the real
// ones; tests answer from memory.
class IConsoleLibraries {
public:
    struct NetFigures {
        int RecvQueueCount = 0;
        int64_t RecvTotal = 0;
        int SendQueueCount = 0;
        int64_t SendTotal = 0;
        int ServerPacketsPerSec = 0;
        int ClientPacketsPerSec = 0;
        int PacketCount = 0;
        int PacketPeak = 0;
        int PlayerRecvCount = 0;
        int PlayerRelayCount = 0;
    };
    struct LogFigures {
        int FatalErrorCount = 0;
        double LastFatalErrorTime = 0; // 0: none yet
        int LoggedFatalErrorCount = 0;
    };

    virtual ~IConsoleLibraries() = default;
    // The network library's threads run (between Start and Stop).
    virtual bool ThreadsRunning() = 0;
    virtual NetFigures GetNetFigures() = 0;
    virtual LogFigures GetLogFigures() = 0;
    virtual void SetLogLevelMask(uint8_t mask) = 0;
    // The interpreter's all-events trace is on.
    virtual bool GetTraceState() = 0;
    // The thread list of the network library and the timer list of the timer library: the rows
    // arrive through the callback (first row: the column names) at each refresh.
    virtual void BindThreadRows(std::function<void(const ConsoleRows&)> onRows) = 0;
    virtual void RefreshThreadRows() = 0;
    virtual void BindTimerRows(std::function<void(const ConsoleRows&)> onRows) = 0;
    virtual void RefreshTimerRows() = 0;
    // The network library's packet recorders (first row: the column names).
    virtual ConsoleRows PackRecorderRows() = 0;
};
