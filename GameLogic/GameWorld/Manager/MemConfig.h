#pragma once
#include <map>
#include <string>

// An ini file held in memory: sections of key=value lines. Keys are read from the selected
// section as text, empty when absent or while no file is loaded.
class MemConfig {
public:
    bool LoadFromFile(const std::string& path);
    void SelectSection(const std::string& section) { m_Section = section; }
    std::string ReadString(const std::string& key) const;
    // The text as a decimal integer; missing or not a number: 0.
    int ReadInt(const std::string& key) const;
    bool IsLoaded() const { return m_Loaded; }

private:
    // Section and key names are matched without regard to case, as the ini readers of the
    // original system did.
    static std::string Fold(const std::string& text);

    bool m_Loaded = false;
    std::string m_Section;
    std::map<std::string, std::map<std::string, std::string>> m_Sections;
};
