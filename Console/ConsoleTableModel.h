#pragma once
#include <QAbstractTableModel>

#include <string>
#include <vector>

class ConsoleTable;

// An owner-data list view's model: the row count is the table's last refreshed count and a row's
// texts are asked for when the view draws it (the last row asked is kept for its other columns).
class ConsoleTableModel final : public QAbstractTableModel {
public:
    ConsoleTableModel(ConsoleTable& table, QObject* parent);
    // After the table's refresh: the new count, every visible row drawn again.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const std::vector<std::string>& Row(int row) const;

    ConsoleTable& m_Table;
    std::vector<std::string> m_Columns;
    int m_Rows = 0;
    mutable int m_CachedRow = -1;
    mutable std::vector<std::string> m_CachedTexts;
};
