// The canvas at a backing scale of 2 (QT_SCALE_FACTOR=2, set before the application starts): the drawable is in
// device pixels, presented one to one, and 100 % shows one capture point on one screen point.
#include "CanvasTestBed.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

TEST(CanvasHiDpiTest, paintedFrameIsTheBufferPixelForPixel)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView(QSize(900, 600));
    bed.window->show();
    view.load(patternCapture(600, 400, 2));
    bed.settle(view);
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    const QImage &buffer = view.drawable();
    ASSERT_EQ(buffer.size(), view.size() * 2);
    QImage painted(buffer.size(), QImage::Format_RGB32);
    painted.setDevicePixelRatio(2);
    painted.fill(Qt::black);
    view.render(&painted);
    EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), buffer.convertToFormat(QImage::Format_RGB32));
    // A 2× capture of 300 × 200 points fits at 100 %: one image pixel on one device pixel.
    EXPECT_EQ(bed.readout.zoomPercent(), 100);
    EXPECT_TRUE(bed.readout.isFit());
    EXPECT_DOUBLE_EQ(bed.state.scale, 1.0);
    // Document coordinates come from device pixels.
    const QPointF centre = view.viewToDocument(QPointF(view.width() / 2.0, view.height() / 2.0));
    EXPECT_NEAR(centre.x(), 300, 1);
    EXPECT_NEAR(centre.y(), 200, 1);
}

// Below 40 points of chrome the canvas's frame lies 80 device pixels down the window's backing store.
TEST(CanvasHiDpiTest, theBackingStoreHoldsTheFrameAtTheCanvasPlace)
{
    CanvasTestBed bed;
    addChrome(*bed.window, 40, QColor(10, 200, 90));
    CanvasView &view = bed.makeView(QSize(900, 600));
    bed.window->show();
    view.load(patternCapture(600, 400, 2));
    bed.settle(view);
    ASSERT_EQ(view.devicePixelRatioF(), 2.0);
    ASSERT_EQ(view.mapTo(bed.window.get(), QPoint(0, 0)), QPoint(0, 40));
    EXPECT_EQ(storedPixels(view), view.drawable().convertToFormat(QImage::Format_RGB32));
}

}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
