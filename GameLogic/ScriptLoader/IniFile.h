#pragma once
#include "ShareDefine/TextHelpers.h"

#include <cstdint>
#include <string>
#include <vector>

// A Windows INI file read whole into memory. Section and key names compare without regard to case,
// values are trimmed, lines starting with ";" are comments, and lines that are neither a section
// header nor "key=value" are ignored, as Windows ignores them.
class CIniFile {
public:
    // A file that cannot be read leaves the object empty (no sections) and answers false.
    bool LoadFromFile(const std::string& path);
    void LoadFromText(const std::string& text);

    // Section names in file order; a repeated header adds its keys to the first section of that name.
    const TextList& GetSections() const { return m_SectionNames; }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Decimal only; a value that is not a 32-bit decimal number reads as 0, a missing key as fallback.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;

    // Strict decimal: optional sign, digits, within 32 bits.
    static bool ParseDecimal(const std::string& text, int32_t& value);

private:
    struct Section {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Values;
    };
    const Section* FindSection(const std::string& name) const;
    const std::string* FindValue(const std::string& section, const std::string& key) const;

    std::vector<Section> m_Sections;
    TextList m_SectionNames;
};
