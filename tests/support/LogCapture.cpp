#include "tests/support/LogCapture.h"

#include <atomic>

// A library thread may log at any moment, and may have loaded the sink just before the capture ends:
// the log is handed a relay that is never freed, and the capture leaves it under the relay's lock,
// so a line is either written while the capture's lock and lines exist or dropped.
class LogCaptureRelay final : public ILogSink {
public:
    explicit LogCaptureRelay(LogCapture* to) : m_To(to) {}
    void WriteLine(LogLevel level, const std::string& line) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_To != nullptr)
            m_To->WriteLine(level, line);
    }
    void ScriptMessage(int channel, const std::string& text) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_To != nullptr)
            m_To->ScriptMessage(channel, text);
    }
    void Detach() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_To = nullptr;
    }
    // The relays stay on one list to the end of the process: a late writer finds its relay alive, and
    // the leak check sees them reachable.
    LogCaptureRelay* Next = nullptr;

private:
    std::mutex m_Mutex;
    LogCapture* m_To;
};

namespace {
std::atomic<LogCaptureRelay*> g_Relays{nullptr};
} // namespace

LogCapture::LogCapture() : m_Relay(new LogCaptureRelay(this)) {
    LogCaptureRelay* head = g_Relays.load();
    do
        m_Relay->Next = head;
    while (!g_Relays.compare_exchange_weak(head, m_Relay));
    // Published once the lock and the lines exist.
    m_Previous = SetLogSink(m_Relay);
}

LogCapture::~LogCapture() { EndCapture(); }

void LogCapture::EndCapture() {
    if (m_Ended)
        return;
    m_Ended = true;
    SetLogSink(m_Previous);
    m_Relay->Detach();
}

void LogCapture::WriteLine(LogLevel level, const std::string& line) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lines.push_back({level, line});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Lines;
}

int LogCapture::Count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    int n = 0;
    for (const Line& l : m_Lines)
        n += l.Text.find(fragment) != std::string::npos;
    return n;
}

bool LogCapture::Has(LogLevel level, const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Line& l : m_Lines)
        if (l.Level == level && l.Text == text)
            return true;
    return false;
}

void LogCapture::Reset() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lines.clear();
}
