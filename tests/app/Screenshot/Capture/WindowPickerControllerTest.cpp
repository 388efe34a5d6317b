// One pass of the window picker with a manual clock and a fixture window list: Return resolves once with the
// window and a second resolve is silent; a dialog already up yields before anything shows; a backdrop that is no
// image aborts; an overlay never on screen is rebuilt and then abandoned under the "[wpick]" tag; and the picker
// the capture service is given deletes its controller once it has answered.
#include "WindowPickerController.h"

#include "InputEvents.h"
#include "OverlayBed.h"
#include "WindowPickerView.h"

#include <gtest/gtest.h>

using std::chrono_literals::operator""s;

namespace {

CaptureService::PickerRequest request(bool withBackdrop = true)
{
    CaptureService::PickerRequest made;
    made.monitor.frame = QRect(0, 0, 800, 600);
    made.monitor.nativeRect = made.monitor.frame;
    made.monitor.id = 5;
    if (withBackdrop) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        made.backdrop = CapturedImage(image, 1);
    }
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    made.groups = {DisplayGroup{5, QStringLiteral("Display 1"), {PickableWindow{42, QStringLiteral("Gimp"), 2, CapturedImage(picture, 1)}}}};
    return made;
}

class WindowPickerControllerTest : public OverlayBed {
protected:
    void TearDown() override
    {
        controller.reset();
        OverlayBed::TearDown();
    }

    void present(CaptureService::PickerRequest made = request())
    {
        controller = std::make_unique<WindowPickerController>(
            WindowPickerController::Services{clock, dialogs, onScreenProbe()}, std::move(made));
        controller->present([this](CaptureService::PickerResult result) { results.push_back(result); });
    }

    RegionSelectWindow *overlayWindow() const override { return controller->window(); }

    std::unique_ptr<WindowPickerController> controller;
    std::vector<CaptureService::PickerResult> results;
};

}

TEST_F(WindowPickerControllerTest, returnResolvesOnceWithTheWindowAndLogsNothing)
{
    present();
    ASSERT_NE(dynamic_cast<WindowPickerView *>(view()), nullptr);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::HandedOut);
    QKeyEvent returnKey = keyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view(), &returnKey);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].chosen);
    EXPECT_EQ(results[0].chosen->windowID, 42u);
    EXPECT_FALSE(results[0].aborted);
    EXPECT_FALSE(results[0].yieldedToAlert);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::Idle);

    controller->resolve(std::nullopt);
    clock.advance(10s);
    EXPECT_EQ(results.size(), 1u);
    // Only the shared window speaks; the picker logs neither its present nor its resolves.
    EXPECT_TRUE(log.lines().filter("[wpick]").isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_EQ(log.lines().filter("[region] dismissShared").size(), 1);
}

TEST_F(WindowPickerControllerTest, aDialogAlreadyUpYieldsAndABackdropThatIsNoImageAborts)
{
    windows.add(dialogWindow(77));
    present();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].chosen);
    EXPECT_TRUE(results[0].yieldedToAlert);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::None);
    EXPECT_EQ(log.lines().filter("[wpick] before present: system dialog over the capture screen").size(), 1);

    windows.remove(77);
    results.clear();
    present(request(false));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].chosen);
    EXPECT_TRUE(results[0].aborted);
    EXPECT_FALSE(results[0].yieldedToAlert);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::None);
}

TEST_F(WindowPickerControllerTest, anOverlayNeverOnScreenIsRebuiltWithTheSameViewThenAborted)
{
    overlayOnScreen = false;
    present();
    QWidget *firstView = view();
    QKeyEvent right = keyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(firstView, &right);
    clock.advance(1s);
    EXPECT_EQ(view(), firstView);
    EXPECT_TRUE(results.empty());
    clock.advance(8s);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].chosen);
    EXPECT_TRUE(results[0].aborted);
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter("[wpick] overlay not on screen after 1.0 seconds (isVisible=false onActiveSpace=true) — "
                           "rebuilding warm window").size(), 1);
    EXPECT_EQ(lines.filter("[wpick] overlay still not on screen after rebuild (isVisible=false onActiveSpace=true) — "
                           "aborting so the capture can't wedge").size(), 1);
}

TEST_F(WindowPickerControllerTest, theServicesPickerAnswersOnceAndDropsItsController)
{
    auto picker = WindowPickerController::picker(clock, dialogs, [](const RegionSelectWindow *) { return true; });
    std::vector<CaptureService::PickerResult> answers;
    picker(request(), [&answers](CaptureService::PickerResult result) { answers.push_back(result); });
    RegionSelectWindow *window = RegionSelectWindow::warmWindow();
    ASSERT_NE(window, nullptr);
    QPointer<QObject> shownView = window->contentView();
    ASSERT_FALSE(shownView.isNull());
    static_cast<OverlayView *>(window->contentView())->cancelOperation();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].chosen);
    EXPECT_FALSE(answers[0].aborted);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shownView.isNull());
    clock.advance(10s);
    EXPECT_EQ(answers.size(), 1u);
}
