#pragma once
#include "Platform/ServerLog.h"

#include <mutex>
#include <string>
#include <vector>

class LogCaptureRelay;

// Captures log lines for the life of the object and restores the previous sink afterwards.
class LogCapture : public ILogSink {
public:
    LogCapture();
    ~LogCapture() override;
    void WriteLine(LogLevel level, const std::string& line) override;

    struct Line {
        LogLevel Level;
        std::string Text;
    };
    std::vector<Line> Lines() const;
    // Lines whose text contains the fragment.
    int Count(const std::string& fragment) const;
    bool Has(LogLevel level, const std::string& text) const; // exact text at that level
    void Reset();

protected:
    // Leaves the log; once it returns no line reaches this object. A capture with lines of its own
    // (an override of ScriptMessage) calls it in its destructor, before its members go.
    void EndCapture();

private:
    bool m_Ended = false;
    // What the log sees in place of this object; it outlives it.
    LogCaptureRelay* m_Relay = nullptr;
    ILogSink* m_Previous = nullptr;
    mutable std::mutex m_Mutex;
    std::vector<Line> m_Lines;
};
