#pragma once
#include <QAbstractTableModel>
#include <QImage>
#include <QWidget>

#include <deque>
#include <functional>

class ConsoleModel;
class GameObj;

// The map grid of the page "地图格子": a header row and column, then one cell per map cell of the
// picked copy, coloured and counted as the model says.
class MapGridModel final : public QAbstractTableModel {
public:
    MapGridModel(ConsoleModel& model, QObject* parent) : QAbstractTableModel(parent), m_Model(model) {}
    // The grid's size: map width x zoom by map height x zoom cells.
    void SetSize(int columns, int rows);
    void Repaint();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_Columns;
    }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ConsoleModel& m_Model;
    int m_Columns = 0;
    int m_Rows = 0;
};

// The drawn map of the page "地图": the picture of the tile codes, built once per zoom, and the
// marks of the objects the only-show kind picks, drawn over it at each paint.
class MapPaintBox final : public QWidget {
public:
    MapPaintBox(ConsoleModel& model, QWidget* parent);
    void BuildMapImage(int zoom);
    void SetOnlyShow(int id, int kind) {
        m_OnlyShowID = id;
        m_OnlyShowKind = kind;
    }
    // The hint of the cell under the mouse: its information lines, or none.
    std::function<void(const QString& text, const QPoint& at)> OnHint;
    std::function<void()> OnHintLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Mark(QPainter& painter, int x, int y, uint32_t colour) const;

    ConsoleModel& m_Model;
    QImage m_Image;
    int m_Zoom = 1;
    int m_OnlyShowID = 0;
    int m_OnlyShowKind = 2;
};

// The packet graph: the GameServer packets per second of the last refreshes.
class PerformanceGraph final : public QWidget {
public:
    using QWidget::QWidget;
    void AddPoint(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<int> m_Points;
};

// A Windows colour value (blue in the high byte) as a Qt colour.
QColor FromWindowsColour(uint32_t colour);
