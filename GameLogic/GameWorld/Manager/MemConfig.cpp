/*
 * Parses an ini file into a map of sections, each holding keys, with section and key names folded
 * to lower case. Reads are answered from the section named by SelectSection. LoadFromFile drops
 * earlier content only after the file has been read. Lines before any header fall under the empty
 * section name.
 */
#include "GameLogic/GameWorld/Manager/MemConfig.h"

#include "Platform/FileSystem.h"
#include "ShareDefine/ConfigEx.h"

#include <cctype>
#include <sstream>

namespace {
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}
} // namespace

std::string MemConfig::Fold(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool MemConfig::LoadFromFile(const std::string& path) {
    std::string content;
    if (!ReadWholeFile(path, content))
        return false;
    m_Sections.clear();
    std::istringstream lines(content);
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // For example, "[ Net ]" becomes "net". Indexing the map creates the section, so a
            // header with no keys still exists.
            section = Fold(Trim(line.substr(1, line.size() - 2)));
            m_Sections[section];
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = Fold(Trim(line.substr(0, eq)));
        auto& keys = m_Sections[section];
        // The first occurrence of a key wins. For example, "a=1" followed by "a=2" keeps "1".
        if (keys.find(key) == keys.end())
            keys[key] = Trim(line.substr(eq + 1));
    }
    m_Loaded = true;
    return true;
}

std::string MemConfig::ReadString(const std::string& key) const {
    if (!m_Loaded)
        return std::string();
    // The selected name is folded when a key is read, so SelectSection("NET") finds "[net]".
    auto section = m_Sections.find(Fold(m_Section));
    if (section == m_Sections.end())
        return std::string();
    auto value = section->second.find(Fold(key));
    return value == section->second.end() ? std::string() : value->second;
}

int MemConfig::ReadInt(const std::string& key) const {
    std::string text = ReadString(key);
    int value = 0;
    std::string error;
    // An unparsable text also gives 0, so a missing key and a key holding 0 read the same.
    if (text.empty() || !CConfigEx::StrToInt(text, value, error))
        return 0;
    return value;
}
