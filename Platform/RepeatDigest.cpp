/*
 * Limits each text to m_Told lines per 60-second period, keyed on its first 256 characters. Note
 * opens a period with its first call and counts texts; Roll, once the period has ended or when
 * forced, answers the excess counts and clears the table so the next Note opens a new period.
 */
#include "Platform/RepeatDigest.h"

bool RepeatDigest::Note(const std::string& text, uint32_t now) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Started) {
        m_Started = true;
        m_PeriodStart = now;
    }
    // Texts that differ only after the first 256 characters share one entry.
    const size_t length = text.size() < kKeyLength ? text.size() : kKeyLength;
    for (Entry& entry : m_Entries)
        if (entry.Key.size() == length && text.compare(0, length, entry.Key) == 0)
            return ++entry.Seen <= m_Told;
    // Table full: a new text passes uncounted when untracked texts are told, otherwise it adds to
    // m_Untracked.
    if (m_Entries.size() >= kMaxTexts) {
        if (m_TellUntracked)
            return true;
        ++m_Untracked;
        return false;
    }
    m_Entries.push_back(Entry{text.substr(0, length), 1});
    // A new entry has Seen 1, so it passes whenever at least one line per text is told.
    return m_Told >= 1;
}

bool RepeatDigest::IsDue(uint32_t now) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Unsigned subtraction stays right across a tick wrap: a start of 0xFFFFF000 and now
    // 0x0000F000 give 122880, past the period.
    return m_Started && now - m_PeriodStart >= kPeriodMs;
}

std::vector<RepeatDigest::Repeat> RepeatDigest::Roll(uint32_t now, bool force) {
    std::vector<Repeat> held;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Started || (!force && now - m_PeriodStart < kPeriodMs))
        return held;
    for (const Entry& entry : m_Entries)
        if (entry.Seen > m_Told)
            held.push_back(Repeat{entry.Key, entry.Seen - m_Told});
    if (m_Untracked > 0)
        held.push_back(Repeat{std::string(), m_Untracked});
    m_Entries.clear();
    m_Untracked = 0;
    m_Started = false;
    return held;
}
