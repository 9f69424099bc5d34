/*
 * Adapts a ConsoleTable to Qt's item views. The model caches the column names and row count from
 * the table's last refresh. It asks the table for one row's texts only when a view draws that row,
 * keeping the most recent row for the row's other columns. After each table refresh the owner
 * calls Reload: a changed shape resets the model, and otherwise every cell is marked changed. Rows
 * the table marks are drawn in red.
 */
#include "Console/ConsoleTableModel.h"

#include "GameLogic/Console/ConsoleTable.h"

#include <QBrush>
#include <QColor>

// Takes the table's current columns and count, so the view has a shape before the first Reload.
ConsoleTableModel::ConsoleTableModel(ConsoleTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_Table(table), m_Columns(table.Columns()), m_Rows(table.RowCount()) {}

void ConsoleTableModel::Reload() {
    std::vector<std::string> columns = m_Table.Columns();
    const int rows = m_Table.RowCount();
    // Drops the cached row, since after a refresh the same row number can hold other texts.
    m_CachedRow = -1;
    // Only a change of columns or count resets the model, which clears the view's selection;
    // otherwise dataChanged repaints and keeps the selection and scroll position.
    if (columns != m_Columns || rows != m_Rows) {
        beginResetModel();
        m_Columns = std::move(columns);
        m_Rows = rows;
        endResetModel();
        return;
    }
    if (m_Rows > 0 && !m_Columns.empty())
        emit dataChanged(index(0, 0), index(m_Rows - 1, static_cast<int>(m_Columns.size()) - 1));
}

int ConsoleTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_Rows; }

int ConsoleTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_Columns.size());
}

const std::vector<std::string>& ConsoleTableModel::Row(int row) const {
    // A view asks for every column of a row in turn, so this reads the table once per row instead
    // of once per cell.
    if (row != m_CachedRow) {
        m_CachedTexts = m_Table.RowTexts(row);
        m_CachedRow = row;
    }
    return m_CachedTexts;
}

QVariant ConsoleTableModel::data(const QModelIndex& index, int role) const {
    // Rows past the cached count are refused, because the table may have refreshed to fewer rows
    // before Reload ran.
    if (!index.isValid() || index.row() >= m_Rows)
        return {};
    if (role == Qt::ForegroundRole)
        return m_Table.IsRowMarked(index.row()) ? QVariant(QBrush(Qt::red)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const std::vector<std::string>& texts = Row(index.row());
    const auto column = static_cast<size_t>(index.column());
    // A row with fewer texts than columns shows empty cells in the missing columns.
    return column < texts.size() ? QString::fromUtf8(texts[column].c_str()) : QString();
}

QVariant ConsoleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to Qt's default header text.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_Columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(m_Columns[static_cast<size_t>(section)].c_str());
}
