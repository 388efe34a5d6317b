#include "WindowPickerLayout.h"

#include "VantleWindowGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

WindowPickerLayout::Switcher WindowPickerLayout::switcher(double viewWidth, const std::vector<double> &labelWidths)
{
    Switcher result;
    if (labelWidths.size() < 2)
        return result;
    constexpr double padding = 32;
    constexpr double smallest = 64;
    constexpr double spacing = 4;
    std::vector<double> widths;
    double total = spacing * double(labelWidths.size() - 1);
    for (double label : labelWidths) {
        widths.push_back(std::max(label + padding, smallest));
        total += widths.back();
    }
    double x = (viewWidth - total) / 2;
    for (double width : widths) {
        result.segments.emplace_back(x, 14, width, 28);
        x += width + spacing;
    }
    result.track = QRectF((viewWidth - total) / 2 - 6, 8, total + 12, 40);
    return result;
}

WindowPickerLayout::Grid WindowPickerLayout::tiles(const QSizeF &viewSize, const std::vector<double> &aspects,
                                                   const std::vector<QSizeF> &ownSizes)
{
    Grid grid;
    const auto count = static_cast<int>(std::min<size_t>(aspects.size(), std::numeric_limits<int32_t>::max()));
    if (count == 0)
        return grid;
    const int columns = std::max(1, int(vantle_grid_columns(count)));
    const int rows = (count + columns - 1) / columns;
    grid.columns = columns;
    const QRectF area = QRectF(QPointF(0, 0), viewSize).adjusted(margin, margin, -margin, -margin);
    if (area.width() <= 0 || area.height() <= 0)
        return grid;
    const double cellWidth = (area.width() - gap * (columns - 1)) / columns;
    const double cellHeight = (area.height() - gap * (rows - 1)) / rows;
    const double boxHeight = cellHeight - labelStrip;
    if (cellWidth <= 0 || boxHeight <= 0)
        return grid;
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const int inRow = row == rows - 1 ? count - columns * (rows - 1) : columns;
        const double rowWidth = inRow * cellWidth + gap * (inRow - 1);
        const double offset = (area.width() - rowWidth) / 2;
        const double aspect = aspects[size_t(i)] > 0 && std::isfinite(aspects[size_t(i)]) ? aspects[size_t(i)] : 1.0;
        QSizeF size(cellWidth, cellWidth / aspect);
        if (cellWidth / aspect > boxHeight)
            size = QSizeF(aspect * boxHeight, boxHeight);
        if (size_t(i) < ownSizes.size() && !ownSizes[size_t(i)].isEmpty()) {
            const QSizeF own = ownSizes[size_t(i)];
            const double shrink = std::min({1.0, own.width() / size.width(), own.height() / size.height()});
            size *= shrink;
        }
        const double x = area.x() + offset + column * (cellWidth + gap) + (cellWidth - size.width()) / 2;
        const double y = area.y() + row * (cellHeight + gap) + (boxHeight - size.height()) / 2;
        grid.tiles.push_back({i, QRectF(QPointF(x, y), size)});
    }
    return grid;
}

QRectF WindowPickerLayout::tileRegion(const QRectF &tile)
{
    return tile.adjusted(-24, -24, 24, 24 + 44);
}

int WindowPickerLayout::stepVertical(int index, int count, int columns, int direction)
{
    return vantle_grid_step_vertical(index, count, columns, direction);
}
