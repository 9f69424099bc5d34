#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Keeps a flood of one line from costing what a line costs each time: within a period the first
// lines of a text (as many as the digest tells) go through, the further ones are only counted, and
// the counts are said when the period ends. The table is bounded; texts that find no room in it are
// told or counted together as the owner chooses. Thread-safe.
class RepeatDigest {
public:
    static constexpr uint32_t kPeriodMs = 60000;
    static constexpr size_t kMaxTexts = 64;
    // The part of a text that tells one text from another.
    static constexpr size_t kKeyLength = 256;

    struct Repeat {
        std::string Text;
        uint32_t Count;
    };

    // told: lines of one text that go through per period; tellUntracked: whether a text that finds no
    // room in the table goes through.
    RepeatDigest(uint32_t told, bool tellUntracked) : m_Told(told), m_TellUntracked(tellUntracked) {}

    // True when the line goes through; false when it is only counted.
    bool Note(const std::string& text, uint32_t now);
    // Once the period has ended (at once when forced): the texts held back in it with their counts
    // (the untracked ones as one entry with an empty text), and the next line opens a new period.
    // Before that: nothing.
    std::vector<Repeat> Roll(uint32_t now, bool force = false);
    // Whether a period is open whose end has come.
    bool IsDue(uint32_t now);

private:
    struct Entry {
        std::string Key;
        uint32_t Seen = 0;
    };
    const uint32_t m_Told;
    const bool m_TellUntracked;
    std::mutex m_Mutex;
    std::vector<Entry> m_Entries;
    bool m_Started = false;
    uint32_t m_PeriodStart = 0;
    uint32_t m_Untracked = 0;
};
