#pragma once
#include "ShareDefine/AIndexList.h"

#include <cstdint>
#include <string>

// Settings table: a tab-separated file with one row per server process. Row names and keys are
// compared byte-wise, case-sensitively.
class CConfigEx {
public:
    using Row = AIndexListPro<std::string, std::string>;

    CConfigEx();
    ~CConfigEx();
    CConfigEx(const CConfigEx&) = delete;
    CConfigEx& operator=(const CConfigEx&) = delete;

    bool LoadFromFile(const std::string& fileName);
    bool SelectConfig(const std::string& rowName);
    std::string GetString(const std::string& key, const std::string& def);
    int GetInt(const std::string& key, int def);
    // The same lookup with the shorter conversion text; the sight code reads its list limit with it.
    int GetInt2(const std::string& key, int def);
    bool GetBool(const std::string& key, bool def);
    void Clear();

    int RowCount() const { return m_Table->Count(); }
    bool HasSelection() const { return m_Selected != nullptr; }
    // The selected row has the key (asked without a log line).
    bool HasKey(const std::string& key);
    const std::string& FileName() const { return m_FileName; }

    // Changes whenever any settings table is made, loaded, selected, cleared or freed: a reader on a
    // hot path keeps what it read until the figure moves.
    static uint64_t Generation();

    // The strict integer conversion of the settings: blanks, sign, decimal or $/x/0x hex, 32 bits.
    static bool StrToInt(const std::string& text, int& out, std::string& error);

private:
    enum class Lookup { NoRow, Missing, Empty, Value };
    Lookup Find(const std::string& key, std::string& value, const char* missingText);
    int GetIntWith(const std::string& key, int def, const char* errorText);

    using Table = AIndexListPro<std::string, Row>;
    Table* m_Table;
    Row* m_Selected = nullptr;
    std::string m_FileName;
};
