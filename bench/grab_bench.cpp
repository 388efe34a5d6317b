// Prints how fast the frozen-screen grab is on an X server of its own (5120 × 2880 unless --size WxH says
// otherwise) with a few windows of other clients on it: the cold first grab, then 50 freezes through the real
// capture service (median, p95 and max of grab_ms, copy_ms and the whole freeze), grabs that each need a fresh
// segment because the previous picture is still held, freezes that keep a window of ours out, freezes and
// warm-ups after the segment's pages were given back, and the memory the process holds after the warm-up.
#include "CaptureService.h"
#include "X11Session.h"

#include "platform/MemoryClipboard.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Monitor.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"
#include "platform/X11MonitorProvider.h"
#include "platform/X11OwnWindowHider.h"
#include "platform/X11ScreenGrabber.h"
#include "platform/X11ScreenPermission.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr int freezes = 50;
constexpr int freshGrabs = 8;
constexpr int hiddenFreezes = 10;

struct Row {
    std::vector<double> values;

    double percentile(double fraction) const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(fraction * (sorted.size() - 1) + 0.5));
        return sorted[index];
    }
    double median() const { return percentile(0.5); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

void print(const char *name, const Row &row)
{
    std::printf("%-34s median %8.2f ms   p95 %8.2f ms   max %8.2f ms   (%zu runs)\n", name, row.median(),
                row.percentile(0.95), row.max(), row.values.size());
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Kilobytes of a /proc/self/status line.
double statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// Windows of another client with painted backgrounds, spread over the screen: what a desktop shows.
class OtherWindows {
public:
    OtherWindows(const std::string &display, int width, int height)
    {
        xcb = xcb_connect(display.c_str(), nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
        for (int index = 0; index < 12; ++index) {
            const xcb_window_t window = xcb_generate_id(xcb);
            const uint32_t colour = 0x203040u * static_cast<uint32_t>(index + 1) & 0xffffffu;
            const uint32_t values[] = {colour, 1};
            const int x = (index % 4) * width / 4 + 20;
            const int y = (index / 4) * height / 3 + 20;
            xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), static_cast<uint16_t>(width / 4 - 40),
                              static_cast<uint16_t>(height / 3 - 40), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
            xcb_map_window(xcb, window);
        }
        free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    }
    ~OtherWindows() { xcb_disconnect(xcb); }

private:
    xcb_connection_t *xcb;
};

class OurWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(200, 30, 90)); }
};

QSize parseSize(int argc, char **argv)
{
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::string(argv[index]) == "--size") {
            const QStringList parts = QString::fromLatin1(argv[index + 1]).split('x');
            if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
                return QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    return QSize(5120, 2880);
}

}

int main(int argc, char **argv)
{
    const QSize size = parseSize(argc, argv);
    X11Session session(size.width(), size.height());
    OtherWindows others(session.display(), size.width(), size.height());
    qputenv("DISPLAY", QByteArray::fromStdString(session.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);

    vantle::platform::X11ScreenGrabber grabber;
    const QRect root(QPoint(0, 0), size);
    const auto coldStart = std::chrono::steady_clock::now();
    grabber.grab(root);
    const double coldMilliseconds = millisecondsSince(coldStart);

    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::SystemClock clock;
    vantle::platform::X11MonitorProvider monitors;
    vantle::platform::X11OwnWindowHider hider;
    vantle::platform::X11ScreenPermission permission;
    vantle::platform::MemoryClipboard clipboard;
    vantle::platform::MemorySettingsStore defaults;
    CaptureService service(CaptureServices{monitors, grabber, hider, permission, clipboard, dispatcher, clock}, defaults);
    const auto monitor = monitors.primary();
    if (!monitor) {
        std::fprintf(stderr, "grab_bench: no monitor\n");
        return 1;
    }

    Row grab;
    Row copy;
    Row freeze;
    for (int run = 0; run < freezes; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = service.freezeScreen(*monitor);
        const double total = millisecondsSince(start);
        const auto *picture = std::get_if<CapturedImage>(&result);
        if (!picture) {
            std::fprintf(stderr, "grab_bench: %s\n",
                         qPrintable(std::get<CaptureService::CaptureError>(result).description));
            return 1;
        }
        grab.values.push_back(picture->timings->grab_ms);
        copy.values.push_back(picture->timings->copy_ms);
        freeze.values.push_back(total);
    }
    const double rss = statusKilobytes("VmRSS:") / 1024.0;
    const double shared = statusKilobytes("RssShmem:") / 1024.0;
    const double segment = grabber.segmentBytes() / (1024.0 * 1024.0);

    Row fresh;
    const int segmentsBeforeFresh = grabber.segmentsMade();
    {
        // Each picture is kept, so the next grab finds the segment lent and makes another.
        std::vector<CapturedImage> held;
        if (auto kept = service.freezeScreen(*monitor); std::holds_alternative<CapturedImage>(kept))
            held.push_back(std::get<CapturedImage>(std::move(kept)));
        for (int run = 0; run < freshGrabs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            auto result = service.freezeScreen(*monitor);
            fresh.values.push_back(millisecondsSince(start));
            if (auto *picture = std::get_if<CapturedImage>(&result))
                held.push_back(std::move(*picture));
        }
    }

    // As while an editor shows a capture: the segment's pages were given back, and the next freeze fills them.
    Row released;
    Row warmUpAfterRelease;
    for (int run = 0; run < freshGrabs; ++run) {
        grabber.releasePixels();
        const auto start = std::chrono::steady_clock::now();
        service.freezeScreen(*monitor);
        released.values.push_back(millisecondsSince(start));
        grabber.releasePixels();
        const auto warmStart = std::chrono::steady_clock::now();
        grabber.warmUp();
        warmUpAfterRelease.values.push_back(millisecondsSince(warmStart));
    }

    OurWindow ours;
    ours.setGeometry(200, 200, 800, 500);
    ours.show();
    QElapsedTimer exposed;
    exposed.start();
    while (!ours.isExposed() && exposed.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    Row hidden;
    for (int run = 0; run < hiddenFreezes; ++run) {
        const auto start = std::chrono::steady_clock::now();
        service.freezeScreen(*monitor);
        hidden.values.push_back(millisecondsSince(start));
        QCoreApplication::processEvents();
    }

    const std::string label = std::to_string(size.width()) + 'x' + std::to_string(size.height());
    std::printf("screen %s, %s\n", label.c_str(), grabber.usesSharedMemory() ? "MIT-SHM" : "GetImage");
    std::printf("%-34s %8.2f ms\n", "cold first grab (new segment)", coldMilliseconds);
    print("grab_ms", grab);
    print("copy_ms (alpha pass)", copy);
    print("freeze (whole service call)", freeze);
    print("freeze with a fresh segment", fresh);
    print("freeze keeping our window out", hidden);
    print("freeze after the pages went back", released);
    print("warm-up after the pages went back", warmUpAfterRelease);
    std::printf("%-34s %d\n", "segments made by the fresh row", grabber.segmentsMade() - segmentsBeforeFresh);
    std::printf("%-34s %8.1f MB   RssShmem %8.1f MB\n", "VmRSS after warm-up", rss, shared);
    std::printf("figure: grab_ms_median_%s = %.2f ms\n", label.c_str(), grab.median());
    std::printf("figure: freeze_ms_median_%s = %.2f ms\n", label.c_str(), freeze.median());
    std::printf("figure: freeze_after_release_ms_median_%s = %.2f ms\n", label.c_str(), released.median());
    std::printf("figure: private_rss_mb_after_warmup = %.1f MB\n", rss - shared);
    std::printf("figure: shm_segment_mb = %.1f MB\n", segment);
    return 0;
}
