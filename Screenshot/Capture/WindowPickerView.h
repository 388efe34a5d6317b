// The window picker over a frozen screen: the screen dimmed, the windows of one display as a centred grid of
// their pictures, a display switcher on top with two or more displays, and a ring and the program's name on the
// tile under the pointer or the keyboard focus. A click or Return reports a window; Escape, Ctrl+Q or a click
// outside every tile reports nothing. It reports every such event; the controller keeps the first.
#pragma once

#include "CapturedImage.h"
#include "OverlayView.h"
#include "PickableWindow.h"
#include "WindowPickerLayout.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

class WindowPickerView final : public OverlayView {
public:
    using ResolveCallback = std::function<void(std::optional<PickableWindow>)>;

    // The backdrop must be an image (see canShow); at least one group is expected, an empty list shows an
    // empty page. The view covers the screen's frame (logical pixels); selected is clamped to the groups.
    WindowPickerView(const CapturedImage &backdrop, QRect screenFrame, std::vector<DisplayGroup> groups, int selected,
                     ResolveCallback onResolve, QWidget *parent = nullptr);

    static bool canShow(const CapturedImage &backdrop) { return !backdrop.image().isNull(); }

    void cancelOperation() override;

    int selectedGroup() const { return selected; }
    const std::vector<DisplayGroup> &displayGroups() const { return groups; }
    const std::vector<WindowPickerLayout::Tile> &tiles() const { return grid.tiles; }
    int gridColumns() const { return grid.columns; }
    const WindowPickerLayout::Switcher &switcher() const { return switcherLayout; }
    std::optional<int> hoveredTile() const { return hovered; }
    std::optional<int> hoveredSegment() const { return hoveredSeg; }
    bool isFocusOnSwitcher() const { return focusOnSwitcher; }
    // The picture drawn for each shown tile, at the tile's device-pixel size.
    const std::vector<QImage> &tilePictures() const { return tileThumbs; }

    static constexpr const char *emptyPageText = "No windows on this display";

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutPage();
    void showPage(int index);
    void updateHover(QPointF point);
    void pickTile(int tile);
    void moveFocus(int dx, int dy);
    bool moveTileFocus(int dx, int dy);
    void pressReturn();
    bool validTile(const std::optional<int> &tile) const;
    std::optional<int> tileAt(QPointF point) const;
    std::optional<int> segmentAt(QPointF point) const;
    void updateTile(const std::optional<int> &tile);

    void paintSwitcher(QPainter &painter) const;
    void paintTile(QPainter &painter, int index) const;
    void paintHoverRing(QPainter &painter, const QRectF &tile) const;
    void paintTileLabel(QPainter &painter, const QString &name, const QRectF &tile) const;

    QImage backdrop;
    std::vector<DisplayGroup> groups;
    double backingScale = 1;
    ResolveCallback onResolve;
    int selected = 0;
    std::vector<QImage> tileThumbs;
    WindowPickerLayout::Grid grid;
    std::optional<int> hovered;
    bool focusOnSwitcher = false;
    QFont switcherFont;
    WindowPickerLayout::Switcher switcherLayout;
    std::optional<int> hoveredSeg;
};
