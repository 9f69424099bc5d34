#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A tab-separated table file: the first line names the columns, every further line is one row
// with exactly as many cells. Blank lines are skipped; a trailing "\r" is ignored.
class TabFile {
public:
    // False with a reason when the file cannot be read or a row does not fit.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, std::string& error);
    // False with a reason when a column is missing.
    bool RequireColumns(const std::vector<std::string>& names, std::string& error) const;

    size_t RowCount() const { return m_Rows.size(); }
    // The file's line number of a row (the header is line 1).
    int LineOf(size_t row) const { return m_Lines[row]; }
    int ColumnIndex(const std::string& name) const;
    const std::string& Cell(size_t row, int column) const { return m_Rows[row][static_cast<size_t>(column)]; }

private:
    std::vector<std::string> m_Header;
    std::vector<std::vector<std::string>> m_Rows;
    std::vector<int> m_Lines;
};

// Reads typed cells of one row by column name; the first failure is kept as the row's error.
class TabRow {
public:
    TabRow(const TabFile& file, size_t row) : m_File(file), m_Row(row) {}
    int64_t Int(const char* column, int64_t min, int64_t max);
    std::string Text(const char* column, size_t maxLength);
    bool Ok() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    void Fail(const std::string& why);

private:
    const TabFile& m_File;
    size_t m_Row;
    std::string m_Error;
};
