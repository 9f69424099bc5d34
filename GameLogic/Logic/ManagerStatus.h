#pragma once
#include <cstdint>
#include <string>

// What the status block for the map manager takes from the log sink, the XML loader and the client
// script loader. The program sets the real one at start-up; without one the log counters and the
// XML count read 0 and a command waits in the block.
class IManagerStatusSources {
public:
    static constexpr int LogCounterCount = 7;

    virtual ~IManagerStatusSources() = default;
    // The log sink's counters, in its interface order.
    virtual void GetLogCounters(uint8_t (&counters)[LogCounterCount]) = 0;
    // The log sink's two texts for the log-error state.
    virtual std::string GetLogStatusText1() = 0;
    virtual std::string GetLogStatusText2() = 0;
    // The map manager marked the server initialised.
    virtual void ResetLogErrorState() = 0;
    virtual int GetXMLCount() = 0;
    // Queues a command text of the debug kind 1 on the client script loader.
    virtual void AddDebugCommand(const std::string& text) = 0;
};
