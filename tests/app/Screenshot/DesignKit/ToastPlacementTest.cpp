// Where the tray toast goes: under the icon and centred on it, pushed inside the work area near an edge, above
// the icon when the tray is at the bottom, and the top-right corner of the work area without an icon.
#include "ToastPlacement.h"

#include <gtest/gtest.h>

namespace {

const QSize card(284, 60);

// A 1280 × 800 screen with a 24-pixel panel at the top, and the same with the panel at the bottom.
const ToastScreen topPanel{QRect(0, 0, 1280, 800), QRect(0, 24, 1280, 776)};
const ToastScreen bottomPanel{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 776)};
// A second screen to the right with a 30-pixel top panel.
const ToastScreen rightScreen{QRect(1280, 0, 1920, 1080), QRect(1280, 30, 1920, 1050)};

struct PlacementCase {
    const char *name;
    QRect icon;
    QList<ToastScreen> screens;
    QPoint origin;
};

const PlacementCase placementCases[] = {
    // Centred under the icon, 6 pixels below it.
    {"under the icon", QRect(600, 0, 24, 24), {topPanel}, QPoint(470, 30)},
    // Near the right edge the card stays 8 pixels inside the work area...
    {"right edge", QRect(1250, 0, 24, 24), {topPanel}, QPoint(1280 - 284 - 8, 30)},
    // ...and near the left edge too.
    {"left edge", QRect(2, 0, 24, 24), {topPanel}, QPoint(8, 30)},
    // A tray at the bottom of the screen: the card's bottom edge 6 pixels above the icon.
    {"tray at the bottom", QRect(600, 776, 24, 24), {bottomPanel}, QPoint(470, 776 - 6 - 60)},
    // The icon's own screen, not the primary one, bounds the card.
    {"second screen", QRect(3000, 4, 24, 24), {topPanel, rightScreen}, QPoint(2870, 34)},
    {"second screen, right edge", QRect(3190, 4, 24, 24), {topPanel, rightScreen}, QPoint(3200 - 284 - 8, 34)},
    // A screen narrower than the card: the right-hand limit is applied last and wins.
    {"narrow screen", QRect(100, 0, 24, 24), {{QRect(0, 0, 200, 400), QRect(0, 24, 200, 376)}}, QPoint(200 - 284 - 8, 30)},
    // An icon below the work area's top is not covered: the card never rises above the work area.
    {"icon inside a top panel", QRect(600, 2, 20, 20), {topPanel}, QPoint(468, 28)},
    // No icon geometry: the top-right corner of the primary work area.
    {"no icon", QRect(), {topPanel, rightScreen}, QPoint(988, 30)},
    // A zero-width icon counts as none.
    {"zero-width icon", QRect(600, 0, 0, 24), {topPanel}, QPoint(988, 30)},
    // An icon on no screen falls back the same way.
    {"icon off every screen", QRect(-500, -500, 24, 24), {topPanel}, QPoint(988, 30)},
};

}

TEST(ToastPlacement, placesTheCard)
{
    for (const auto &row : placementCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToastPlacement::origin(card, row.icon, row.screens), row.origin);
    }
}

TEST(ToastPlacement, keepsATallCardInsideTheWorkAreaAboveABottomTray)
{
    // 6 pixels above the icon would reach into the bottom panel; the card moves up to end at the work area.
    const ToastScreen screen{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 700)};
    EXPECT_EQ(ToastPlacement::origin(QSize(284, 690), QRect(600, 710, 24, 24), {screen}), QPoint(470, 10));
}

TEST(ToastPlacement, withoutScreensStaysNearTheOrigin)
{
    EXPECT_EQ(ToastPlacement::origin(card, QRect(), {}), QPoint(8, 6));
}
