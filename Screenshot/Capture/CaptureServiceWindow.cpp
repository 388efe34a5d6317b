// The window capture of the capture service: one freeze of the whole root, the windows of other programs cut
// from it, grouped by display, a picker over the capture monitor's part, and the chosen window published.
#include "CaptureService.h"

#include "AreaCapture.h"
#include "CaptureStatus.h"

#include "platform/Clock.h"
#include "platform/MonitorProvider.h"
#include "platform/WindowList.h"

#include <QRegularExpression>

namespace {

// Measured in points, after dividing by the display's scale: at scale 2 a window needs 80 pixels
// on each side.
constexpr int smallestSide = 40;

// Strips tabs and Unicode space separators from both ends of a copy; spaces inside the text and
// line breaks stay.
QString trimmedHorizontally(const QString &text)
{
    static const QRegularExpression edges(QStringLiteral("^[\\t\\p{Zs}]+|[\\t\\p{Zs}]+$"));
    return QString(text).remove(edges);
}

bool isNormalOrDialog(const QStringList &types)
{
    // A window naming no type is a normal one.
    if (types.isEmpty())
        return true;
    // Only the first type decides, since the list is in order of preference: a utility window that
    // names NORMAL second is turned away.
    const QString &first = types.front();
    return first == QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL") || first == QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG");
}

qint64 rectArea(const QRect &rect)
{
    // One side is widened before multiplying, because 50000 × 50000 exceeds a 32-bit int. The
    // empty check keeps two negative sides from giving a positive area.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

}

// Keeps a plain pointer to the window list, so the list must outlive its use here. The process id
// and class serve to leave the program's own windows out of the listing.
void CaptureService::setWindowServices(vantle::platform::WindowList &windows, qint64 ownProcessId,
                                       QString ownWindowClass, WindowPicker picker)
{
    windowList = &windows;
    ownProcess = ownProcessId;
    ownClass = std::move(ownWindowClass);
    windowPicker = std::move(picker);
}

std::optional<DisplayEntry> CaptureService::displayEntry(const vantle::platform::Monitor &monitor, int index)
{
    if (monitor.id == 0)
        return std::nullopt;
    QString label = trimmedHorizontally(monitor.name);
    // The number comes from the position in the monitor list, skipped monitors included: if the
    // first has id 0, an unnamed second one is still "Display 2".
    if (label.isEmpty())
        label = QStringLiteral("Display %1").arg(index + 1);
    return DisplayEntry{monitor.id, label, monitor.nativeRect, monitor.pixelRatio};
}

// Returns an index into the entries: first the display holding the window's centre, otherwise the
// one sharing the largest area with it, or nothing when no display touches it.
std::optional<int> CaptureService::displayIndex(const QRect &windowFrame, const std::vector<DisplayEntry> &entries)
{
    // The centre in doubles: QRect's centre rounds, and a maximum edge must not count as inside.
    const double midX = windowFrame.x() + windowFrame.width() / 2.0;
    const double midY = windowFrame.y() + windowFrame.height() / 2.0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const QRect &bounds = entries[i].bounds;
        // Left and top edges belong to a display, right and bottom ones do not. With displays
        // starting at x 0 and 1920, a window at 1420 and 1000 wide has its centre at 1920 and goes
        // to the second; QRect's centre would say 1919.
        if (midX >= bounds.x() && midX < double(bounds.x()) + bounds.width() && midY >= bounds.y()
            && midY < double(bounds.y()) + bounds.height())
            return int(i);
    }
    std::optional<int> best;
    qint64 bestArea = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const qint64 shared = rectArea(entries[i].bounds & windowFrame);
        // The strict comparison lets the earlier display win a tie and keeps one with no shared
        // area from being chosen.
        if (shared > bestArea) {
            bestArea = shared;
            best = int(i);
        }
    }
    return best;
}

// Decides whether a window is offered and on which display. The frame test comes first because the
// later steps dereference the frame.
std::optional<int> CaptureService::pickableDisplay(const vantle::platform::ListedWindow &window,
                                                   std::optional<quint32> currentDesktop, qint64 ownProcessId,
                                                   const QString &ownWindowClass,
                                                   const std::vector<DisplayEntry> &entries)
{
    if (window.overrideRedirect || !window.frame || window.states.contains(QLatin1String("_NET_WM_STATE_HIDDEN")))
        return std::nullopt;
    // An unknown desktop, of the window or of the session, counts as a match, so missing
    // information does not hide a window.
    const bool onThisDesktop = !window.desktop || !currentDesktop || *window.desktop == *currentDesktop
        || *window.desktop == vantle::platform::ListedWindow::stickyDesktop;
    if (!onThisDesktop || !isNormalOrDialog(window.types))
        return std::nullopt;
    if (window.processId == ownProcessId)
        return std::nullopt;
    // The class is a second test for the program's own windows, used only when both sides are
    // known; without the empty check an unset own class would match windows whose class is empty.
    if (window.windowClass && !ownWindowClass.isEmpty() && *window.windowClass == ownWindowClass)
        return std::nullopt;
    const auto display = displayIndex(*window.frame, entries);
    if (!display)
        return std::nullopt;
    const double scale = std::max(0.01, entries[size_t(*display)].scale);
    // At scale 2 a window 79 pixels wide measures 39.5 and is dropped, while one of 80 measures 40
    // and stays.
    if (window.frame->width() / scale < smallestSide || window.frame->height() / scale < smallestSide)
        return std::nullopt;
    return display;
}

CapturedImage CaptureService::monitorView(const CapturedImage &root, const vantle::platform::Monitor &monitor)
{
    // A monitor that reaches beyond the root gives an empty image instead of a cropped view, so
    // the view has exactly the monitor's size.
    const QRect part = monitor.nativeRect & root.image().rect();
    if (part.isEmpty() || part != monitor.nativeRect)
        return {};
    // The view shares the root's pixels; its copy of the root keeps them alive as long as the view lives.
    auto *keeper = new QImage(root.image());
    // The offset assumes four bytes per pixel: a monitor at x 1920, y 0 starts 7680 bytes into the
    // first row. The factors are widened before multiplying, so large roots do not overflow an
    // int.
    const uchar *first = keeper->constBits() + qsizetype(part.y()) * keeper->bytesPerLine() + qsizetype(part.x()) * 4;
    // The root's line length is passed on, so each row of the view skips the pixels outside the
    // monitor. The cleanup function deletes the keeper once the last image sharing this buffer is
    // gone.
    QImage view(first, part.width(), part.height(), keeper->bytesPerLine(), keeper->format(),
                [](void *image) { delete static_cast<QImage *>(image); }, keeper);
    CapturedImage backdrop = root;
    backdrop.pixels = view;
    backdrop.pixelScale = monitor.pixelRatio;
    return backdrop;
}

// Gives one group per usable display, in the order of the entries, so the index from
// pickableDisplay fits both lists.
std::variant<std::vector<DisplayGroup>, CaptureService::CaptureError>
CaptureService::listWindows(const CapturedImage &root)
{
    std::vector<DisplayEntry> entries;
    const auto monitors = platform.monitors.monitors();
    for (int i = 0; i < monitors.size(); ++i) {
        if (auto entry = displayEntry(monitors[i], i))
            entries.push_back(*entry);
    }
    if (entries.empty())
        return CaptureError{CaptureError::Kind::NoDisplay, QStringLiteral("no display available")};
    std::vector<DisplayGroup> groups;
    // Groups are made before any window is placed, so a display without windows still has its
    // page.
    for (const DisplayEntry &entry : entries)
        groups.push_back({entry.displayID, entry.label, {}});
    if (!windowList)
        return groups;
    const auto currentDesktop = windowList->currentDesktop();
    // All pictures are cut from one freeze and therefore carry the same grab time; only the copy
    // time is measured for each window.
    const double grabMilliseconds = root.timings ? root.timings->grab_ms : 0;
    for (const auto &window : windowList->stackedClients()) {
        const auto display = pickableDisplay(window, currentDesktop, ownProcess, ownClass, entries);
        if (!display)
            continue;
        // Clipped to the root: a window half off the screen shows the half the screen holds.
        const QRect visible = *window.frame & root.image().rect();
        const auto start = platform.clock.preciseNow();
        auto pixels = copyPixels(root, visible.x(), visible.y(), visible.width(), visible.height());
        // A window whose pixels cannot be copied is left out; the others are still listed.
        if (!pixels)
            continue;
        CapturedImage picture(std::move(*pixels), entries[size_t(*display)].scale);
        picture.takenAt = platform.clock.currentDateTime();
        CaptureTimings timings;
        timings.grab_ms = grabMilliseconds;
        timings.copy_ms = millisecondsSince(start);
        picture.timings = timings;
        // Taken from the clipped picture, not the frame: an 800 × 600 window with half its width
        // off the screen gives 400 / 600, about 0.67.
        const double aspect = double(picture.width()) / double(picture.height());
        groups[size_t(*display)].windows.push_back(
            {window.number, window.windowClass.value_or(QString()).isEmpty() ? QStringLiteral("Window") : *window.windowClass,
             aspect, std::move(picture)});
    }
    return groups;
}

// Starts a run and returns; the result arrives through the completion, at once for a refusal or an
// early failure, otherwise after the picker has answered.
void CaptureService::captureWindow(std::optional<std::chrono::nanoseconds> triggeredAt,
                                   std::function<void(Outcome)> completion)
{
    const auto trigger = triggeredAt.value_or(platform.clock.preciseNow());
    // Replacing an open run would lose its completion, so a second request is answered as busy and
    // the first goes on.
    if (isCapturing() || windowRun) {
        completion(Outcome::busy());
        return;
    }
    if (!windowPicker) {
        // A programming error of the shell; answering keeps the caller from waiting for ever.
        completion(Outcome::failed(CaptureStatus::captureFailed(QStringLiteral("the window picker is not set up"))));
        return;
    }
    setCapturing(true);
    setStatus(CaptureStatus::selectWindow());
    preflightPermission();
    // The run must exist before the first endWindowRun, which takes the completion from it.
    windowRun = std::make_unique<WindowRun>();
    windowRun->trigger = trigger;
    windowRun->completion = std::move(completion);
    const auto monitor = platform.monitors.monitorUnderPointer();
    if (!monitor) {
        endWindowRun(finish(CaptureStatus::noScreenAvailable(), std::nullopt, true));
        return;
    }
    windowRun->monitor = *monitor;
    // Taken before the freeze and the picker, so dialogs already up can be told from those that
    // appear later.
    if (systemDialogs)
        windowRun->baseline = systemDialogs->notificationAlertBaseline();
    freezeAndPick();
}

// Runs once for each freeze, and again after a system dialog has been waited out; the monitor and
// baseline stay those of the run's start.
void CaptureService::freezeAndPick()
{
    const auto freezeStart = platform.clock.preciseNow();
    auto frozen = freezeRoot();
    if (auto *error = std::get_if<CaptureError>(&frozen)) {
        endWindowRun(finish(CaptureStatus::captureFailed(error->description), std::nullopt, true,
                            error->kind == CaptureError::Kind::PermissionDenied));
        return;
    }
    auto &root = std::get<CapturedImage>(frozen);
    // Only the first freeze records the trigger delay; a later one would count the time the dialog
    // was up.
    if (!windowRun->triggerRecorded && root.timings) {
        root.timings->trigger_ms = std::chrono::duration<double, std::milli>(freezeStart - windowRun->trigger).count();
        windowRun->triggerRecorded = true;
    }
    auto listed = listWindows(root);
    if (auto *error = std::get_if<CaptureError>(&listed)) {
        endWindowRun(finish(CaptureStatus::captureFailed(error->description), std::nullopt, true));
        return;
    }
    PickerRequest request;
    request.groups = std::move(std::get<std::vector<DisplayGroup>>(listed));
    request.backdrop = monitorView(root, windowRun->monitor);
    request.monitor = windowRun->monitor;
    request.alertBaseline = windowRun->baseline;
    for (size_t i = 0; i < request.groups.size(); ++i) {
        // Opens the picker on the page of the monitor that was under the pointer. Without a match
        // the request keeps its default selection.
        if (request.groups[i].displayID == windowRun->monitor.id && windowRun->monitor.id != 0) {
            request.selected = int(i);
            break;
        }
    }
    windowPicker(std::move(request), [this](PickerResult result) { windowPicked(std::move(result)); });
}

void CaptureService::windowPicked(PickerResult result)
{
    // A result that arrives after the run has ended is dropped.
    if (!windowRun)
        return;
    if (result.yieldedToAlert && area) {
        // The wait either ends the run with an outcome or asks for a new freeze, because the old
        // picture predates the dialog's closing. The refrozen flag tells the next wait that this
        // has already happened.
        area->waitOutSystemDialog(windowRun->baseline, windowRun->monitor, windowRun->refrozen,
                                  [this](std::optional<Outcome> outcome) {
                                      if (outcome) {
                                          endWindowRun(*outcome);
                                          return;
                                      }
                                      windowRun->refrozen = true;
                                      freezeAndPick();
                                  });
        return;
    }
    if (!result.chosen) {
        if (result.aborted)
            endWindowRun(finish(CaptureStatus::overlayNeverAppeared(), std::nullopt, true));
        else
            endWindowRun(finish(CaptureStatus::cleared(), std::nullopt));
        return;
    }
    playShutter();
    const CapturedImage &picture = result.chosen->image;
    endWindowRun(finish(CaptureStatus::captured(picture.width(), picture.height()), picture));
}

void CaptureService::endWindowRun(Outcome outcome)
{
    // The run is moved out first, so a completion that calls captureWindow again does not find
    // this one still open.
    auto run = std::move(windowRun);
    if (run && run->completion)
        run->completion(outcome);
}
