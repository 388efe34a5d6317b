// Where a popover opens beside its control, kept on the control's screen, and that it takes the control's
// palette.
#include "BlueprintEnvironment.h"
#include "Popover.h"

#include "TestApplication.h"

#include <QLabel>
#include <gtest/gtest.h>

// Checks the placement arithmetic on plain rectangles, with no window opened, and then that a real
// popover hands its anchor's palette to its content.
TEST(PopoverTest, opensBelowOrAboveItsAnchorWithinTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(200, 100);
    // The popover is centred on the anchor with a gap of 4: x = 520 - 100 = 420, y = 40 + 24 + 4 =
    // 68 below, or 1040 - 100 - 4 = 936 above. A result off the screen is moved back to its edge:
    // 1810 becomes 1920 - 200 = 1720, -90 becomes 0, and 1078 becomes 1080 - 100 = 980.
    struct Row {
        const char *name;
        QRect anchor;
        Popover::Side side;
        QPoint expected;
    } rows[] = {
        {"below, centred", QRect(500, 40, 40, 24), Popover::Side::Below, QPoint(420, 68)},
        {"above, for the status rail", QRect(500, 1040, 40, 24), Popover::Side::Above, QPoint(420, 936)},
        {"kept from the right edge", QRect(1900, 40, 20, 24), Popover::Side::Below, QPoint(1720, 68)},
        {"kept from the left edge", QRect(0, 40, 20, 24), Popover::Side::Below, QPoint(0, 68)},
        {"below the bottom: pushed up", QRect(500, 1050, 40, 24), Popover::Side::Below, QPoint(420, 980)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Popover::placement(size, row.anchor, screen, row.side), row.expected);
    }
}

TEST(PopoverTest, takesItsAnchorsPalette)
{
    ensureApplication();
    QWidget anchor;
    BlueprintEnvironment::setPalette(&anchor, BlueprintPalette::light());
    auto *content = new QLabel(QStringLiteral("content"));
    Popover popover(&anchor, content);
    // The label was never given a palette itself, so the light one must have come from the anchor.
    EXPECT_FALSE(BlueprintEnvironment::palette(content).isDark);
    EXPECT_EQ(popover.content(), content);
    EXPECT_TRUE(popover.windowFlags().testFlag(Qt::Popup));
}
