/*
 * Loads a tab-separated settings file into a table of rows and lets callers select one row and
 * read typed values from it. The first line holds the keys; every later line starts with a row
 * name, and its other cells become that row's values under the matching keys. Getters go through
 * Find, which tells apart no selected row, a missing key (logged), an empty cell and a value.
 * Every change to any table bumps one process-wide generation counter.
 */
#include "ShareDefine/ConfigEx.h"

#include "Platform/FileSystem.h"
#include "Platform/TabText.h"
#include "Platform/ServerLog.h"
#include "ShareDefine/TextHelpers.h"

#include <atomic>
#include <climits>
#include <memory>

namespace {
// Lines end with CR, LF or CR LF; a final line ending does not open another line.
TextList SplitLines(const std::string& text) {
    // Example: "a\r\nb\n" gives "a" and "b", "a\n\nb" gives "a", "" and "b", and an empty text
    // gives no lines.
    TextList lines;
    std::string cur;
    bool open = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            cur += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(cur);
    return lines;
}
} // namespace

namespace {
std::atomic<uint64_t> g_Generation{1};
void Touch() { g_Generation.fetch_add(1, std::memory_order_relaxed); }
} // namespace

uint64_t CConfigEx::Generation() { return g_Generation.load(std::memory_order_relaxed); }

CConfigEx::CConfigEx() : m_Table(new Table(true)) { Touch(); }

CConfigEx::~CConfigEx() {
    Touch();
    delete m_Table;
}

void CConfigEx::Clear() {
    Touch();
    m_Selected = nullptr;
    m_Table->Clear();
}

bool CConfigEx::LoadFromFile(const std::string& fileName) {
    Touch();
    if (!PathFileExists(fileName)) {
        LogWarning("Config file:%s not exist!", fileName.c_str());
        return false;
    }
    if (PathIsDirectory(fileName)) {
        LogWarning("Config file:%s is a directory!", fileName.c_str());
        return false;
    }
    // The name is taken before the checks below, so after a failed reload warnings name the new
    // file while the old table stays in use.
    m_FileName = fileName;
    // A reload that fails must not leave the server without settings (every getter would fall back
    // to its default, switching off the backup among others): parse aside, swap in only on success.
    auto fresh = std::make_unique<Table>(true);
    std::string content;
    if (!ReadWholeFile(fileName, content)) {
        LogError("CConfigEx::LoadFromFile %s!Exception:%s", fileName.c_str(), "the file cannot be read");
        return false;
    }
    TextList lines = SplitLines(content);
    // A header alone has no row, so at least two lines are needed.
    if (lines.size() < 2) {
        LogWarning("Not available config in config file:%s", fileName.c_str());
        return false;
    }
    TextList keys, cells;
    // Column 0 of the header is never used as a key, since cell 0 of each line is the row name.
    SplitTabCells(lines[0], keys);
    for (size_t line = 1; line < lines.size(); ++line) {
        SplitTabCells(lines[line], cells);
        if (cells.size() != keys.size()) {
            LogWarning("Invalid config in %s:Value count(%d) is not equal to key count(%d), config line = %d",
                       fileName.c_str(), static_cast<int>(cells.size()), static_cast<int>(keys.size()),
                       static_cast<int>(line));
            return false;
        }
        if (cells[0].empty()) {
            LogWarning("Config file %s line %d config name should not be empty!", fileName.c_str(),
                       static_cast<int>(line));
            return false;
        }
        // Lines with the same row name merge into one row; a key that such a line sets again makes
        // AddEx fail and the whole load fail.
        Row* row = fresh->Find(cells[0]);
        if (!row) {
            row = new Row(true);
            fresh->AddEx(cells[0], row);
        }
        for (size_t col = 1; col < keys.size(); ++col) {
            if (!row->AddEx(keys[col], new std::string(cells[col]))) {
                LogWarning("Config file %s line %d column %d have duplicate congfig key name:%s!", fileName.c_str(),
                           static_cast<int>(line), static_cast<int>(col), keys[col].c_str());
                return false;
            }
        }
    }
    // m_Selected points into the old table, so it is cleared before that table is freed; callers
    // must SelectConfig again after a reload.
    m_Selected = nullptr;
    delete m_Table;
    m_Table = fresh.release();
    return true;
}

bool CConfigEx::SelectConfig(const std::string& rowName) {
    Touch();
    m_Selected = m_Table->Find(rowName);
    if (!m_Selected) {
        LogWarning("Config file %s can not find config name = %s", m_FileName.c_str(), rowName.c_str());
        return false;
    }
    return true;
}

bool CConfigEx::HasKey(const std::string& key) { return m_Selected && m_Selected->Find(key); }

CConfigEx::Lookup CConfigEx::Find(const std::string& key, std::string& value, const char* missingText) {
    if (!m_Selected)
        return Lookup::NoRow;
    std::string* cell = m_Selected->Find(key);
    if (!cell) {
        LogWarning(missingText, m_FileName.c_str(), key.c_str());
        return Lookup::Missing;
    }
    if (cell->empty())
        return Lookup::Empty;
    value = *cell;
    return Lookup::Value;
}

std::string CConfigEx::GetString(const std::string& key, const std::string& def) {
    std::string value;
    // A missing key returns an empty string rather than def; no row or an empty cell returns def.
    switch (Find(key, value, "Config file %s can not find conig key = %s")) {
    case Lookup::Missing:
        return {};
    case Lookup::Value:
        return value;
    default:
        return def;
    }
}

int CConfigEx::GetIntWith(const std::string& key, int def, const char* errorText) {
    std::string value;
    // No row, a missing key or an empty cell all yield def; only the missing key is logged.
    if (Find(key, value, "Config file %s can not find conig key = %s") != Lookup::Value)
        return def;
    int result;
    std::string error;
    if (!StrToInt(value, result, error)) {
        LogWarning(errorText, m_FileName.c_str(), error.c_str());
        return def;
    }
    return result;
}

int CConfigEx::GetInt(const std::string& key, int def) {
    return GetIntWith(key, def, "CConfigEx::GetInt!Invalid config value. file %s error = %s");
}

int CConfigEx::GetInt2(const std::string& key, int def) {
    return GetIntWith(key, def, "CConfigEx::GetInt!Invalid config value. file %s err = %s");
}

bool CConfigEx::GetBool(const std::string& key, bool def) {
    std::string value;
    if (Find(key, value, "Config file %s can not find config key = %s") != Lookup::Value)
        return def;
    int result;
    std::string error;
    if (!StrToInt(value, result, error)) {
        LogWarning("CConfigEx::GetBool!Invalid config value. file %s err = %s", m_FileName.c_str(), error.c_str());
        return def;
    }
    // Any nonzero integer is true; text such as "true" fails conversion and yields def.
    return result != 0;
}

bool CConfigEx::StrToInt(const std::string& text, int& out, std::string& error) {
    // Set first so every false return carries it.
    error = "'" + text + "' is not a valid integer value";
    size_t i = 0;
    // Only leading spaces are skipped; a tab or a trailing space makes the conversion fail.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    // Hex is marked by $, x or X right after the sign, or by 0x; "$" or "-" alone leaves no digits
    // and fails.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Checked after each digit, so v stays well within 64 bits and any text over 32 bits
        // fails.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    if (base == 10) {
        // Decimal allows -2147483648 but not 2147483648; negating through int64_t keeps the
        // minimum from overflowing an int.
        if (v > (negative ? 2147483648ull : 2147483647ull))
            return false;
        out = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
    } else {
        // Hexadecimal spells the 32 bits themselves: $FFFFFFFF is -1.
        uint32_t bits = static_cast<uint32_t>(v);
        // A sign on hex negates the 32 bits: "-$1" gives 0xFFFFFFFF, that is -1, and "$80000000"
        // gives INT_MIN.
        out = static_cast<int>(negative ? 0u - bits : bits);
    }
    return true;
}
