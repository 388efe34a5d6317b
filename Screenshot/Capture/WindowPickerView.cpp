// Tile pictures are scaled once per layout to their exact device-pixel size and then drawn unfiltered; a hover
// change repaints only the old and new tile regions and the switcher's track.
#include "WindowPickerView.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont weighted(double pointSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QPainterPath capsule(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

// A soft dark shadow below a picture, in a few widening translucent rings instead of a blur.
void paintShadow(QPainter &painter, const QRectF &rect)
{
    const QRectF below = rect.translated(0, 3);
    painter.setPen(Qt::NoPen);
    for (int ring = 7; ring >= 1; --ring) {
        const double grow = ring * 2.0;
        painter.setBrush(black(0.55 / 7));
        painter.drawRoundedRect(below.adjusted(-grow, -grow, grow, grow), grow, grow);
    }
}

}

WindowPickerView::WindowPickerView(const CapturedImage &backdropImage, QRect screenFrame,
                                   std::vector<DisplayGroup> displayGroups, int selectedIndex,
                                   ResolveCallback resolve, QWidget *parent)
    : OverlayView(parent)
    , backdrop(backdropImage.image())
    , groups(std::move(displayGroups))
    , backingScale(backdropImage.scale())
    , onResolve(std::move(resolve))
    , switcherFont(weighted(13, QFont::DemiBold))
{
    for (DisplayGroup &group : groups) {
        // A picture that is no image cannot be offered.
        std::erase_if(group.windows, [](const PickableWindow &window) { return window.image.image().isNull(); });
    }
    selected = groups.empty() ? 0 : std::clamp(selectedIndex, 0, int(groups.size()) - 1);
    setGeometry(0, 0, screenFrame.width(), screenFrame.height());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    layoutPage();
    const QPoint pointer = QCursor::pos();
    if (screenFrame.contains(pointer))
        hovered = tileAt(QPointF(pointer - screenFrame.topLeft()));
}

void WindowPickerView::cancelOperation()
{
    onResolve(std::nullopt);
}

void WindowPickerView::layoutPage()
{
    std::vector<double> labelWidths;
    const QFontMetricsF metrics(switcherFont);
    for (const DisplayGroup &group : groups)
        labelWidths.push_back(metrics.horizontalAdvance(group.label));
    switcherLayout = WindowPickerLayout::switcher(width(), labelWidths);
    std::vector<double> aspects;
    std::vector<QSizeF> ownSizes;
    if (!groups.empty()) {
        for (const PickableWindow &window : groups[size_t(selected)].windows) {
            aspects.push_back(window.aspect);
            const CapturedImage &picture = window.image;
            ownSizes.emplace_back(picture.width() / picture.scale(), picture.height() / picture.scale());
        }
    }
    grid = WindowPickerLayout::tiles(QSizeF(size()), aspects, ownSizes);
    tileThumbs.clear();
    for (const WindowPickerLayout::Tile &tile : grid.tiles) {
        const QImage &full = groups[size_t(selected)].windows[size_t(tile.window)].image.image();
        const QSize pixels(std::max(1, int(tile.rect.width() * backingScale)),
                           std::max(1, int(tile.rect.height() * backingScale)));
        QImage scaled = full.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        tileThumbs.push_back(scaled.isNull() ? full : scaled);
    }
}

void WindowPickerView::showPage(int index)
{
    if (index == selected || index < 0 || index >= int(groups.size()))
        return;
    selected = index;
    hovered.reset();
    layoutPage();
    update();
}

void WindowPickerView::resizeEvent(QResizeEvent *event)
{
    OverlayView::resizeEvent(event);
    layoutPage();
    update();
}

bool WindowPickerView::validTile(const std::optional<int> &tile) const
{
    return tile && *tile >= 0 && *tile < int(grid.tiles.size());
}

std::optional<int> WindowPickerView::tileAt(QPointF point) const
{
    for (size_t i = 0; i < grid.tiles.size(); ++i) {
        if (grid.tiles[i].rect.contains(point))
            return int(i);
    }
    return std::nullopt;
}

std::optional<int> WindowPickerView::segmentAt(QPointF point) const
{
    for (size_t i = 0; i < switcherLayout.segments.size(); ++i) {
        if (switcherLayout.segments[i].contains(point))
            return int(i);
    }
    return std::nullopt;
}

void WindowPickerView::updateTile(const std::optional<int> &tile)
{
    if (validTile(tile))
        update(WindowPickerLayout::tileRegion(grid.tiles[size_t(*tile)].rect).toAlignedRect());
}

void WindowPickerView::enterEvent(QEnterEvent *event)
{
    updateHover(event->position());
}

void WindowPickerView::mouseMoveEvent(QMouseEvent *event)
{
    updateHover(event->position());
}

void WindowPickerView::updateHover(QPointF point)
{
    if (groups.size() >= 2) {
        const auto segment = segmentAt(point);
        if (segment != hoveredSeg) {
            hoveredSeg = segment;
            update(switcherLayout.track.toAlignedRect());
        }
        if (switcherLayout.track.contains(point))
            return;
    }
    // Moving into a gap keeps the ring where it was.
    const auto tile = tileAt(point);
    if (!tile || tile == hovered)
        return;
    const auto old = hovered;
    hovered = tile;
    if (focusOnSwitcher) {
        focusOnSwitcher = false;
        update();
    }
    updateTile(old);
    updateTile(hovered);
}

void WindowPickerView::leaveEvent(QEvent *)
{
    updateTile(hovered);
    hovered.reset();
    if (hoveredSeg) {
        hoveredSeg.reset();
        update(switcherLayout.track.toAlignedRect());
    }
}

void WindowPickerView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF point = event->position();
    if (groups.size() >= 2 && switcherLayout.track.contains(point)) {
        if (const auto segment = segmentAt(point))
            showPage(*segment);
        return;
    }
    if (const auto tile = tileAt(point)) {
        pickTile(*tile);
        return;
    }
    onResolve(std::nullopt);
}

void WindowPickerView::pickTile(int tile)
{
    const int window = grid.tiles[size_t(tile)].window;
    onResolve(groups[size_t(selected)].windows[size_t(window)]);
}

void WindowPickerView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        pressReturn();
        return;
    case Qt::Key_Escape:
        onResolve(std::nullopt);
        return;
    case Qt::Key_Left:
        moveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        moveFocus(1, 0);
        return;
    case Qt::Key_Down:
        moveFocus(0, 1);
        return;
    case Qt::Key_Up:
        moveFocus(0, -1);
        return;
    default:
        OverlayView::keyPressEvent(event);
    }
}

void WindowPickerView::pressReturn()
{
    if (focusOnSwitcher) {
        focusOnSwitcher = false;
        if (!validTile(hovered))
            hovered = grid.tiles.empty() ? std::nullopt : std::optional<int>(0);
        update();
        return;
    }
    if (grid.tiles.empty())
        return;
    pickTile(validTile(hovered) ? *hovered : 0);
}

void WindowPickerView::moveFocus(int dx, int dy)
{
    if (focusOnSwitcher) {
        if (dx != 0) {
            showPage(std::clamp(selected + dx, 0, int(groups.size()) - 1));
        } else if (dy > 0) {
            focusOnSwitcher = false;
            if (!validTile(hovered))
                hovered = grid.tiles.empty() ? std::nullopt : std::optional<int>(0);
            update();
        }
        return;
    }
    if (moveTileFocus(dx, dy))
        return;
    if (dy < 0 && groups.size() >= 2) {
        focusOnSwitcher = true;
        update();
    }
}

bool WindowPickerView::moveTileFocus(int dx, int dy)
{
    const int count = int(grid.tiles.size());
    if (count == 0)
        return false;
    const int current = validTile(hovered) ? *hovered : 0;
    if (dx != 0) {
        // The focus neither wraps nor leaves the grid sideways; a sideways move counts as made.
        const int next = current + dx;
        if (next >= 0 && next < count) {
            hovered = next;
            focusOnSwitcher = false;
            update();
        }
        return true;
    }
    const int next = WindowPickerLayout::stepVertical(current, count, grid.columns, dy);
    if (next < 0)
        return false;
    hovered = next;
    focusOnSwitcher = false;
    update();
    return true;
}

void WindowPickerView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), backdrop);
    painter.fillRect(rect(), black(0.6));
    painter.setRenderHint(QPainter::Antialiasing);
    paintSwitcher(painter);
    if (grid.tiles.empty()) {
        if (!groups.empty() && groups[size_t(selected)].windows.empty()) {
            painter.setFont(weighted(15, QFont::Medium));
            painter.setPen(white(0.85));
            painter.drawText(rect(), Qt::AlignCenter, QString::fromLatin1(emptyPageText));
        }
        return;
    }
    for (size_t i = 0; i < grid.tiles.size(); ++i) {
        if (WindowPickerLayout::tileRegion(grid.tiles[i].rect).intersects(QRectF(event->rect())))
            paintTile(painter, int(i));
    }
}

void WindowPickerView::paintTile(QPainter &painter, int index) const
{
    const WindowPickerLayout::Tile &tile = grid.tiles[size_t(index)];
    paintShadow(painter, tile.rect);
    const QImage &picture = tileThumbs.size() == grid.tiles.size()
        ? tileThumbs[size_t(index)]
        : groups[size_t(selected)].windows[size_t(tile.window)].image.image();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(tile.rect, picture);
    painter.restore();
    if (hovered == index && !focusOnSwitcher) {
        paintHoverRing(painter, tile.rect);
        paintTileLabel(painter, groups[size_t(selected)].windows[size_t(tile.window)].appName, tile.rect);
    }
}

void WindowPickerView::paintHoverRing(QPainter &painter, const QRectF &tile) const
{
    const QPainterPath ring = capsule(tile.adjusted(-5, -5, 5, 5), 11);
    QColor accent = palette().color(QPalette::Highlight);
    QColor glow = accent;
    glow.setAlphaF(0.3f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(glow, 10));
    painter.drawPath(ring);
    painter.setPen(QPen(accent, 4));
    painter.drawPath(ring);
}

void WindowPickerView::paintTileLabel(QPainter &painter, const QString &name, const QRectF &tile) const
{
    const QFont font = weighted(13, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double height = metrics.height() + 12;
    const double width = metrics.horizontalAdvance(name) + 24;
    const QRectF bounds(rect());
    double y = tile.bottom() + 9;
    // Near the bottom edge the label goes above the tile; near the right edge it is pulled in.
    if (y + height > bounds.bottom() - 8)
        y = tile.top() - height - 9;
    double x = std::min(tile.center().x() - width / 2, bounds.right() - width - 8);
    x = std::max(x, 8.0);
    y = std::max(y, 8.0);
    const QRectF pill(x, y, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(0.8));
    painter.drawPath(capsule(pill, height / 2));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, name);
}

void WindowPickerView::paintSwitcher(QPainter &painter) const
{
    if (groups.size() < 2)
        return;
    const QRectF &track = switcherLayout.track;
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(0.5));
    painter.drawPath(capsule(track, track.height() / 2));
    painter.setFont(switcherFont);
    for (size_t i = 0; i < switcherLayout.segments.size(); ++i) {
        const QRectF &segment = switcherLayout.segments[i];
        const bool isSelected = int(i) == selected;
        if (isSelected || hoveredSeg == int(i)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(white(isSelected ? 0.24 : 0.12));
            painter.drawPath(capsule(segment, segment.height() / 2));
        }
        painter.setPen(white(isSelected ? 1.0 : 0.8));
        painter.drawText(segment, Qt::AlignCenter, groups[i].label);
    }
    if (focusOnSwitcher && selected < int(switcherLayout.segments.size())) {
        const QRectF segment = switcherLayout.segments[size_t(selected)].adjusted(-2, -2, 2, 2);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2.5));
        painter.drawPath(capsule(segment, segment.height() / 2));
    }
}
