// Drawing on demand: which changes draw a frame, the autosave timers the edit revision drives, the fit that
// reveals the window, the timing overlay, the tool-state mirror and what paintEvent presents.
#include "CanvasTestBed.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using std::chrono_literals::operator""ms;

// A view with a capture loaded, fitted and drawn, its window shown.
struct ShownCanvas : CanvasTestBed {
    ShownCanvas()
        : view(makeView())
    {
        window->show();
        view.load(patternCapture(600, 400));
        settle(view);
    }
    CanvasView &view;
};

TEST(CanvasRenderLoopTest, firstFittedFrameDrawsOnce)
{
    ShownCanvas canvas;
    EXPECT_FALSE(canvas.view.isHiddenForFit());
    EXPECT_EQ(canvas.view.framesDrawn(), 1u);
    EXPECT_TRUE(canvas.readout.isFit());
    EXPECT_EQ(canvas.readout.zoomPercent(), 100);
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), 1u);
}

TEST(CanvasRenderLoopTest, onlyVisibleChangesDraw)
{
    ShownCanvas canvas;
    VantleDoc doc = canvas.view.document();
    vantle_doc_set_tool(doc, VantleToolNone);
    vantle_doc_add_sample_shape(doc);
    canvas.settle(canvas.view);
    const quint64 before = canvas.view.framesDrawn();

    // Hovering where nothing changes draws nothing.
    vantle_doc_hover(doc, 590, 390);
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), before);

    // Hovering onto the shape changes what shows: exactly one frame.
    const quint64 revision = vantle_doc_get_render_revision(doc);
    for (int x = 40; x < 160 && vantle_doc_get_render_revision(doc) == revision; x += 2)
        vantle_doc_hover(doc, float(x), float(x));
    ASSERT_NE(vantle_doc_get_render_revision(doc), revision);
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), before + 1);

    // A pan alone draws one frame although the document is unchanged.
    canvas.state.pan += QPointF(12, 0);
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), before + 2);
}

TEST(CanvasRenderLoopTest, eachRevisionRestartsTheAutosaveTimer)
{
    ShownCanvas canvas;
    VantleDoc doc = canvas.view.document();
    vantle_doc_add_sample_shape(doc);
    canvas.settle(canvas.view);
    canvas.clock.advance(900ms);
    vantle_doc_add_sample_shape(doc);
    canvas.settle(canvas.view);
    canvas.clock.advance(900ms);
    EXPECT_FALSE(canvas.recents.calls.last().startsWith("scene"));
    canvas.clock.advance(200ms);
    EXPECT_TRUE(canvas.recents.calls.last().startsWith("scene"));
    EXPECT_EQ(canvas.recents.calls.count(), 2);
}

TEST(CanvasRenderLoopTest, sceneSettlesFiveSecondsAfterTheLastEdit)
{
    ShownCanvas canvas;
    int settled = 0;
    canvas.tools.onSceneSettled = [&settled] { ++settled; };
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settle(canvas.view);
    canvas.clock.advance(4900ms);
    EXPECT_EQ(settled, 0);
    canvas.clock.advance(200ms);
    EXPECT_EQ(settled, 1);
}

TEST(CanvasRenderLoopTest, flushWritesOnlyAnUnwrittenRevision)
{
    ShownCanvas canvas;
    canvas.view.flushAutosave();
    EXPECT_EQ(canvas.recents.calls.count(), 1);
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.view.flushAutosave();
    canvas.view.flushAutosave();
    EXPECT_EQ(canvas.recents.calls.count(), 2);
    EXPECT_TRUE(canvas.recents.calls.last().startsWith("scene"));
}

TEST(CanvasRenderLoopTest, emptyDrawableRetriesAndTheWindowShowsWithinASecond)
{
    CanvasTestBed bed;
    CanvasContainer container(bed.services(), bed.models(), bed.window.get());
    bed.window->layout()->addWidget(&container);
    container.setCapture(patternCapture(600, 400));
    CanvasView &view = *container.view();
    view.setFixedSize(0, 0);
    container.presentWindow();
    EXPECT_TRUE(container.isPresentPending());
    bed.settle(view);
    EXPECT_EQ(view.framesDrawn(), 0u);
    EXPECT_FALSE(bed.window->isVisible());
    bed.clock.advance(900ms);
    bed.settle(view);
    EXPECT_FALSE(bed.window->isVisible());
    bed.clock.advance(100ms);
    EXPECT_TRUE(bed.window->isVisible());
    EXPECT_EQ(view.framesDrawn(), 0u);
    // It keeps trying every 0.1 s and draws once it has a size.
    view.setFixedSize(300, 200);
    bed.clock.advance(100ms);
    bed.settle(view);
    EXPECT_GE(view.framesDrawn(), 1u);
}

// The frames a view had drawn at each paint it received.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(CanvasView &view)
        : view(view)
    {
        view.installEventFilter(this);
    }
    std::vector<quint64> framesAtPaints;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            framesAtPaints.push_back(view.framesDrawn());
        return false;
    }

private:
    CanvasView &view;
};

// The window is shown at its fitted size just before the fitted frame is drawn (the window manager maps it
// meanwhile), and its first paint shows that frame.
TEST(CanvasRenderLoopTest, windowIsPresentedWithItsFirstFittedFrame)
{
    CanvasTestBed bed;
    CanvasContainer container(bed.services(), bed.models(), bed.window.get());
    bed.window->layout()->addWidget(&container);
    container.setCapture(patternCapture(600, 400));
    CanvasView &view = *container.view();
    const PaintWatch paints(view);
    quint64 framesAtShow = 99;
    QSize sizeAtShow;
    QObject::connect(&container, &CanvasContainer::windowPresented, [&] {
        framesAtShow = view.framesDrawn();
        sizeAtShow = bed.window->size();
    });
    container.presentWindow();
    EXPECT_TRUE(view.isHiddenForFit());
    bed.settle(view);
    EXPECT_EQ(framesAtShow, 0u);
    EXPECT_EQ(view.framesDrawn(), 1u);
    EXPECT_EQ(sizeAtShow, bed.window->size());
    ASSERT_FALSE(paints.framesAtPaints.empty());
    EXPECT_EQ(paints.framesAtPaints.front(), 1u);
    EXPECT_TRUE(bed.window->isVisible());
    EXPECT_TRUE(bed.readout.isFit());
    EXPECT_GE(bed.window->width(), 820);
    EXPECT_GE(bed.window->height(), 480);
}

// The window manager answers the frame-extents request with the window's geometry from before the fit, read
// only after the fit placed the hidden window: the window still shows at the fitted size, drawn at that size.
TEST(CanvasRenderLoopTest, aLateGeometryFromTheWindowManagerDoesNotUndoTheFit)
{
    CanvasTestBed bed;
    CanvasContainer container(bed.services(), bed.models(), bed.window.get());
    bed.window->layout()->addWidget(&container);
    QWidget &window = *bed.window;
    QRect before;
    bed.windowSystem.setFrameExtentsAnswer([&window, &before](QWindow *) {
        before = window.geometry();
        QTimer::singleShot(0, &window, [&window, stale = before] { window.setGeometry(stale); });
    });
    container.setCapture(patternCapture(1600, 1000));
    CanvasView &view = *container.view();
    QSize sizeAtShow;
    QObject::connect(&container, &CanvasContainer::windowPresented, [&] { sizeAtShow = window.size(); });
    container.presentWindow();
    // As the event loop does, the events posted while the fit ran (the late answer) are handled before the
    // loop is about to sleep, where the canvas draws.
    for (int pass = 0; pass < 40; ++pass) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        view.renderLoopTick();
    }

    ASSERT_TRUE(before.isValid());
    ASSERT_NE(window.size(), before.size());
    EXPECT_EQ(sizeAtShow, window.size());
    EXPECT_EQ(view.drawable().size(), (QSizeF(view.size()) * view.devicePixelRatioF()).toSize());
    EXPECT_EQ(view.framesDrawn(), 1u);
    EXPECT_TRUE(bed.readout.isFit());
}

TEST(CanvasRenderLoopTest, overlayTwiceReturnsToPausedDrawing)
{
    ShownCanvas canvas;
    EXPECT_TRUE(canvas.view.isPaused());
    canvas.view.toggleDebugOverlay();
    EXPECT_FALSE(canvas.view.isPaused());
    const quint64 before = canvas.view.framesDrawn();
    canvas.clock.advance(160ms);
    EXPECT_GE(canvas.view.framesDrawn(), before + 9);
    canvas.view.toggleDebugOverlay();
    EXPECT_TRUE(canvas.view.isPaused());
    const quint64 after = canvas.view.framesDrawn();
    canvas.clock.advance(160ms);
    EXPECT_EQ(canvas.view.framesDrawn(), after);
}

TEST(CanvasRenderLoopTest, hiddenWindowDrawsNothing)
{
    ShownCanvas canvas;
    canvas.window->hide();
    canvas.state.pan += QPointF(5, 5);
    const quint64 before = canvas.view.framesDrawn();
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), before);
    canvas.window->show();
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.view.framesDrawn(), before + 1);
}

TEST(CanvasRenderLoopTest, mirrorPublishesOnlyChanges)
{
    ShownCanvas canvas;
    QSignalSpy colour(&canvas.tools, &ToolState::colorChanged);
    QSignalSpy width(&canvas.tools, &ToolState::strokeWidthChanged);
    QSignalSpy kind(&canvas.tools, &ToolState::styleKindChanged);
    QSignalSpy cropping(&canvas.tools, &ToolState::isCroppingChanged);
    canvas.state.pan += QPointF(3, 0); // a new key, no change of style
    canvas.settle(canvas.view);
    EXPECT_EQ(colour.count() + width.count() + kind.count() + cropping.count(), 0);
    vantle_doc_set_tool(canvas.view.document(), VantleToolRectangle);
    vantle_doc_begin_crop(canvas.view.document());
    canvas.view.bumpRedraw();
    canvas.settle(canvas.view);
    EXPECT_EQ(kind.count(), 1);
    EXPECT_EQ(canvas.tools.styleKind(), ToolState::StyleKind::Stroked);
    EXPECT_EQ(cropping.count(), 1);
    EXPECT_TRUE(canvas.tools.isCropping());
}

TEST(CanvasRenderLoopTest, paintedFrameIsTheBuffer)
{
    ShownCanvas canvas;
    const QImage &buffer = canvas.view.drawable();
    ASSERT_EQ(buffer.size(), canvas.view.size() * canvas.view.devicePixelRatioF());
    QImage painted(buffer.size(), QImage::Format_RGB32);
    painted.setDevicePixelRatio(canvas.view.devicePixelRatioF());
    painted.fill(Qt::black);
    canvas.view.render(&painted);
    EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), buffer.convertToFormat(QImage::Format_RGB32));
    // The capture's centre lies at the centre of the fitted view.
    const QColor centre = buffer.pixelColor(buffer.width() / 2, buffer.height() / 2);
    EXPECT_EQ(centre, QColor(250, 200, 40));
}

// The frame reaches the window's backing store at the canvas's place below the chrome, at the first paint and
// when a drag presents only the strips it changed; the chrome keeps its own pixels.
TEST(CanvasRenderLoopTest, theBackingStoreHoldsTheFrameAtTheCanvasPlace)
{
    CanvasTestBed bed;
    const QColor chromeColour(10, 200, 90);
    QWidget *chrome = addChrome(*bed.window, 40, chromeColour);
    CanvasView &view = bed.makeView();
    bed.window->show();
    view.load(patternCapture(600, 400));
    bed.settle(view);
    ASSERT_EQ(view.mapTo(bed.window.get(), QPoint(0, 0)), QPoint(0, 40));
    EXPECT_EQ(storedPixels(view), view.drawable().convertToFormat(QImage::Format_RGB32));

    VantleDoc doc = view.document();
    vantle_doc_set_tool(doc, VantleToolRectangle);
    vantle_doc_pointer_down(doc, 100, 100, 0);
    for (const QPointF &at : {QPointF(300, 250), QPointF(340, 280), QPointF(360, 300)}) {
        vantle_doc_pointer_dragged(doc, float(at.x()), float(at.y()), 0);
        bed.settle(view);
    }
    ASSERT_FALSE(view.lastChangedRegion().isEmpty());
    ASSERT_NE(view.lastChangedRegion(), QRegion(view.drawable().rect()));
    EXPECT_EQ(storedPixels(view), view.drawable().convertToFormat(QImage::Format_RGB32));
    QImage chromeExpected(storedPixels(*chrome).size(), QImage::Format_RGB32);
    chromeExpected.fill(chromeColour);
    EXPECT_EQ(storedPixels(*chrome), chromeExpected);
}

// A window's first paint into a new backing store also hands the frame to the window system to draw at once:
// at the canvas's place in the window, without what other widgets cover (a child of the canvas, a later sibling
// of it laid over it), and only that first time.
TEST(CanvasRenderLoopTest, theFirstFrameIntoANewBackingStoreIsDrawnDirectly)
{
    CanvasTestBed bed;
    bed.windowSystem.setDrawsDirectly(true);
    CanvasView &view = bed.makeView();
    auto *childOfCanvas = new QWidget(&view);
    childOfCanvas->setGeometry(20, 30, 40, 10);
    auto *laidOver = new QWidget(bed.window.get());
    auto *hiddenOver = new QWidget(bed.window.get());
    hiddenOver->hide();
    view.load(patternCapture(600, 400));
    bed.settle(view);
    ASSERT_FALSE(view.isHiddenForFit());
    EXPECT_TRUE(bed.windowSystem.directDrawings().empty());
    bed.window->show();
    laidOver->setGeometry(QRect(view.pos() + QPoint(100, 50), QSize(70, 60)));
    hiddenOver->setGeometry(QRect(view.pos() + QPoint(300, 50), QSize(70, 60)));
    bed.settle(view);

    ASSERT_EQ(bed.windowSystem.directDrawings().size(), 1u);
    const auto &drawing = bed.windowSystem.directDrawings().front();
    const double ratio = view.devicePixelRatioF();
    EXPECT_EQ(drawing.window, bed.window->windowHandle());
    EXPECT_EQ(drawing.at, (QPointF(view.pos()) * ratio).toPoint());
    EXPECT_EQ(drawing.image, view.drawable());
    const auto pixels = [ratio](QRect points) {
        return QRectF(QPointF(points.topLeft()) * ratio, QSizeF(points.size()) * ratio).toAlignedRect();
    };
    EXPECT_EQ(drawing.part, QRegion(view.drawable().rect()) - pixels(QRect(20, 30, 40, 10))
                                - pixels(QRect(100, 50, 70, 60)));

    view.update();
    bed.settle(view);
    EXPECT_EQ(bed.windowSystem.directDrawings().size(), 1u);
}

// A frame drawn for a larger canvas than the one shown goes only where the canvas is.
TEST(CanvasRenderLoopTest, aDirectlyDrawnFrameStaysInsideTheCanvas)
{
    CanvasTestBed bed;
    bed.windowSystem.setDrawsDirectly(true);
    CanvasView &view = bed.makeView();
    view.load(patternCapture(600, 400));
    bed.settle(view);
    const QSize drawn = view.drawable().size();
    bed.window->resize(bed.window->size() - QSize(200, 100));
    bed.window->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(bed.windowSystem.directDrawings().size(), 1u);
    const auto &drawing = bed.windowSystem.directDrawings().front();
    const double ratio = view.devicePixelRatioF();
    ASSERT_EQ(drawing.image.size(), drawn);
    const QRect canvas = QRectF(QPointF(0, 0), QSizeF(view.size()) * ratio).toAlignedRect();
    ASSERT_LT(canvas.width(), drawn.width());
    EXPECT_EQ(drawing.part, QRegion(canvas));
}

// The frame is kept in the premultiplied format of the window's backing store, which only shows it as drawn while
// every pixel is opaque: a capture with see-through parts is drawn over the backdrop, not left see-through.
TEST(CanvasRenderLoopTest, framesAreOpaqueOverACaptureWithTransparentParts)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    bed.window->show();
    view.load(patternCapture(600, 400, 1.0, QColor(30, 120, 200, 0), QColor(250, 200, 40, 128)));
    bed.settle(view);
    const QImage &buffer = view.drawable();
    ASSERT_FALSE(buffer.isNull());
    for (int y = 0; y < buffer.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(buffer.constScanLine(y));
        const auto *end = row + buffer.width();
        const auto *seeThrough = std::find_if(row, end, [](QRgb pixel) { return qAlpha(pixel) != 255; });
        ASSERT_EQ(seeThrough, end) << "a pixel with alpha " << qAlpha(*seeThrough) << " at " << (seeThrough - row)
                                   << ", " << y;
    }
}

TEST(CanvasRenderLoopTest, controlsGrowingMakeTheWindowTallerAndKeepTheFit)
{
    ShownCanvas canvas;
    const int windowHeight = canvas.window->height();
    ASSERT_TRUE(canvas.readout.isFit());
    const double scale = canvas.state.scale;
    // The editor's controls above the canvas grow by 30 points.
    canvas.view.expectChromeHeightChange();
    auto *controls = new QWidget;
    controls->setFixedHeight(30);
    static_cast<QVBoxLayout *>(canvas.window->layout())->insertWidget(0, controls);
    canvas.settle(canvas.view);
    EXPECT_EQ(canvas.window->height(), windowHeight + 30);
    EXPECT_EQ(canvas.state.scale, scale);
    EXPECT_TRUE(canvas.readout.isFit());
}

TEST(CanvasRenderLoopTest, userResizeAtFitRefits)
{
    ShownCanvas canvas;
    canvas.window->resize(canvas.window->width() - 200, canvas.window->height() - 100);
    canvas.settle(canvas.view);
    EXPECT_TRUE(canvas.readout.isFit());
    EXPECT_LT(canvas.state.scale, 1.0);
}

}
