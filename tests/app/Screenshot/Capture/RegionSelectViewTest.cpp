// The selection view under the offscreen platform: a drag reports its rectangle once, Escape and the cancel
// report nothing, and a render darkens the outside to 0.65 of the picture while the inside stays as frozen,
// the same whether drawn directly or from the darkened copy.
#include "RegionSelectView.h"

#include "Diagnostics.h"
#include "InputEvents.h"
#include "TestApplication.h"

#include "platform/MemoryLog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Neighbouring pixels differ in all three channels, and the red repeats only after 256 columns and
// the green after 256 rows. A picture drawn shifted or stretched therefore does not pass for the
// right one. The pixels are opaque, so the premultiplied format keeps their values.
CapturedImage patternImage(QSize size, double scale)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256));
    }
    return CapturedImage(image, scale);
}

// Leaves the button down, so that a test can look at the running drag; the caller sends the
// release itself.
void drag(QWidget *widget, QPointF from, QPointF to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from);
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2);
    sendMouse(widget, QEvent::MouseMove, to);
}

class RegionSelectViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made, and each test builds a
        // view.
        ensureApplication();
        setDiagnosticLog(&log);
    }
    void TearDown() override { setDiagnosticLog(nullptr); }

    // The callback writes into the fixture, so a view that holds it must be gone before the
    // fixture; here each view is a local of its test.
    RegionSelectView::ResolveCallback recorder()
    {
        return [this](std::optional<QRect> rectangle) { results.push_back(rectangle); };
    }

    vantle::platform::MemoryLog log;
    std::vector<std::optional<QRect>> results;
};

TEST_F(RegionSelectViewTest, dragReportsItsRectangleInImagePixels)
{
    RegionSelectView view(patternImage({400, 300}, 1), QRect(0, 0, 400, 300), recorder());
    drag(&view, {100, 100}, {300, 250});
    EXPECT_TRUE(view.isDragging());
    sendMouse(&view, QEvent::MouseButtonRelease, {300, 250});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QRect(100, 100, 200, 150));
    EXPECT_FALSE(view.isDragging());
}

TEST_F(RegionSelectViewTest, doubleScalePictureDeliversPixelsNotPoints)
{
    // 800 pixels over a view 400 points wide make a scale of 2. The right edge at 110.25 points is
    // 220.5 pixels and rounds out to 221, so the width from 20 is 201.
    RegionSelectView view(patternImage({800, 600}, 2), QRect(0, 0, 400, 300), recorder());
    EXPECT_EQ(view.scale(), 2);
    drag(&view, {10, 10}, {110.25, 60});
    sendMouse(&view, QEvent::MouseButtonRelease, {110.25, 60});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QRect(20, 20, 201, 100));
}

TEST_F(RegionSelectViewTest, clickWithoutDragEscapeAndCancelReportNothing)
{
    RegionSelectView view(patternImage({400, 300}, 1), QRect(0, 0, 400, 300), recorder());
    sendMouse(&view, QEvent::MouseButtonPress, {50, 50});
    sendMouse(&view, QEvent::MouseButtonRelease, {50, 50});
    QKeyEvent escape = keyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &escape);
    view.cancelOperation();

    // Three endings of one view give three empty reports. The view itself does not stop after the
    // first, so keeping a pass to a single result falls to the owner of the callback.
    const std::vector<std::optional<QRect>> expected(3, std::nullopt);
    EXPECT_EQ(results, expected);
    // Of the three endings only the key press writes this line.
    EXPECT_EQ(log.lines().filter("[region] Esc pressed → cancel").size(), 1);
}

TEST_F(RegionSelectViewTest, pointerTracksEnterMoveAndLeave)
{
    RegionSelectView view(patternImage({400, 300}, 1), QRect(5000, 5000, 400, 300), recorder());
    EXPECT_FALSE(view.isCursorInView()); // the pointer is on no part of this monitor
    sendMouse(&view, QEvent::MouseMove, {12, 34});
    EXPECT_TRUE(view.isCursorInView());
    EXPECT_EQ(view.cursorPosition(), QPointF(12, 34));
    // The leave is sent by hand, as no real pointer crosses the view's edge.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isCursorInView());
}

// Inside the selection (away from its edge) the picture is unchanged; outside it is 0.65 of it.
void expectDimmedOutside(const QImage &frozen, const QImage &shown, const QRect &selection)
{
    // Counts the sampled points, so that a picture too small for the loops cannot pass without a
    // single comparison.
    int checked = 0;
    for (int y = 2; y < frozen.height(); y += 7) {
        for (int x = 3; x < frozen.width(); x += 5) {
            const QPoint p(x, y);
            const QRgb original = frozen.pixel(p);
            const QRgb drawn = shown.pixel(p);
            // Points within about 2 pixels of the selection's edge match neither branch, because
            // the edge is drawn there; they are counted but not compared.
            if (selection.adjusted(2, 2, -2, -2).contains(p)) {
                EXPECT_EQ(drawn, original) << x << "," << y;
            } else if (!selection.adjusted(-2, -2, 2, 2).contains(p)) {
                // The tolerance leaves room for rounding to whole channel values: for an original
                // of 100 the drawn value may be 64, 65 or 66.
                EXPECT_NEAR(qRed(drawn), qRed(original) * 0.65, 1.5) << x << "," << y;
                EXPECT_NEAR(qGreen(drawn), qGreen(original) * 0.65, 1.5) << x << "," << y;
                EXPECT_NEAR(qBlue(drawn), qBlue(original) * 0.65, 1.5) << x << "," << y;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(RegionSelectViewTest, renderDarkensOnlyTheOutsideTheSameFromTheDarkenedCopy)
{
    const CapturedImage frozen = patternImage({200, 150}, 1);
    RegionSelectView view(frozen, QRect(0, 0, 200, 150), recorder());
    drag(&view, {40, 30}, {140, 110});
    // The moves of the drag brought the pointer into the view. Without this leave the crosshair
    // and the loupe would be drawn over the picture and spoil the comparison.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);

    // The first grab comes before the darkened copy has arrived and so shows the direct drawing.
    // The images are brought to one format so that they can be compared pixel by pixel.
    const QImage first = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The copy is made on another thread and reaches the view through the event loop.
    EXPECT_FALSE(view.hasDimmedCopy());
    // The test stops here when the copy does not come, since the second grab would then only
    // repeat the direct drawing and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.hasDimmedCopy(); }, 5000)) << "the darkened copy never came";
    const QImage later = view.grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QImage original = frozen.image().convertToFormat(QImage::Format_RGB32);
    expectDimmedOutside(original, first, QRect(40, 30, 100, 80));
    expectDimmedOutside(original, later, QRect(40, 30, 100, 80));
    // This also covers the edge of the selection, which the sampling above leaves out.
    EXPECT_EQ(first, later);
}

TEST_F(RegionSelectViewTest, crosshairAndLoupeDrawOverThePictureWhileThePointerIsIn)
{
    const CapturedImage frozen = patternImage({400, 300}, 1);
    RegionSelectView view(frozen, QRect(0, 0, 400, 300), recorder());
    sendMouse(&view, QEvent::MouseMove, {50.5, 60.5});
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage original = frozen.image().convertToFormat(QImage::Format_RGB32);

    // The crosshair lightens the dimmed picture along the pointer's row and column, far from the loupe.
    const QRgb crossed = shown.pixel(390, 60);
    // Two rows below the line the picture is only dimmed. Its original is the brighter one there,
    // with channels adding up to 552 against 520 on the line, so the comparison can succeed only
    // if the crosshair lightens its row.
    const QRgb dimmedOnly = shown.pixel(390, 62);
    EXPECT_GT(qRed(crossed) + qGreen(crossed) + qBlue(crossed), qRed(dimmedOnly) + qGreen(dimmedOnly) + qBlue(dimmedOnly));
    // The column is checked on one channel: green is 118 in the original, about 77 when dimmed,
    // and must come out at least 20 above that.
    EXPECT_GT(qGreen(shown.pixel(50, 290)), qGreen(original.pixel(50, 290)) * 0.65 + 20);
    // The loupe centre (cursor + 104) shows the cursor's pixel enlarged, undimmed.
    EXPECT_EQ(shown.pixel(154 + 8, 164 + 8), original.pixel(50, 60));
}

}
