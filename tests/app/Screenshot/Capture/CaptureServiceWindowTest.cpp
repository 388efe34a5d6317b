// The window capture over the platform doubles: which windows are offered on which display, the display
// labels, the pictures cut from the frozen root, and a whole capture through a picker the test answers.
#include "CaptureFixture.h"

#include "CaptureStatus.h"

#include "platform/FixtureWindowList.h"

#include <gtest/gtest.h>

using vantle::platform::ListedWindow;
using vantle::platform::Monitor;

namespace {

using Outcome = CaptureService::Outcome;
using CaptureError = CaptureService::CaptureError;

// windowAt gives processes the numbers 100 plus the window number, so no window of these tests is
// taken for ours unless a case sets this id on purpose.
constexpr qint64 ownPid = 4242;
const QString ownClass = QStringLiteral("vantle-screenshot");

std::vector<DisplayEntry> twoDisplays()
{
    // The displays meet at x = 1000, which belongs to the second one: the first covers 0 to 999.
    // They differ in ratio so that the size limit can be checked in logical rather than native
    // pixels.
    return {{1, QStringLiteral("Left"), QRect(0, 0, 1000, 800), 1.0},
            {2, QStringLiteral("Right"), QRect(1000, 0, 1000, 800), 2.0}};
}

// Builds a window that passes every filter on desktop 0, provided the frame is large enough and
// lies on a display. A test then spoils one property, so a rejection can have only that cause.
ListedWindow windowAt(quint32 number, const QRect &frame)
{
    ListedWindow window;
    window.number = number;
    window.processId = 100 + number;
    window.windowClass = QStringLiteral("Pattern");
    window.types = {QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")};
    window.bounds = frame;
    window.frame = frame;
    window.desktop = 0;
    return window;
}

// The centre decides first; overlap counts only when no display holds the centre.
TEST(CaptureServiceDisplayIndex, placesFramesByCentreThenLargestOverlap)
{
    const auto entries = twoDisplays();
    struct Case {
        const char *name;
        QRect frame;
        std::optional<int> expected;
    };
    // The centre has to be left plus half the width: 900 + 100 = 1000 falls on the right display,
    // while QRect::center() would round down to 999 and pick the left. The frame at 990, 790 has
    // its centre at y = 800, below both displays, and covers 10 × 10 pixels of each, so the lower
    // index is taken. The frame starting at x = 2000 shares no pixel with the second display,
    // which ends at 1999, and an empty overlap is no match.
    const Case cases[] = {
        {"centre inside the first", QRect(100, 100, 200, 200), 0},
        {"centre inside the second", QRect(1500, 100, 200, 200), 1},
        {"centre on the shared edge belongs to the right", QRect(900, 100, 200, 200), 1},
        {"centre on the bottom edge, overlap decides", QRect(100, 700, 200, 200), 0},
        {"centre outside, larger overlap on the second", QRect(1700, 700, 400, 400), 1},
        {"equal overlaps: the first wins", QRect(990, 790, 20, 20), 0},
        {"outside all displays", QRect(3000, 3000, 50, 50), std::nullopt},
        {"touching only at the edge", QRect(2000, 0, 50, 50), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptureService::displayIndex(c.frame, entries), c.expected) << c.name;
    // Without displays even a frame that would otherwise fit has no index.
    EXPECT_EQ(CaptureService::displayIndex(QRect(10, 10, 50, 50), {}), std::nullopt);
}

TEST(CaptureServicePickable, keepsOnlyOtherProgramsNormalWindowsOnThisDesktop)
{
    const auto entries = twoDisplays();
    struct Case {
        const char *name;
        std::function<void(ListedWindow &)> change;
        std::optional<int> expected;
    };
    // Missing facts are treated differently: no type, no desktop or no process id keeps a window,
    // but no frame drops it, since there would be nothing to place or cut. The own program is
    // recognised by process id or by class, either being enough. The size limit is 40 logical
    // pixels on each side: at ratio 2, 80 native pixels give exactly 40 and pass, 79 give 39.5 and
    // fail.
    const Case cases[] = {
        {"an ordinary window", [](ListedWindow &) {}, 0},
        {"a dialog", [](ListedWindow &w) { w.types = {QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")}; }, 0},
        {"no type at all", [](ListedWindow &w) { w.types.clear(); }, 0},
        {"a dock", [](ListedWindow &w) { w.types = {QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")}; }, std::nullopt},
        {"hidden", [](ListedWindow &w) { w.states = {QStringLiteral("_NET_WM_STATE_HIDDEN")}; }, std::nullopt},
        {"on another desktop", [](ListedWindow &w) { w.desktop = 3; }, std::nullopt},
        {"sticky", [](ListedWindow &w) { w.desktop = ListedWindow::stickyDesktop; }, 0},
        {"no desktop named", [](ListedWindow &w) { w.desktop.reset(); }, 0},
        {"ours", [](ListedWindow &w) { w.processId = ownPid; }, std::nullopt},
        {"another copy of us", [](ListedWindow &w) { w.windowClass = ownClass; }, std::nullopt},
        {"no process id", [](ListedWindow &w) { w.processId.reset(); }, 0},
        {"override-redirect", [](ListedWindow &w) { w.overrideRedirect = true; }, std::nullopt},
        {"no frame known", [](ListedWindow &w) { w.frame.reset(); }, std::nullopt},
        {"exactly 40 x 40", [](ListedWindow &w) { w.frame = QRect(10, 10, 40, 40); }, 0},
        {"39 wide", [](ListedWindow &w) { w.frame = QRect(10, 10, 39, 400); }, std::nullopt},
        {"39 high", [](ListedWindow &w) { w.frame = QRect(10, 10, 400, 39); }, std::nullopt},
        {"80 native pixels at ratio 2 is 40 logical", [](ListedWindow &w) { w.frame = QRect(1100, 10, 80, 80); }, 1},
        {"79 native pixels at ratio 2 is too small", [](ListedWindow &w) { w.frame = QRect(1100, 10, 79, 80); },
         std::nullopt},
        {"off every display", [](ListedWindow &w) { w.frame = QRect(5000, 10, 100, 100); }, std::nullopt},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh window, so a change made by one case can't leak into the
        // next.
        ListedWindow window = windowAt(5, QRect(100, 100, 300, 200));
        c.change(window);
        EXPECT_EQ(CaptureService::pickableDisplay(window, 0, ownPid, ownClass, entries), c.expected) << c.name;
    }
}

// A monitor with id 0 yields no entry at all. The position passed in counts from zero and the
// label from one, so position 2 reads "Display 3"; a name of nothing but white space counts as no
// name.
TEST(CaptureServiceDisplayEntry, labelsTrimmedNamesElseTheirPosition)
{
    const QRect frame(0, 0, 100, 100);
    EXPECT_EQ(CaptureService::displayEntry(monitorOf(0, frame, 1.0), 0), std::nullopt);
    Monitor named = monitorOf(9, frame, 1.0);
    named.name = QStringLiteral(" \tDELL U2720Q\t ");
    EXPECT_EQ(CaptureService::displayEntry(named, 0)->label, QStringLiteral("DELL U2720Q"));
    named.name = QStringLiteral("\t ");
    EXPECT_EQ(CaptureService::displayEntry(named, 2)->label, QStringLiteral("Display 3"));
    // Entry bounds are in native pixels: the 50 × 50 rectangle at x = 100 becomes 100 × 100 at x =
    // 200 for ratio 2.
    const auto entry = CaptureService::displayEntry(monitorOf(9, QRect(100, 0, 50, 50), 2.0), 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->displayID, 9u);
    EXPECT_EQ(entry->bounds, QRect(200, 0, 100, 100));
    EXPECT_EQ(entry->scale, 2.0);
}

// Two monitors side by side over one 1280 × 400 root; the pointer on the right one.
class CaptureServiceWindowTest : public ::testing::Test, public CaptureFixture {
protected:
    CaptureServiceWindowTest()
    {
        Monitor left = monitorOf(7, QRect(0, 0, 640, 400), 1.0);
        left.name = QStringLiteral("Left");
        Monitor right = monitorOf(8, QRect(640, 0, 640, 400), 1.0);
        // An empty name makes this monitor fall back to its positional label, "Display 2".
        right.name.clear();
        monitors.setMonitors({left, right}, 0);
        // The right monitor spans x = 640 to 1279, so the pointer at 900 makes it the capture
        // monitor when a request names none.
        monitors.setPointer(QPoint(900, 100));
        grabber.setScreen(positionPattern(1280, 400));
        grabber.setTimings(5.5, 1.5);
        // Stands in for the picker: it only stores the request and the callback, so a capture
        // stays open until the test calls answer. A later request overwrites the callback of an
        // earlier one.
        service.setWindowServices(windows, ownPid, ownClass, [this](CaptureService::PickerRequest request, auto done) {
            requests.push_back(std::move(request));
            answer = std::move(done);
        });
    }

    // Freezes the whole root afresh on each call. The expectation doesn't stop the test, but
    // std::get throws if the freeze returned an error, so no test carries on with a bad picture.
    CapturedImage root()
    {
        auto frozen = service.freezeRoot();
        EXPECT_TRUE(std::holds_alternative<CapturedImage>(frozen));
        return std::get<CapturedImage>(frozen);
    }

    std::vector<DisplayGroup> groups()
    {
        auto listed = service.listWindows(root());
        EXPECT_TRUE((std::holds_alternative<std::vector<DisplayGroup>>(listed)));
        return std::get<std::vector<DisplayGroup>>(listed);
    }

    vantle::platform::FixtureWindowList windows;
    std::vector<CaptureService::PickerRequest> requests;
    std::function<void(CaptureService::PickerResult)> answer;
    std::vector<Outcome> outcomes;
};

// The list is given bottom to top and comes out reversed, so window 2 precedes window 1. Window 3
// is 20 × 20, under the 40 pixel limit, and is left out. The right display has no window yet keeps
// its group, which lets group positions match display positions.
TEST_F(CaptureServiceWindowTest, groupsEveryDisplayEvenEmptyAndCutsFramesFromTheRoot)
{
    // Bottom to top: the front-most comes first in its group.
    windows.setWindows({windowAt(1, QRect(100, 50, 200, 100)), windowAt(2, QRect(150, 60, 60, 60)),
                        windowAt(3, QRect(10, 10, 20, 20))});
    const auto listed = groups();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].displayID, 7u);
    EXPECT_EQ(listed[0].label, QStringLiteral("Left"));
    EXPECT_EQ(listed[1].displayID, 8u);
    EXPECT_EQ(listed[1].label, QStringLiteral("Display 2"));
    EXPECT_TRUE(listed[1].windows.empty());
    ASSERT_EQ(listed[0].windows.size(), 2u);
    EXPECT_EQ(listed[0].windows[0].windowID, 2u);
    EXPECT_EQ(listed[0].windows[1].windowID, 1u);
    const PickableWindow &first = listed[0].windows[1];
    EXPECT_EQ(first.appName, QStringLiteral("Pattern"));
    EXPECT_DOUBLE_EQ(first.aspect, 2.0);
    EXPECT_EQ(first.image.image(), positionPattern(1280, 400).copy(100, 50, 200, 100));
    ASSERT_TRUE(first.image.timings);
    // The grab time is carried over from the root's freeze, while the copy time is measured for
    // this cut. The stages summed below must still be zero, as listing doesn't fill them in.
    EXPECT_EQ(first.image.timings->grab_ms, 5.5);
    EXPECT_GT(first.image.timings->copy_ms, 0);
    EXPECT_EQ(first.image.timings->trigger_ms + first.image.timings->list_ms + first.image.timings->filter_ms
                  + first.image.timings->overlay_ms + first.image.timings->crop_ms,
              0);
}

TEST_F(CaptureServiceWindowTest, clipsFramesToTheRootAndNamesClasslessWindows)
{
    // The centre, at 1300, 400, lies outside both monitors, so the overlap places the window on
    // the right one. Of its 200 × 200 pixels only 80 × 100 lie inside the 1280 × 400 root, and the
    // picture is cut to that.
    ListedWindow halfOff = windowAt(4, QRect(1200, 300, 200, 200));
    halfOff.windowClass.reset();
    windows.setWindows({halfOff});
    const auto listed = groups();
    ASSERT_EQ(listed[1].windows.size(), 1u);
    EXPECT_EQ(listed[1].windows[0].appName, QStringLiteral("Window"));
    EXPECT_EQ(listed[1].windows[0].image.image(), positionPattern(1280, 400).copy(1200, 300, 80, 100));
}

TEST_F(CaptureServiceWindowTest, noMonitorWithAnIdIsNoDisplay)
{
    // Id 0 gives no display entry, so the freeze succeeds but listing has nowhere to put windows
    // and returns an error instead of an empty list.
    monitors.setMonitors({monitorOf(0, QRect(0, 0, 640, 400), 1.0)}, 0);
    auto listed = service.listWindows(root());
    ASSERT_TRUE(std::holds_alternative<CaptureError>(listed));
    EXPECT_EQ(std::get<CaptureError>(listed).kind, CaptureError::Kind::NoDisplay);
}

TEST_F(CaptureServiceWindowTest, publishesThePickedWindowWithTheCaptureMonitorShownFirst)
{
    windows.setWindows({windowAt(1, QRect(100, 50, 200, 100)), windowAt(2, QRect(700, 60, 100, 80))});
    service.captureWindow(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(service.isCapturing());
    EXPECT_EQ(service.status(), CaptureStatus::selectWindow());
    // This is the index of the capture monitor's group, not its id: the pointer is on monitor 8,
    // the second group.
    EXPECT_EQ(requests[0].selected, 1);
    EXPECT_EQ(requests[0].monitor.id, 8u);
    // The backdrop is the capture monitor's part of the root, sharing its rows.
    EXPECT_EQ(requests[0].backdrop.image(), positionPattern(1280, 400).copy(640, 0, 640, 400));
    // A row step of 5120 bytes, where a separate 640 pixel wide copy would need only 2560, shows
    // that the backdrop is a view into the root.
    EXPECT_EQ(requests[0].backdrop.stride(), 1280 * 4);

    // A second request while the picker is up is busy.
    std::optional<Outcome> second;
    service.captureWindow(std::nullopt, [&](Outcome outcome) { second = outcome; });
    EXPECT_EQ(second, Outcome::busy());

    PickableWindow chosen = requests[0].groups[1].windows.at(0);
    answer({chosen, false, false});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
    EXPECT_FALSE(service.isCapturing());
    EXPECT_EQ(service.status(), CaptureStatus::captured(100, 80));
    ASSERT_TRUE(service.captured());
    // The same id means that the picture cut while listing is published as it is, with no second
    // grab or crop.
    EXPECT_EQ(service.captured()->id, chosen.image.id);
    EXPECT_EQ(service.captured()->image(), positionPattern(1280, 400).copy(700, 60, 100, 80));
}

// Without a chosen window the flags decide: the first one set means the picker never appeared,
// which is a failure with its own status; none set is a plain cancel.
TEST_F(CaptureServiceWindowTest, endsAsThePickerSays)
{
    struct Case {
        const char *name;
        CaptureService::PickerResult result;
        Outcome outcome;
        QString status;
    };
    const Case cases[] = {
        {"cancelled", {std::nullopt, false, false}, Outcome::cancelled(), CaptureStatus::cleared()},
        {"never visible", {std::nullopt, true, false}, Outcome::failed(CaptureStatus::overlayNeverAppeared()),
         CaptureStatus::overlayNeverAppeared()},
    };
    for (const Case &c : cases) {
        outcomes.clear();
        service.captureWindow(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
        ASSERT_TRUE(answer) << c.name;
        // Emptying the stored callback before calling it makes the check above meaningful in the
        // next case: it passes only if a new picker was opened.
        auto done = std::exchange(answer, nullptr);
        done(c.result);
        ASSERT_EQ(outcomes.size(), 1u) << c.name;
        EXPECT_EQ(outcomes[0], c.outcome) << c.name;
        EXPECT_EQ(service.status(), c.status) << c.name;
        EXPECT_FALSE(service.captured()) << c.name;
        EXPECT_FALSE(service.isCapturing()) << c.name;
    }
}

TEST_F(CaptureServiceWindowTest, aFailedGrabEndsWithoutAPicker)
{
    // The failure is reported before captureWindow returns, so the outcome can be checked without
    // answering anything, and it carries the grabber's own message.
    grabber.setFailure(vantle::platform::GrabFailure{vantle::platform::GrabFailure::Kind::Failed,
                                                     QStringLiteral("the screen could not be read")});
    service.captureWindow(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::failed(CaptureStatus::captureFailed(QStringLiteral("the screen could not be read"))));
}

}
