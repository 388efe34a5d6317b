// Where the window picker draws things, as pure functions of its size and content: the display switcher's
// segments and track, and the grid of tiles of the shown display, each picture fitted to its cell.
#pragma once

#include <QRectF>
#include <vector>

struct WindowPickerLayout {
    // The space kept free around the grid and between tiles, and the label strip below each picture.
    static constexpr double margin = 64;
    static constexpr double gap = 26;
    static constexpr double labelStrip = 26;

    struct Tile {
        // Index into the shown display's windows.
        int window = 0;
        QRectF rect;
    };
    struct Grid {
        int columns = 1;
        std::vector<Tile> tiles;
    };
    struct Switcher {
        std::vector<QRectF> segments;
        QRectF track;
    };

    // The segments of the display switcher for labels of these widths, centred on a view of this width;
    // nothing with fewer than two displays.
    static Switcher switcher(double viewWidth, const std::vector<double> &labelWidths);
    // The tiles of windows with these aspects (width / height; not above 0 counts as 1) in a view of this size:
    // columns from the engine's grid, the last row centred, each picture centred in its box. A picture is never
    // drawn larger than its window's own size in points (`ownSizes`, by window; an empty size sets no bound), so
    // a small window is not blown up into a blur.
    static Grid tiles(const QSizeF &viewSize, const std::vector<double> &aspects,
                      const std::vector<QSizeF> &ownSizes = {});
    // The area redrawn when a tile's ring changes: the tile grown for the ring and its label.
    static QRectF tileRegion(const QRectF &tile);
    // The tile reached by one row up (direction < 0) or down (> 0); none when there is none.
    static int stepVertical(int index, int count, int columns, int direction);
};
