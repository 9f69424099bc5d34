/*
 * Reads a tab-separated file into a header, its rows and each row's line number in the file;
 * TabRow then reads typed, range-checked cells of one row by column name. Parse replaces all three
 * vectors on each call, and every error it reports names the line. TabRow keeps only the first
 * failure, so a caller can read every cell of a row and check Ok() once.
 */
#include "Platform/ZoneSharedTables/TabFile.h"

#include "Platform/FileSystem.h"
#include "Platform/TabText.h"

#include <cerrno>
#include <cstdlib>

bool TabFile::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = "cannot be read";
        return false;
    }
    return Parse(text, error);
}

// The header, rows and line numbers are cleared first, so a repeated parse never mixes in the rows
// of an earlier text.
bool TabFile::Parse(const std::string& text, std::string& error) {
    m_Header.clear();
    m_Rows.clear();
    m_Lines.clear();
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> cells = SplitTabCells(line);
        // The first non-blank line is the header, even when blank lines come before it.
        if (m_Header.empty()) {
            m_Header = std::move(cells);
            continue;
        }
        // Parsing stops at the first row of the wrong width; rows read before it stay stored, but
        // the result is false.
        if (cells.size() != m_Header.size()) {
            error = "line " + std::to_string(lineNo) + ": " + std::to_string(cells.size()) +
                    " cells, the header has " + std::to_string(m_Header.size());
            return false;
        }
        m_Rows.push_back(std::move(cells));
        m_Lines.push_back(lineNo);
    }
    // Reached when the text is empty or holds only blank lines.
    if (m_Header.empty()) {
        error = "has no header line";
        return false;
    }
    return true;
}

bool TabFile::RequireColumns(const std::vector<std::string>& names, std::string& error) const {
    for (const std::string& n : names)
        if (ColumnIndex(n) < 0) {
            error = "column " + n + " is missing";
            return false;
        }
    return true;
}

// Linear search; if two header cells share a name, the first one wins.
int TabFile::ColumnIndex(const std::string& name) const {
    for (size_t i = 0; i < m_Header.size(); ++i)
        if (m_Header[i] == name)
            return static_cast<int>(i);
    return -1;
}

void TabRow::Fail(const std::string& why) {
    // A later failure never replaces the first one, so the message names the cell that failed
    // first.
    if (m_Error.empty())
        m_Error = "line " + std::to_string(m_File.LineOf(m_Row)) + ": " + why;
}

int64_t TabRow::Int(const char* column, int64_t min, int64_t max) {
    int c = m_File.ColumnIndex(column);
    if (c < 0) {
        Fail(std::string("column ") + column + " is missing");
        return 0;
    }
    const std::string& s = m_File.Cell(m_Row, c);
    char* end = nullptr;
    // errno is cleared first, so an ERANGE left by an earlier call is not mistaken for this one.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Rejects an empty cell, trailing characters such as "12a" and values beyond long long.
    // strtoll skips leading whitespace, so " 5" is accepted.
    if (s.empty() || *end != '\0' || errno == ERANGE) {
        Fail(std::string(column) + " \"" + s + "\" is not a number");
        return 0;
    }
    // For example, with the bounds 0 and 255, "300" fails as out of range. Every failure returns
    // 0.
    if (v < min || v > max) {
        Fail(std::string(column) + " " + s + " is out of range");
        return 0;
    }
    return v;
}

std::string TabRow::Text(const char* column, size_t maxLength) {
    int c = m_File.ColumnIndex(column);
    if (c < 0) {
        Fail(std::string("column ") + column + " is missing");
        return std::string();
    }
    const std::string& s = m_File.Cell(m_Row, c);
    // The length is in bytes. A cell that is too long fails and gives an empty string.
    if (s.size() > maxLength) {
        Fail(std::string(column) + " is longer than " + std::to_string(maxLength) + " bytes");
        return std::string();
    }
    return s;
}
