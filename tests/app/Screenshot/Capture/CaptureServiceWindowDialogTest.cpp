// A window capture whose picker gives way to a dialog of another program: the capture waits the dialog out,
// freezes the screen again, lists the windows anew and opens a second picker; a dialog that comes back over
// that second picker ends the capture as given up.
#include "AreaCapture.h"
#include "CaptureService.h"
#include "CaptureStatus.h"

#include "CaptureDoubles.h"
#include "OverlayBed.h"

#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using Outcome = CaptureService::Outcome;
using vantle::platform::ListedWindow;
using vantle::platform::Monitor;

namespace {

const Monitor screen{1, QStringLiteral("DP-1"), QRect(0, 0, 400, 300), QRect(0, 0, 400, 300), 1.0};

QImage desktop(int shade)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, shade));
    }
    return image;
}

ListedWindow editorWindow(quint32 number, const QRect &frame)
{
    ListedWindow window;
    window.number = number;
    window.processId = 500 + number;
    window.windowClass = QStringLiteral("Gedit");
    window.types = {QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")};
    window.bounds = frame;
    window.frame = frame;
    return window;
}

class CaptureServiceWindowDialogTest : public OverlayBed, protected CaptureDoubles {
protected:
    void SetUp() override
    {
        OverlayBed::SetUp();
        monitors.setMonitors({screen}, 0);
        monitors.setPointer({100, 100});
        grabber.setScreen(desktop(40));
        windows.setWindows({editorWindow(3, QRect(20, 30, 120, 80))});
        service.setOverlayServices(cursor, dialogs);
        service.setWindowServices(windows, ownPid, QStringLiteral("vantle-screenshot"),
                                  [this](CaptureService::PickerRequest request, auto done) {
                                      requests.push_back(std::move(request));
                                      answers.push_back(std::move(done));
                                  });
        service.captureWindow(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
        ASSERT_EQ(requests.size(), 1u);
    }

    // The picker gives way to the dialog that is up now.
    void yieldToDialog()
    {
        ASSERT_FALSE(answers.empty());
        windows.add(dialogWindow());
        auto done = std::move(answers.back());
        answers.pop_back();
        done({std::nullopt, false, true});
    }

    CaptureService service{captureServices(clock), defaults};
    std::vector<CaptureService::PickerRequest> requests;
    std::vector<std::function<void(CaptureService::PickerResult)>> answers;
    std::vector<Outcome> outcomes;
};

TEST_F(CaptureServiceWindowDialogTest, waitsTheDialogOutThenFreezesListsAndPicksAgain)
{
    yieldToDialog();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(service.isCapturing());
    EXPECT_EQ(service.status(), CaptureStatus::waitingForSystemDialog());
    EXPECT_EQ(grabber.grabbedRects().size(), 1);

    // While the dialog stays nothing more is frozen; a second request is busy.
    clock.advance(2s);
    EXPECT_EQ(grabber.grabbedRects().size(), 1);
    std::optional<Outcome> second;
    service.captureWindow(std::nullopt, [&](Outcome outcome) { second = outcome; });
    EXPECT_EQ(second, Outcome::busy());

    // The dialog goes and the desktop changes under it: the next check finds it gone, 0.3 s later the screen
    // is frozen again and the windows are listed from the new picture.
    windows.remove(dialogWindow().number);
    windows.setWindows({editorWindow(3, QRect(20, 30, 120, 80)), editorWindow(4, QRect(200, 100, 150, 90))});
    grabber.setScreen(desktop(200));
    clock.advance(AreaCapture::dialogCheckInterval);
    EXPECT_EQ(requests.size(), 1u);
    clock.advance(AreaCapture::dialogGonePause);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(grabber.grabbedRects().size(), 2);
    EXPECT_EQ(service.status(), CaptureStatus::selectWindow());
    EXPECT_TRUE(log.lines().contains("[capture] waiting for the system dialog to close (#422)"));
    ASSERT_EQ(requests[1].groups.size(), 1u);
    ASSERT_EQ(requests[1].groups[0].windows.size(), 2u);
    EXPECT_EQ(requests[1].backdrop.image().pixel(0, 0), desktop(200).pixel(0, 0));

    // A window chosen in the second picker is published from the second freeze.
    PickableWindow chosen = requests[1].groups[0].windows.front();
    ASSERT_EQ(chosen.windowID, 4u);
    answers.back()({chosen, false, false});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
    EXPECT_FALSE(service.isCapturing());
    ASSERT_TRUE(service.captured());
    EXPECT_EQ(service.captured()->image(), desktop(200).copy(200, 100, 150, 90));
    EXPECT_EQ(service.status(), CaptureStatus::captured(150, 90));
}

TEST_F(CaptureServiceWindowDialogTest, aDialogBackOverTheSecondPickerGivesUp)
{
    yieldToDialog();
    windows.remove(dialogWindow().number);
    clock.advance(AreaCapture::dialogCheckInterval + AreaCapture::dialogGonePause);
    ASSERT_EQ(requests.size(), 2u);

    yieldToDialog();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::gaveUpForSystemDialog());
    EXPECT_FALSE(service.isCapturing());
    EXPECT_EQ(service.status(), CaptureStatus::cleared());
    EXPECT_FALSE(service.captured());
    EXPECT_TRUE(log.lines().contains("[capture] system dialog again after the re-freeze — cancelling (#422)"));
    // Nothing is left waiting: no third freeze and no third picker.
    clock.advance(10s);
    EXPECT_EQ(grabber.grabbedRects().size(), 2);
    EXPECT_EQ(requests.size(), 2u);

    // The next window capture starts afresh.
    windows.setWindows({editorWindow(3, QRect(20, 30, 120, 80))});
    service.captureWindow(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_TRUE(service.isCapturing());
}

TEST_F(CaptureServiceWindowDialogTest, aDialogStillOpenAfterTwoMinutesGivesUp)
{
    yieldToDialog();
    clock.advance(AreaCapture::dialogWaitLimit - 1ms);
    EXPECT_TRUE(outcomes.empty());
    clock.advance(1ms);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::gaveUpForSystemDialog());
    EXPECT_FALSE(service.isCapturing());
    EXPECT_EQ(requests.size(), 1u);
}

}
