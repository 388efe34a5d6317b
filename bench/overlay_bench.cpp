// How fast the region overlay comes up and follows the pointer, on a real X server with openbox: for
// 1920×1080 and 3840×2160, a capture driver (this program in its driver mode, pre-warmed as the application
// is) gets an area request, and an X client of our own times it to the MapNotify of a window covering at
// least 90 % of the screen; each run ends with an XTest drag. Then one run without pre-warm, and the time a
// pointer move takes to repaint at 4K. Prints min/median/max, the driver's stage timings and the figures.
#include "AreaCapture.h"
#include "CaptureService.h"
#include "Diagnostics.h"
#include "RegionSelectView.h"
#include "RegionSelectWindow.h"
#include "SystemDialogs.h"

#include "X11Probe.h"
#include "X11Session.h"

#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/QtClipboard.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"
#include "platform/X11CursorVisibility.h"
#include "platform/X11MonitorProvider.h"
#include "platform/X11OwnWindowHider.h"
#include "platform/X11ScreenGrabber.h"
#include "platform/X11ScreenPermission.h"
#include "platform/X11WindowList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int runsPerSize = 15;
constexpr auto deadline = 30s;

double millisecondsBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::min<double>(values.size() - 1, fraction * (values.size() - 1) + 0.5));
    return values[index];
}

// ---- driver mode: the capture service and the overlay as the application assembles them ----

class StdoutLog final : public vantle::platform::Log {
public:
    void write(const QString &message) override { std::cout << "log " << message.toStdString() << std::endl; }
};

int runDriver(int argc, char **argv, bool prewarm)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    StdoutLog log;
    setDiagnosticLog(&log);
    vantle::platform::SystemClock clock;
    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::X11MonitorProvider monitors;
    vantle::platform::X11ScreenGrabber grabber;
    vantle::platform::X11OwnWindowHider hider;
    vantle::platform::X11ScreenPermission permission;
    vantle::platform::QtClipboard clipboard(dispatcher);
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::X11CursorVisibility cursor;
    vantle::platform::X11WindowList windows;
    SystemDialogs dialogs(windows, QCoreApplication::applicationPid());
    CaptureService service({monitors, grabber, hider, permission, clipboard, dispatcher, clock}, defaults);
    service.setOverlayServices(cursor, dialogs);
    grabber.warmUp();
    if (prewarm) {
        if (const auto primary = monitors.primary())
            RegionSelectWindow::prewarm(primary->frame);
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "area")
                service.captureArea(std::nullopt, [&service](CaptureService::Outcome outcome) {
                    std::cout << "area " << static_cast<int>(outcome.kind) << ' ' << service.status().toStdString()
                              << std::endl;
                });
        }
    });
    std::cout << "ready" << std::endl;
    const int result = QApplication::exec();
    RegionSelectWindow::shutDown();
    setDiagnosticLog(nullptr);
    return result;
}

// ---- repaint mode: pointer moves over a 4K overlay, each until its repaint has reached the server ----

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool processUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

int runRepaint(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    QImage picture(monitor.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    RegionSelectWindow::prewarm(monitor);
    RegionSelectWindow *window = RegionSelectWindow::sharedWindow(monitor);
    auto *view = new RegionSelectView(CapturedImage(picture, 1), monitor, [](std::optional<QRect>) {});
    window->setContentView(view);
    window->orderFront();
    if (!processUntil([&] { return window->isOnScreen() && view->hasDimmedCopy(); }, deadline)) {
        std::cerr << "the overlay did not come on screen\n";
        return 1;
    }
    PaintCounter counter;
    view->installEventFilter(&counter);
    const auto send = [view](QEvent::Type type, QPointF point, Qt::MouseButtons held) {
        QMouseEvent event(type, point, point, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton);
    processUntil([] { return false; }, 50ms);
    std::vector<double> times;
    for (int i = 0; i < 240; ++i) {
        // A hand moving the pointer: a few pixels an event, dragging for the first half.
        const QPointF point(400 + i * 9, 300 + i * 5);
        const int before = counter.paints;
        const auto start = Clock::now();
        send(QEvent::MouseMove, point, i < 120 ? Qt::LeftButton : Qt::NoButton);
        if (i == 120)
            send(QEvent::MouseButtonRelease, point, Qt::NoButton);
        if (!processUntil([&] { return counter.paints > before; }, 5s))
            break;
        QCoreApplication::processEvents();
        times.push_back(millisecondsBetween(start, Clock::now()));
    }
    if (times.empty())
        return 1;
    std::cout << "repaint " << percentile(times, 0.5) << ' ' << percentile(times, 0.95) << ' '
              << *std::max_element(times.begin(), times.end()) << std::endl;
    return 0;
}

// ---- the benchmark itself ----

// An X client of the benchmark's own: told of every window mapped on the root.
class MapWatcher {
public:
    explicit MapWatcher(const std::string &display)
        : connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to the display");
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~MapWatcher() { xcb_disconnect(connection); }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            free(event);
    }

    // The moment a window covering at least 90 % of the screen was mapped, or nothing by the deadline.
    std::optional<Clock::time_point> waitForOverlay()
    {
        const auto end = Clock::now() + deadline;
        const double screenArea = double(screen->width_in_pixels) * screen->height_in_pixels;
        while (Clock::now() < end) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event) {
                pollfd entry{xcb_get_file_descriptor(connection), POLLIN, 0};
                poll(&entry, 1, 50);
                continue;
            }
            const auto seen = Clock::now();
            const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window = map ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            free(event);
            if (!map)
                continue;
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
            const bool covers = geometry && double(geometry->width) * geometry->height >= 0.9 * screenArea;
            free(geometry);
            if (covers)
                return seen;
        }
        return std::nullopt;
    }

private:
    xcb_connection_t *connection;
    xcb_screen_t *screen;
};

std::string selfPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        throw std::runtime_error("cannot find this program");
    return std::string(path, static_cast<size_t>(length));
}

// Reads the driver's lines until one starts with the prefix; the stage timing line seen on the way is kept.
std::optional<std::string> readUntil(ChildProcess &driver, const std::string &prefix, std::string *timing = nullptr)
{
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
        const auto line = driver.readLine(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        if (!line)
            return std::nullopt;
        if (timing && line->rfind("log [capture] trigger", 0) == 0)
            *timing = line->substr(4);
        if (line->rfind(prefix, 0) == 0)
            return line;
    }
    return std::nullopt;
}

struct SizeResult {
    std::vector<double> mapTimes;
    std::string stageTimings;
    std::optional<double> coldMap;
};

// One area request timed to the overlay's map, then a drag that ends the capture.
std::optional<double> timedRun(ChildProcess &driver, MapWatcher &watcher, X11Probe &probe, std::string &timing)
{
    watcher.drain();
    const auto start = Clock::now();
    driver.writeLine("area");
    const auto mapped = watcher.waitForOverlay();
    if (!mapped)
        return std::nullopt;
    readUntil(driver, "log [region] present: picker ordered front");
    probe.drag(100, 100, 300, 250);
    if (!readUntil(driver, "area ", &timing))
        return std::nullopt;
    return millisecondsBetween(start, *mapped);
}

SizeResult measureSize(int width, int height, const std::string &self)
{
    SizeResult result;
    X11Session session(width, height);
    X11Probe probe(session.display());
    for (int i = 0; i < 4; ++i)
        probe.createWindow("pattern " + std::to_string(i), {60 + i * 180, 80 + i * 90, 640, 420});
    MapWatcher watcher(session.display());
    {
        auto driver = session.start({self, "--driver"}, true, session.logFile());
        if (!readUntil(*driver, "ready"))
            throw std::runtime_error("the driver did not start");
        for (int run = 0; run < runsPerSize; ++run) {
            std::string timing;
            if (const auto ms = timedRun(*driver, watcher, probe, timing)) {
                result.mapTimes.push_back(*ms);
                result.stageTimings = timing;
            }
        }
        driver->stop();
    }
    {
        auto driver = session.start({self, "--driver", "--no-prewarm"}, true, session.logFile());
        if (readUntil(*driver, "ready")) {
            std::string timing;
            result.coldMap = timedRun(*driver, watcher, probe, timing);
        }
        driver->stop();
    }
    return result;
}

std::optional<double> measureRepaint(const std::string &self)
{
    X11Session session(3840, 2160);
    auto painter = session.start({self, "--repaint"}, true, session.logFile());
    const auto line = readUntil(*painter, "repaint ");
    painter->stop();
    if (!line)
        return std::nullopt;
    double median = 0, p95 = 0, worst = 0;
    if (std::sscanf(line->c_str(), "repaint %lf %lf %lf", &median, &p95, &worst) != 3)
        return std::nullopt;
    std::printf("pointer repaint 3840x2160: median %.2f ms, p95 %.2f ms, max %.2f ms\n", median, p95, worst);
    return p95;
}

void printSize(const char *name, const SizeResult &result)
{
    if (result.mapTimes.empty()) {
        std::printf("%s: no run mapped the overlay\n", name);
        return;
    }
    const auto [low, high] = std::minmax_element(result.mapTimes.begin(), result.mapTimes.end());
    std::printf("%s: request to overlay map over %zu runs: min %.2f ms, median %.2f ms, max %.2f ms\n", name,
                result.mapTimes.size(), *low, percentile(result.mapTimes, 0.5), *high);
    std::printf("%s: driver stages of the last run: %s\n", name, result.stageTimings.c_str());
    if (result.coldMap)
        std::printf("%s: without pre-warm: %.2f ms\n", name, *result.coldMap);
}

}

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--driver")
        return runDriver(argc, argv, !(argc > 2 && std::string(argv[2]) == "--no-prewarm"));
    if (mode == "--repaint")
        return runRepaint(argc, argv);

    const std::string self = selfPath();
    const SizeResult hd = measureSize(1920, 1080, self);
    printSize("1920x1080", hd);
    const SizeResult uhd = measureSize(3840, 2160, self);
    printSize("3840x2160", uhd);
    const std::optional<double> repaint = measureRepaint(self);

    const auto median = [](const SizeResult &result) {
        return result.mapTimes.empty() ? -1.0 : percentile(result.mapTimes, 0.5);
    };
    std::printf("figure: overlay_map_ms_median_3840x2160 = %.1f ms\n", median(uhd));
    std::printf("figure: overlay_map_ms_median_1920x1080 = %.1f ms\n", median(hd));
    std::printf("figure: pointer_repaint_ms_p95_3840x2160 = %.1f ms\n", repaint.value_or(-1.0));
    return 0;
}
