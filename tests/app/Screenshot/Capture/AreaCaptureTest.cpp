// The area capture on a manual clock with a fake capture service: a drag publishes the crop; busy, no
// monitor, a failed grab, a cancel and an overlay that never shows end it with their texts; a dialog of another
// program makes it wait, freeze again once, or give up after 120 s or when the dialog comes back.
#include "AreaCapture.h"

#include "InputEvents.h"
#include "OverlayBed.h"

#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using Outcome = CaptureService::Outcome;
using vantle::platform::Monitor;

namespace {

// Each test sets public fields of the fixture, calls request(), and then moves the clock, drags on
// the overlay or changes the window list. AreaCapture reaches the fixture only through the lambdas
// of its service, which read those fields and record what was called. A normal run goes from
// freeze through prepareCrop, the drag and crop to finish, and its result lands in the outcomes
// list. That list keeps every answer, so the tests can also tell that a request was answered
// exactly once.
const Monitor captureScreen{1, QStringLiteral("DP-1"), OverlayBed::monitor, OverlayBed::monitor, 1.0};

// Public state, so the table's rows can arrange and act on it.
class AreaCaptureTest : public OverlayBed {
public:
    // The probe has to be in place before any request, since it lets a test pretend through
    // overlayOnScreen that the overlay never showed.
    void SetUp() override
    {
        OverlayBed::SetUp();
        capture.setOverlayVisibilityProbe(onScreenProbe());
    }

    // Every lambda captures only the fixture and reads its fields when called, so a test can
    // change a field after the capture has been built and still affect the next call.
    AreaCapture::Service service()
    {
        return {
            .isCapturing = [this] { return capturing; },
            .startCapturing = [this] { capturing = true; },
            .status = [this] { return status; },
            .setStatus = [this](const QString &text) { status = text; },
            .preflight = [this] { ++preflights; },
            .captureMonitor = [this] { return captureMonitor; },
            .freeze = [this](const Monitor &screen) { return freeze(screen.frame); },
            .prepareCrop = [this](const CapturedImage &frozen) { preparedCrops.push_back(frozen.image().size()); },
            .crop = [this](const CapturedImage &frozen, const QRect &rectangle) -> std::optional<CapturedImage> {
                if (cropFails)
                    return std::nullopt;
                // The timings are carried over by hand because the cropped image is a new object;
                // without this the first test would find none on the published capture.
                CapturedImage cropped(frozen.image().copy(rectangle), frozen.scale());
                cropped.timings = frozen.timings;
                return cropped;
            },
            .playShutterSound = [this] { ++shutters; },
            .finish = [this](const QString &text, std::optional<CapturedImage> image, bool failed, bool permissionDenied) {
                // An image wins over both flags, and a refused permission wins over a plain
                // failure. The captured field is replaced only when there is an image, so every
                // other ending leaves the previous capture in place.
                capturing = false;
                status = text;
                if (image) {
                    captured = std::move(image);
                    return Outcome::captured();
                }
                if (permissionDenied)
                    return Outcome::permissionDenied(text);
                return failed ? Outcome::failed(text) : Outcome::cancelled();
            },
        };
    }

    // The counter rises before the hook runs, so the hook sees 1 for the first freeze. The hook
    // runs before the result is returned, so a dialog it adds is already there when the capture
    // goes on.
    AreaCapture::Freeze freeze(const QRect &frame)
    {
        ++freezes;
        if (onFreeze)
            onFreeze(freezes);
        if (!freezeError.isEmpty())
            return {std::nullopt, freezeError, permissionDenied};
        QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
        // Red is 10 in the first frozen picture and 20 in the second, so the two differ.
        image.fill(qRgb(10 * freezes, 80, 160));
        CapturedImage frozen(image, 1);
        // The timings are present but hold defaults, so the trigger time read in the tests is
        // filled in by the capture, not by this double.
        frozen.timings = CaptureTimings{};
        return {frozen, {}, false};
    }

    void request(std::optional<std::chrono::nanoseconds> triggeredAt = std::nullopt)
    {
        capture.captureArea(triggeredAt, [this](Outcome outcome) { outcomes.push_back(outcome); });
    }

    // This member is built before the fields below it. That works because service() only stores
    // the fixture's pointer in lambdas and reads none of those fields itself.
    AreaCapture capture{clock, cursor, dialogs, service()};

    bool capturing = false;
    QString status = QStringLiteral("ready");
    std::optional<CapturedImage> captured;
    std::optional<Monitor> captureMonitor = captureScreen;
    QString freezeError;
    bool permissionDenied = false;
    bool cropFails = false;
    std::function<void(int)> onFreeze;
    int freezes = 0;
    int shutters = 0;
    std::vector<QSize> preparedCrops;
    int preflights = 0;
    std::vector<Outcome> outcomes;
};

TEST_F(AreaCaptureTest, dragPublishesTheCropWithItsTimings)
{
    // Moving the clock on first keeps a trigger time of 250 ms ago from falling before the clock's
    // start.
    clock.advance(10s);
    request(clock.now() - 250ms);
    EXPECT_TRUE(capturing);
    EXPECT_EQ(status, "select region…");
    EXPECT_EQ(preflights, 1);

    // Memory for the crop is made ready once the overlay shows, for a crop as large as the frozen screen.
    ASSERT_EQ(preparedCrops.size(), 1u);
    EXPECT_EQ(preparedCrops[0], captureMonitor->frame.size());
    // The size is the difference of the two points: 300 − 100 = 200 wide and 250 − 100 = 150 high.
    dragAndRelease({100, 100}, {300, 250});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
    EXPECT_EQ(status, "captured 200 × 150 px");
    EXPECT_FALSE(capturing);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->image().size(), QSize(200, 150));
    ASSERT_TRUE(captured->timings);
    // The manual clock does not move between the request and the freeze, so the value is exactly
    // the 250 ms passed in.
    EXPECT_EQ(captured->timings->trigger_ms, 250);
    EXPECT_GE(captured->timings->overlay_ms, 0);
    EXPECT_EQ(shutters, 1);
    // Equal counts mean that each hiding of the cursor was undone.
    EXPECT_EQ(cursor.hideCount(), cursor.showCount());
}

TEST_F(AreaCaptureTest, requestWhileCapturingIsBusyAndChangesNothing)
{
    request();
    request();
    // Only the second request has been answered; the first is still selecting, with its single
    // freeze and its status untouched.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::busy());
    EXPECT_EQ(status, "select region…");
    EXPECT_TRUE(capture.isSelecting());
    EXPECT_EQ(freezes, 1);
}

// Arrange runs before the request and act after it, so a row without an act must end inside
// request() itself.
TEST_F(AreaCaptureTest, endingsWithTheirStatusTexts)
{
    struct Row {
        const char *name;
        std::function<void(AreaCaptureTest &)> arrange;
        std::function<void(AreaCaptureTest &)> act;
        Outcome outcome;
        QString status;
    } rows[] = {
        {"no monitor", [](AreaCaptureTest &t) { t.captureMonitor.reset(); }, nullptr,
         Outcome::failed("no screen available"), "no screen available"},
        {"grab failed", [](AreaCaptureTest &t) { t.freezeError = "the monitor layout changed"; }, nullptr,
         Outcome::failed("capture failed: the monitor layout changed"),
         "capture failed: the monitor layout changed"},
        {"grab refused", [](AreaCaptureTest &t) { t.freezeError = "not permitted"; t.permissionDenied = true; }, nullptr,
         Outcome::permissionDenied("capture failed: not permitted"), "capture failed: not permitted"},
        {"escape", nullptr,
         [](AreaCaptureTest &t) {
             QKeyEvent escape = keyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(t.view(), &escape);
         },
         Outcome::cancelled(), ""},
        {"click without a drag", nullptr, [](AreaCaptureTest &t) { t.dragAndRelease({30, 30}, {30, 30}); },
         Outcome::cancelled(), ""},
        {"crop failed", [](AreaCaptureTest &t) { t.cropFails = true; },
         [](AreaCaptureTest &t) { t.dragAndRelease({30, 30}, {60, 60}); }, Outcome::failed("crop failed"),
         "crop failed"},
        {"overlay never on screen", [](AreaCaptureTest &t) { t.overlayOnScreen = false; },
         [](AreaCaptureTest &t) { t.clock.advance(10s); },
         Outcome::failed("capture failed: the selection overlay never appeared"),
         "capture failed: the selection overlay never appeared"},
    };
    // Each row starts with this capture in place, and comparing ids afterwards shows that an
    // ending without an image did not replace it.
    const CapturedImage previous(QImage(8, 8, QImage::Format_ARGB32_Premultiplied), 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one fixture, so whatever an earlier row broke is put right before the
        // next. The shutter count is left alone on purpose of the check below: it must stay 0
        // across all rows.
        captureMonitor = captureScreen;
        freezeError.clear();
        permissionDenied = false;
        cropFails = false;
        overlayOnScreen = true;
        captured = previous;
        outcomes.clear();
        if (row.arrange)
            row.arrange(*this);
        request();
        if (row.act)
            row.act(*this);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], row.outcome);
        EXPECT_EQ(status, row.status);
        EXPECT_FALSE(capturing);
        EXPECT_EQ(captured->id, previous.id);
        EXPECT_FALSE(cursor.isHidden());
        EXPECT_EQ(shutters, 0);
    }

    // After every one of them the next capture works.
    overlayOnScreen = true;
    captureMonitor = captureScreen;
    freezeError.clear();
    cropFails = false;
    outcomes.clear();
    request();
    dragAndRelease({10, 10}, {20, 30});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
}

TEST_F(AreaCaptureTest, dialogOverTheMonitorIsWaitedOutThenTheScreenFrozenAgain)
{
    // Only the first freeze brings up the dialog, so the second one finds the screen clear and the
    // selection can start.
    onFreeze = [this](int freeze) {
        if (freeze == 1)
            windows.add(dialogWindow());
    };
    clock.advance(10s);
    request(clock.now() - 40ms);
    EXPECT_EQ(status, "waiting for the system dialog…");
    EXPECT_EQ(cursor.hideCount(), 0);
    EXPECT_TRUE(preparedCrops.empty()) << "memory made ready for an overlay that gave way to the dialog";

    // Waiting for the dialog still counts as capturing. The busy answer is cleared afterwards, so
    // the final count covers the first request only.
    request();
    EXPECT_EQ(outcomes.back(), Outcome::busy());
    outcomes.clear();

    clock.advance(1000ms);
    windows.remove(dialogWindow().number);
    // This stops at 1199 ms, one millisecond before the check that notices the dialog is gone.
    clock.advance(199ms);
    EXPECT_EQ(freezes, 1);
    clock.advance(1ms); // the check at 1200 ms finds no dialog; 300 ms later the screen is frozen again
    // Now at 1499 ms: the pause of 300 ms that began at 1200 ms has one millisecond left.
    clock.advance(299ms);
    EXPECT_EQ(freezes, 1);
    clock.advance(1ms);
    EXPECT_EQ(freezes, 2);
    EXPECT_EQ(preparedCrops.size(), 1u);
    EXPECT_EQ(status, "select region…");
    EXPECT_TRUE(log.lines().contains("[capture] system dialog gone after 1500 ms — freezing again"));
    EXPECT_TRUE(log.lines().contains("[capture] waiting for the system dialog to close (#422)"));

    dragAndRelease({10, 10}, {110, 60});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
    // The request was triggered 40 ms before it was made, but after a wait for a dialog the
    // trigger time is dropped; otherwise the 1500 ms spent waiting would count as delay.
    EXPECT_EQ(captured->timings->trigger_ms, 0);
    EXPECT_EQ(captured->image().size(), QSize(100, 50));
}

TEST_F(AreaCaptureTest, dialogComingBackAfterTheSecondFreezeGivesUp)
{
    onFreeze = [this](int) {
        // Clearing the list first keeps a single dialog in it, however often the hook runs.
        windows.setWindows({});
        windows.add(dialogWindow());
    };
    request();
    windows.setWindows({});
    // Long enough for a check to find the dialog gone and for the 300 ms pause to pass. The second
    // freeze then brings the dialog back through the hook.
    clock.advance(500ms);
    EXPECT_EQ(freezes, 2);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::gaveUpForSystemDialog());
    EXPECT_EQ(status, "");
    EXPECT_FALSE(capturing);
    EXPECT_TRUE(log.lines().contains("[capture] system dialog again after the re-freeze — cancelling (#422)"));
    // More time must not lead to a third freeze.
    clock.advance(10s);
    EXPECT_EQ(freezes, 2);
}

TEST_F(AreaCaptureTest, dialogAppearingDuringTheSelectionIsWaitedOutToo)
{
    request();
    clock.advance(100ms);
    windows.add(dialogWindow());
    // 100 + 150 ms reaches the check made 250 ms after the overlay was shown, which is the one
    // that finds the dialog.
    clock.advance(150ms);
    EXPECT_EQ(status, "waiting for the system dialog…");
    EXPECT_FALSE(cursor.isHidden());
    EXPECT_EQ(log.lines().filter("[region] in-overlay, 250 ms after order-front").size(), 1);
}

TEST_F(AreaCaptureTest, dialogStillOpenAfter120SecondsGivesUp)
{
    onFreeze = [this](int) { windows.add(dialogWindow()); };
    request();
    // One millisecond short of 120 s the request is still open; the next advance reaches the limit
    // exactly.
    clock.advance(119999ms);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(capturing);
    clock.advance(1ms);

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::gaveUpForSystemDialog());
    EXPECT_EQ(status, "");
    EXPECT_FALSE(capturing);
    EXPECT_TRUE(log.lines().contains("[capture] system dialog still open after 120 s — cancelling (#422)"));
    EXPECT_EQ(freezes, 1);
    // Giving up must also stop the repeated checks, or a timer would remain.
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

}
