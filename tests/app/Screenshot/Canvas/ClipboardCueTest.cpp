// The clipboard cue: where the pill goes, its colours in light and dark, and two cues in quick succession.
#include "ClipboardCue.h"

#include "BlueprintPalette.h"
#include "TestApplication.h"

#include "platform/ManualClock.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using std::chrono_literals::operator""ms;

// One placement row. A rectangle of zero size stands for a point; y grows downwards, and the
// expected value is the pill's top-left corner.
struct PlacementCase {
    const char *name;
    QRectF near;
    QPointF expected;
};

TEST(ClipboardCueTest, placement)
{
    const QSizeF pill(60, 20);
    const QRectF bounds(0, 0, 400, 300);
    // The pill sits 4 above the target: 100 - 4 - 20 = 76. It also stays 4 inside the bounds, so x
    // is at most 400 - 60 - 4 = 336 and y at most 300 - 20 - 4 = 276. In the small host checked
    // last, the far limit is 40 - 60 - 4 = -24 and wins over the near limit of 4.
    const PlacementCase cases[] = {
        {"above a caret", QRectF(100, 100, 2, 18), QPointF(100, 76)},
        {"a point: left edge at it, bottom four above", QRectF(150, 150, 0, 0), QPointF(150, 126)},
        {"a caret at the very top is kept inside", QRectF(100, 2, 2, 18), QPointF(100, 4)},
        {"at the right edge it shifts left", QRectF(380, 100, 2, 18), QPointF(336, 76)},
        {"at the left edge it shifts right", QRectF(-30, 100, 2, 18), QPointF(4, 76)},
        {"below the bottom it is kept inside", QRectF(100, 500, 0, 0), QPointF(100, 276)},
    };
    for (const PlacementCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClipboardCue::placement(row.near, pill, bounds), row.expected);
    }
    // A host smaller than the pill: the far limit wins.
    EXPECT_EQ(ClipboardCue::placement(QRectF(10, 10, 0, 0), pill, QRectF(0, 0, 40, 10)), QPointF(-24, -14));
}

// The time a pill stays runs on the manual clock, while its fades run in real time. The tests
// therefore advance the clock for the first and wait in the event loop for the second.
class ClipboardCueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before any widget is made.
        ensureApplication();
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
    }

    // The cast is unchecked, so call this only while the pill still carries its opacity effect.
    double opacity(QWidget *pill) { return static_cast<QGraphicsOpacityEffect *>(pill->graphicsEffect())->opacity(); }

    vantle::platform::ManualClock clock;
    std::unique_ptr<QWidget> host;
};

TEST_F(ClipboardCueFixture, pillFadesInStaysAndGoes)
{
    ClipboardCue cue(host.get(), clock);
    cue.show("Copied", QRectF(100, 100, 2, 18));
    // A QPointer turns null when the widget is deleted, which is how the tests see that a pill is
    // gone and not just hidden.
    QPointer<QWidget> pill = cue.pill();
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->parentWidget(), host.get());
    EXPECT_EQ(pill->accessibleName(), "Copied");
    // QRect::bottom() is the last row inside the rectangle, hence the added 1: the pill ends at
    // 96, 4 above the caret.
    EXPECT_EQ(pill->geometry().bottom() + 1, 100 - 4);
    EXPECT_EQ(pill->x(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opacity(pill) == 1.0; }, 2000));
    clock.advance(899ms);
    // Real time passes here so that a fade started too early, before 900 ms, would show in the
    // opacity.
    QTest::qWait(50);
    ASSERT_TRUE(pill);
    EXPECT_EQ(opacity(pill), 1.0);
    clock.advance(1ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pill; }, 3000));
    EXPECT_EQ(cue.pill(), nullptr);
}

// The first cue would end at 900 ms. The second starts at 500 ms and is due at 1400 ms, so the
// check at 1000 ms falls between the two.
TEST_F(ClipboardCueFixture, secondCueReplacesTheFirstAtOnceAndStaysItsFullTime)
{
    ClipboardCue cue(host.get(), clock);
    cue.show("Copied", QRectF(10, 50, 0, 0));
    QPointer<QWidget> first = cue.pill();
    clock.advance(500ms);
    cue.show("Pasted", QRectF(200, 200, 0, 0));
    QPointer<QWidget> second = cue.pill();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->accessibleName(), "Pasted");
    // The search covers all descendants, so this also requires the pill to have no child widgets
    // of its own.
    EXPECT_EQ(host->findChildren<QWidget *>().size(), 1);
    // The first cue's fade-out time passes without touching the second.
    clock.advance(500ms);
    QTest::qWait(400);
    ASSERT_TRUE(second);
    EXPECT_EQ(cue.pill(), second.data());
    clock.advance(400ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !second; }, 3000));
}

TEST_F(ClipboardCueFixture, coloursFollowTheHostsAppearance)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        host->setPalette(palette);
        ClipboardCue cue(host.get(), clock);
        cue.show("Copied", QRectF(100, 100, 0, 0));
        QWidget *pill = cue.pill();
        // The pill has only begun to fade in, so the effect is removed to grab its colours at full
        // strength.
        pill->setGraphicsEffect(nullptr);
        const QImage image = pill->grab().toImage();
        const BlueprintPalette &expected = dark ? BlueprintPalette::dark() : BlueprintPalette::light();
        // The padding left of the label shows the background.
        const QColor background = image.pixelColor(2, image.height() / 2);
        EXPECT_EQ(background.rgb(), expected.acc.toQColor().rgb());
        // The label's strokes come near the ink (their edges blend with the background).
        const QColor ink = expected.accInk.toQColor();
        int nearest = 255;
        for (int x = 7; x < image.width() - 7; ++x) {
            for (int y = 3; y < image.height() - 3; ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // A pixel's distance is its largest channel difference, and the smallest distance
                // found is kept: against white ink, (230, 240, 250) counts as 25.
                nearest = std::min(nearest, std::max({std::abs(pixel.red() - ink.red()),
                                                      std::abs(pixel.green() - ink.green()),
                                                      std::abs(pixel.blue() - ink.blue())}));
            }
        }
        EXPECT_LE(nearest, 40);
    }
}

}
