/*
 * Parses INI text line by line into sections kept in file order, each holding a list of trimmed
 * key/value pairs, with a parallel list of section names. LoadFromFile hands the file's text to
 * LoadFromText, which rebuilds both lists from scratch. Lookups search linearly without regard to
 * case and return the first matching key of a section.
 */
#include "GameLogic/ScriptLoader/IniFile.h"

#include "Platform/FileSystem.h"
#include "ShareDefine/TextHelpers.h"

#include <climits>
#include <strings.h>

namespace {
// Lengths must match before the case-blind compare, so "Main" and "Mains" differ.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
} // namespace

bool CIniFile::LoadFromFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        // Parsing empty text clears whatever an earlier load left.
        LoadFromText(std::string());
        return false;
    }
    LoadFromText(text);
    return true;
}

void CIniFile::LoadFromText(const std::string& text) {
    m_Sections.clear();
    m_SectionNames.clear();
    Section* current = nullptr;
    size_t start = 0;
    // Using <= gives one last pass for text after the final newline; a trailing newline or empty
    // text only yields an empty line, which is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = TrimBlank(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // "[ Main ]" gives "Main", and without a closing bracket the rest of the line becomes
            // the name.
            std::string name = TrimBlank(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (Section& s : m_Sections)
                if (SameName(s.Name, name))
                    current = &s;
            // current is taken again after each push_back, so a reallocation of m_Sections never
            // leaves it pointing at the old block.
            if (!current) {
                m_Sections.push_back(Section{name, {}});
                m_SectionNames.push_back(name);
                current = &m_Sections.back();
            }
            continue;
        }
        size_t equals = line.find('=');
        // Key lines before the first header are dropped.
        if (!current || equals == std::string::npos)
            continue;
        // The line splits at the first "=", so "a = b=c" stores key "a" with value "b=c".
        current->Values.emplace_back(TrimBlank(line.substr(0, equals)), TrimBlank(line.substr(equals + 1)));
    }
}

const CIniFile::Section* CIniFile::FindSection(const std::string& name) const {
    for (const Section& s : m_Sections)
        if (SameName(s.Name, name))
            return &s;
    return nullptr;
}

const std::string* CIniFile::FindValue(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    for (const auto& [name, value] : s->Values)
        if (SameName(name, key))
            return &value;
    return nullptr;
}

std::string CIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    const std::string* value = FindValue(section, key);
    return value ? *value : fallback;
}

int32_t CIniFile::ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const {
    const std::string* value = FindValue(section, key);
    if (!value)
        return fallback;
    int32_t number = 0;
    return ParseDecimal(*value, number) ? number : 0;
}

bool CIniFile::ParseDecimal(const std::string& text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // An empty text or a lone sign is not a number.
    if (i == text.size())
        return false;
    int64_t number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
        // Stopping just past INT32_MAX+1 keeps the int64 from overflowing on long digit runs and
        // still lets "-2147483648" through, while "2147483648" fails the range check below.
        if (number > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}
