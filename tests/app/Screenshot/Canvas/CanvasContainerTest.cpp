// The container: one canvas per capture id, and closures that drive the current canvas and nothing else.
#include "CanvasTestBed.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ContainerBed : CanvasTestBed {
    ContainerBed()
        : container(new CanvasContainer(services(), models(), window.get()))
    {
        window->layout()->addWidget(container);
        window->resize(900, 600);
    }
    QPointer<CanvasContainer> container;
};

TEST(CanvasContainerTest, sameCaptureDoesNotReload)
{
    ContainerBed bed;
    const CapturedImage capture = patternCapture(400, 300);
    bed.container->setCapture(capture);
    CanvasView *view = bed.container->view();
    ASSERT_TRUE(view);
    vantle_doc_add_sample_shape(view->document());
    const quint64 revision = vantle_doc_get_edit_revision(view->document());
    bed.container->setCapture(capture);
    EXPECT_EQ(bed.container->view(), view);
    EXPECT_EQ(vantle_doc_get_edit_revision(view->document()), revision);
    bed.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(bed.recents.calls.count(), 1);
}

TEST(CanvasContainerTest, newCaptureGetsANewCanvasAndTheOldOneIsWritten)
{
    ContainerBed bed;
    const CapturedImage first = patternCapture(400, 300);
    CapturedImage second = patternCapture(300, 200);
    second.timings = CaptureTimings{};
    second.timings->grab_ms = 4;
    bed.container->setCapture(first);
    QPointer<CanvasView> old = bed.container->view();
    vantle_doc_add_sample_shape(old->document());
    bed.container->setCapture(second);
    EXPECT_FALSE(old);
    ASSERT_TRUE(bed.container->view());
    EXPECT_EQ(bed.container->view()->capture()->id, second.id);
    const QString firstID = first.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(bed.recents.calls.contains("scene " + firstID));
    // The closures drive the new canvas.
    bed.window->show();
    bed.settle(*bed.container->view());
    bed.tools.applyZoomPercent(200);
    EXPECT_NEAR(bed.state.scale, 2.0, 1e-9);
    EXPECT_EQ(bed.recents.activeEditor(), static_cast<AutosaveFlushable *>(bed.container->view()));
}

TEST(CanvasContainerTest, zoomClosures)
{
    ContainerBed bed;
    bed.window->show();
    bed.container->setCapture(patternCapture(600, 400));
    bed.settle(*bed.container->view());
    EXPECT_FALSE(bed.tools.applyZoomToFit()); // already at fit
    bed.tools.applyZoomPercent(50);
    EXPECT_NEAR(bed.state.scale, 0.5, 1e-9);
    EXPECT_TRUE(bed.tools.applyZoomToFit());
    EXPECT_FALSE(bed.tools.applyZoomToFit());
}

TEST(CanvasContainerTest, cropClosuresCropTheBaseImage)
{
    ContainerBed bed;
    bed.window->show();
    bed.container->setCapture(patternCapture(600, 400));
    CanvasView &view = *bed.container->view();
    bed.settle(view);
    bed.tools.beginCrop();
    EXPECT_TRUE(vantle_doc_is_cropping(view.document()));
    VantleDoc doc = view.document();
    vantle_doc_pointer_down(doc, 100, 100, 0);
    vantle_doc_pointer_dragged(doc, 300, 250, 0);
    vantle_doc_pointer_up(doc, 300, 250, 0);
    view.bumpRedraw();
    bed.settle(view);
    ASSERT_TRUE(bed.cropBar.rect());
    EXPECT_EQ(bed.cropBar.pixels(), QSizeF(200, 150));
    bed.cropBar.apply();
    EXPECT_EQ(view.imageSize(), QSizeF(200, 150));
    // The status rail reads the size from the readout; the recent captures from the saved record.
    EXPECT_EQ(bed.readout.imageSize(), QSizeF(200, 150));
    view.flushAutosave();
    EXPECT_EQ(bed.recents.lastImageSize, QSize(200, 150));
    bed.settle(view);
    EXPECT_FALSE(bed.cropBar.rect());
}

TEST(CanvasContainerTest, closuresAreInertOnceTheCanvasIsGone)
{
    ContainerBed bed;
    bed.container->setCapture(patternCapture(400, 300));
    delete bed.container;
    bed.state.scale = 1.5;
    bed.tools.applyZoomPercent(200);
    bed.tools.chromeHeightWillChange();
    bed.tools.beginCrop();
    bed.tools.focusCanvas();
    bed.tools.applyArrowHeadStyle(ArrowHeadStyle::Sharp);
    bed.tools.applyMarginFill(0xFF000000u);
    bed.cropBar.apply();
    bed.cropBar.cancel();
    EXPECT_FALSE(bed.tools.applyZoomToFit());
    EXPECT_EQ(bed.state.scale, 1.5);
    EXPECT_FALSE(bed.recents.activeEditor());
}

// The timings reach the renderer: its timing overlay shows them, and shows none for a capture without them.
TEST(CanvasContainerTest, captureTimingsReachTheRenderer)
{
    const auto overlayFrame = [](std::optional<CaptureTimings> timings) {
        ContainerBed bed;
        bed.window->show();
        CapturedImage capture = patternCapture(600, 400);
        capture.timings = timings;
        bed.container->setCapture(capture);
        CanvasView &view = *bed.container->view();
        bed.settle(view);
        view.toggleDebugOverlay();
        bed.clock.advance(std::chrono::milliseconds(20));
        view.toggleDebugOverlay();
        return view.drawable().copy();
    };
    CaptureTimings timings;
    timings.list_ms = 12;
    timings.grab_ms = 4;
    timings.copy_ms = 3;
    timings.crop_ms = 1;
    const QImage with = overlayFrame(timings);
    const QImage without = overlayFrame(std::nullopt);
    ASSERT_EQ(with.size(), without.size());
    EXPECT_NE(with, without);
    EXPECT_EQ(overlayFrame(std::nullopt), without);
}

}

TEST(CanvasContainerTest, aNewCaptureHandsTheKeysOfTheOldCanvasToTheNewOne)
{
    ContainerBed bed;
    auto *before = new QLineEdit;
    bed.window->layout()->addWidget(before);
    bed.container->setCapture(patternCapture(400, 300));
    bed.window->show();
    bed.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bed.window.get()));
    bed.container->view()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), bed.container->view());
    bed.container->setCapture(patternCapture(300, 200));
    EXPECT_EQ(QApplication::focusWidget(), bed.container->view());

    // A canvas replaced while another control has the keys leaves them there.
    before->setFocus();
    bed.container->setCapture(patternCapture(200, 100));
    EXPECT_EQ(QApplication::focusWidget(), before);
}
