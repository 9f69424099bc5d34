#pragma once
#include <string>
#include <vector>

// One owner-data list of the console. A refresh reads only the row count; the texts of a row are
// built when the view draws it, so a pool of thousands costs only its visible rows.
class ConsoleTable {
public:
    virtual ~ConsoleTable() = default;
    virtual std::vector<std::string> Columns() const = 0;
    int RowCount() const { return m_RowCount; }
    void Refresh() { m_RowCount = CountRows(); }
    // Empty when the row's object is missing (the row is drawn without texts).
    virtual std::vector<std::string> RowTexts(int row) = 0;
    // Drawn in red: the traced script of a script list.
    virtual bool IsRowMarked(int) { return false; }
    // Columns whose texts the view must show whole: sized to their content at each refresh.
    virtual std::vector<int> ContentSizedColumns() const { return {}; }

protected:
    virtual int CountRows() = 0;

private:
    int m_RowCount = 0;
};

// A list whose rows the model has put together already (the profile lists, the timer library's
// rows): the view reads them as they are.
class ConsoleRowsTable : public ConsoleTable {
public:
    explicit ConsoleRowsTable(std::vector<std::string> columns) : m_Columns(std::move(columns)) {}
    std::vector<std::string> Columns() const override { return m_Columns; }
    std::vector<std::string> RowTexts(int row) override {
        return row >= 0 && row < static_cast<int>(m_Rows.size()) ? m_Rows[row] : std::vector<std::string>();
    }
    void SetRows(std::vector<std::vector<std::string>> rows) { m_Rows = std::move(rows); }
    // Rows as a library hands them: the first row names the columns.
    void SetRowsWithHeader(std::vector<std::vector<std::string>> rows) {
        if (!rows.empty()) {
            m_Columns = std::move(rows.front());
            rows.erase(rows.begin());
        }
        m_Rows = std::move(rows);
    }

protected:
    int CountRows() override { return static_cast<int>(m_Rows.size()); }

private:
    std::vector<std::string> m_Columns;
    std::vector<std::vector<std::string>> m_Rows;
};
