/*
 * Provides the Qt pieces of the console's map pages and its packet graph. MapGridModel is a table
 * model with no data of its own: each cell's text and background are asked of MapGridView for the
 * copy chosen in the console model. MapPaintBox keeps a picture of the current map's collision
 * codes, scaled by a zoom. Over that picture it paints, on each repaint, the marks MapGridView
 * lists for the copy, and it reports the hovered cell's information lines through its OnHint
 * callbacks. PerformanceGraph keeps the last kGraphPoints values and draws them as a green line
 * scaled to the largest value.
 */
#include "Console/ConsoleMapWidgets.h"

#include "GameLogic/Console/ConsoleModel.h"
#include "GameLogic/Console/MapGridView.h"
#include "GameLogic/GameWorld/Manager/GameWorldManager.h"
#include "GameLogic/GameWorld/Manager/WorldSharedData.h"
#include "GameLogic/GameWorld/PlayerRegistry/PlayerManager.h"

#include <QBrush>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Number of samples the packet graph keeps; the x step is width / (kGraphPoints - 1), so a full
// history spans the whole width.
constexpr size_t kGraphPoints = 120;
} // namespace

// Red comes from the low byte, green from the next and blue from the third; the top byte is
// ignored. For example 0x00FF00 gives (0, 255, 0), the graph's green.
QColor FromWindowsColour(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// A model reset rather than a data change, because the row and column counts change and views must
// drop their old geometry and selection.
void MapGridModel::SetSize(int columns, int rows) {
    beginResetModel();
    m_Columns = columns;
    m_Rows = rows;
    endResetModel();
}

// Marks every cell changed without a reset, so the view keeps its selection and scroll position.
// The guard avoids building indexes from -1 on an empty grid.
void MapGridModel::Repaint() {
    if (m_Rows > 0 && m_Columns > 0)
        emit dataChanged(index(0, 0), index(m_Rows - 1, m_Columns - 1));
}

QVariant MapGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Looked up on every call, so the cells follow whichever copy the combo box picks at paint
    // time; a null copy goes on to MapGridView as it is.
    GameWorld* copy = m_Model.Choice().ChosenCopy();
    if (role == Qt::DisplayRole) {
        std::string text = MapGridView::CellText(copy, index.column(), index.row());
        // An empty text returns a null variant, so the cell shows nothing rather than an empty
        // string.
        return text.empty() ? QVariant() : QVariant(QString::fromStdString(text));
    }
    if (role == Qt::BackgroundRole) {
        const int colour = MapGridView::CellColour(copy, index.column(), index.row());
        // kBlank means no brush, which leaves the view's default background.
        if (colour == MapGridView::kBlank)
            return {};
        return QBrush(FromWindowsColour(static_cast<uint32_t>(colour)));
    }
    return {};
}

MapPaintBox::MapPaintBox(ConsoleModel& model, QWidget* parent) : QWidget(parent), m_Model(model) {
    // Mouse tracking makes mouseMoveEvent fire without a pressed button, which is what drives the
    // hover hint.
    setMouseTracking(true);
}

// Rebuilds the whole picture, so a zoom change costs width × height pixel writes. Here width and
// height are the map size times the zoom.
void MapPaintBox::BuildMapImage(int zoom) {
    m_Zoom = zoom;
    const int width = WorldSharedData::GetCurrentMapWidth() * zoom;
    const int height = WorldSharedData::GetCurrentMapHeight() * zoom;
    // The widget is never given a zero size, even when zoom is 0 or the map has no size.
    setFixedSize(width > 0 ? width : 1, height > 0 ? height : 1);
    // With no drawable area the picture is cleared, and paintEvent then skips it and draws only
    // marks.
    if (width <= 0 || height <= 0) {
        m_Image = QImage();
        update();
        return;
    }
    m_Image = QImage(width, height, QImage::Format_RGB32);
    // Each map cell becomes a zoom × zoom block. With zoom 3, pixels 0 to 2 on either axis read
    // cell 0 and pixels 3 to 5 read cell 1.
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px)
            m_Image.setPixelColor(px, py,
                                  FromWindowsColour(MapGridView::MapImageColour(
                                      WorldSharedData::GetCollisionCode(px / zoom, py / zoom))));
    update();
}

void MapPaintBox::Mark(QPainter& painter, int x, int y, uint32_t colour) const {
    // The mark grows with the zoom and is centred on the cell's top-left pixel, x * zoom and y *
    // zoom, not on the block's middle.
    const int radius = 2 * m_Zoom;
    painter.setBrush(FromWindowsColour(colour));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(x * m_Zoom, y * m_Zoom), radius, radius);
}

void MapPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_Image.isNull())
        painter.drawImage(0, 0, m_Image);
    // Without a world manager only the map picture is drawn.
    GameWorldManager* manager = GetGameWorldManager();
    if (manager == nullptr)
        return;
    // The filter set by SetOnlyShow, an ID and a kind, is passed to MapGridView, which picks the
    // marks.
    for (const MapGridView::MapMark& mark : MapGridView::MapMarks(
             m_Model.Choice().ChosenCopy(), manager->GetPlayerManager(), m_OnlyShowID, m_OnlyShowKind))
        Mark(painter, mark.X, mark.Y, mark.Colour);
}

void MapPaintBox::mouseMoveEvent(QMouseEvent* event) {
    // A zero zoom would divide by zero below; without a hint callback there is nothing to report.
    if (m_Zoom == 0 || !OnHint)
        return;
    const QPoint at = event->position().toPoint();
    // The mouse position divided by the zoom gives the map cell under the cursor.
    std::vector<std::string> lines =
        MapGridView::FillCellInfo(m_Model.Choice().ChosenCopy(), at.x() / m_Zoom, at.y() / m_Zoom);
    QString text;
    // Joins the lines with newlines and no trailing one; an empty list yields an empty text that
    // is still reported.
    for (const std::string& line : lines) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(line.c_str());
    }
    OnHint(text, at);
}

// Lets the owner hide its hint label once the cursor leaves the map.
void MapPaintBox::leaveEvent(QEvent*) {
    if (OnHintLeave)
        OnHintLeave();
}

void PerformanceGraph::AddPoint(int value) {
    m_Points.push_back(value);
    // Drops the oldest samples so that at most kGraphPoints remain.
    while (m_Points.size() > kGraphPoints)
        m_Points.pop_front();
    update();
}

void PerformanceGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // At least two points are needed for a line segment.
    if (m_Points.size() < 2)
        return;
    // Starts at 1 so an all-zero history does not divide by zero and draws along the bottom.
    int top = 1;
    for (int v : m_Points)
        top = std::max(top, v);
    painter.setPen(FromWindowsColour(0x00FF00));
    const double dx = static_cast<double>(width()) / static_cast<double>(kGraphPoints - 1);
    for (size_t i = 1; i < m_Points.size(); ++i) {
        auto y = [&](int v) {
            // Maps 0 to the bottom row (height - 1) and the largest value to row 1. For example,
            // with height 100 and top 50, the value 25 gives 99 - 25*98/50 = 50.
            return height() - 1 - static_cast<int>(static_cast<double>(v) * (height() - 2) / top);
        };
        painter.drawLine(static_cast<int>(static_cast<double>(i - 1) * dx), y(m_Points[i - 1]),
                         static_cast<int>(static_cast<double>(i) * dx), y(m_Points[i]));
    }
}
