// The window picker's layout: the switcher's segments and the grid of tiles, for typical and degenerate sizes.
#include "WindowPickerLayout.h"

#include <gtest/gtest.h>

namespace {

std::vector<QRectF> rects(const WindowPickerLayout::Grid &grid)
{
    std::vector<QRectF> result;
    for (const auto &tile : grid.tiles)
        result.push_back(tile.rect);
    return result;
}

TEST(WindowPickerLayout, tilesFitTheirPicturesAndCentreTheLastRow)
{
    struct Case {
        const char *name;
        QSizeF view;
        std::vector<double> aspects;
        int columns;
        std::vector<QRectF> expected;
    };
    const Case cases[] = {
        {"one wide window", QSizeF(1000, 800), {2.0}, 1, {QRectF(64, 169, 872, 436)}},
        {"one tall window fills the box height", QSizeF(1000, 800), {0.5}, 1, {QRectF(338.5, 64, 323, 646)}},
        {"an aspect of 0 counts as square", QSizeF(1000, 800), {0.0}, 1, {QRectF(177, 64, 646, 646)}},
        {"three windows: two columns, the last row centred", QSizeF(1000, 800), {1.0, 1.0, 1.0}, 2,
         {QRectF(127, 64, 297, 297), QRectF(576, 64, 297, 297), QRectF(351.5, 413, 297, 297)}},
        {"no windows", QSizeF(1000, 800), {}, 1, {}},
        {"a view smaller than its margins", QSizeF(100, 100), {1.0}, 1, {}},
        {"cells that would be negative", QSizeF(150, 150), {1, 1, 1, 1, 1}, 3, {}},
    };
    for (const Case &c : cases) {
        const auto grid = WindowPickerLayout::tiles(c.view, c.aspects);
        EXPECT_EQ(grid.columns, c.columns) << c.name;
        EXPECT_EQ(rects(grid), c.expected) << c.name;
        for (size_t i = 0; i < grid.tiles.size(); ++i)
            EXPECT_EQ(grid.tiles[i].window, int(i)) << c.name;
    }
}

TEST(WindowPickerLayout, aPictureIsNeverLargerThanItsWindowsOwnSize)
{
    const QSizeF view(1000, 800);
    const std::vector<double> aspects{200.0 / 120.0};
    const auto unbounded = WindowPickerLayout::tiles(view, aspects);
    ASSERT_EQ(unbounded.tiles.size(), 1u);
    struct Case {
        const char *name;
        QSizeF own;
        QRectF expected;
    };
    const Case cases[] = {
        {"a small window keeps its own size, centred in its box", QSizeF(200, 120), QRectF(400, 327, 200, 120)},
        {"a window larger than its box is fitted as before", QSizeF(2000, 1200), unbounded.tiles[0].rect},
        {"an empty size sets no bound", QSizeF(), unbounded.tiles[0].rect},
    };
    for (const Case &c : cases) {
        const auto grid = WindowPickerLayout::tiles(view, aspects, {c.own});
        EXPECT_EQ(rects(grid), std::vector<QRectF>{c.expected}) << c.name;
    }
}

TEST(WindowPickerLayout, switcherCentresOneSegmentPerDisplayFromTwoOn)
{
    const auto two = WindowPickerLayout::switcher(1000, {20, 100});
    EXPECT_EQ(two.segments, (std::vector<QRectF>{QRectF(400, 14, 64, 28), QRectF(468, 14, 132, 28)}));
    EXPECT_EQ(two.track, QRectF(394, 8, 212, 40));
    const auto one = WindowPickerLayout::switcher(1000, {100});
    EXPECT_TRUE(one.segments.empty());
    EXPECT_TRUE(one.track.isNull());
}

TEST(WindowPickerLayout, regionsAndVerticalSteps)
{
    EXPECT_EQ(WindowPickerLayout::tileRegion(QRectF(100, 100, 50, 40)), QRectF(76, 76, 98, 132));
    // Three tiles in two columns: the last row's one tile sits under the gap between the first two.
    EXPECT_EQ(WindowPickerLayout::stepVertical(0, 3, 2, 1), 2);
    EXPECT_EQ(WindowPickerLayout::stepVertical(1, 3, 2, 1), 2);
    EXPECT_EQ(WindowPickerLayout::stepVertical(2, 3, 2, -1), 0);
    EXPECT_EQ(WindowPickerLayout::stepVertical(0, 3, 2, -1), -1);
}

}
