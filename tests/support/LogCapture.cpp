#include "tests/support/LogCapture.h"

// A library thread may log at any moment: the sink is published once its lock and lines exist.
LogCapture::LogCapture() { m_Previous = SetLogSink(this); }

LogCapture::~LogCapture() { SetLogSink(m_Previous); }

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
