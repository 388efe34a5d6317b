// Copy and save of a 5120 × 2880 capture with ten annotations through the editor canvas, on Qt's offscreen
// platform with the real dispatcher: per operation the time inside the call (a save renders there; a copy only
// takes the scene and renders once its canvas is mapped), the longest stall of the GUI thread (the biggest gap of
// a 5 ms heartbeat), the time until the completion and the peak resident memory so far. The encode must never
// stall the GUI thread; only the render may.
#include "bench_screenshot.h"

#include "CanvasView.h"
#include "CapturedImage.h"

#include "platform/DispatchHooks.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemorySettingsStore.h"
#include "platform/QtClipboard.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int kWidth = 5120;
constexpr int kHeight = 2880;

struct Measure {
    double callMs = 0;
    double stallMs = 0;
    double doneMs = 0;
    bool ok = false;
};

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs one operation with the heartbeat going and waits for its completion (at most a minute).
Measure measure(const std::function<void(std::function<void(bool)>)> &operation)
{
    Measure result;
    QElapsedTimer clock;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    });
    bool done = false;
    clock.start();
    heartbeat.start(5);
    // A few beats first, so the gap measured is the operation's.
    while (clock.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longestGap = 0;
    const qint64 start = clock.nsecsElapsed();
    lastBeat = start;
    operation([&](bool ok) {
        result.ok = ok;
        result.doneMs = double(clock.nsecsElapsed() - start) / 1e6;
        done = true;
    });
    result.callMs = double(clock.nsecsElapsed() - start) / 1e6;
    while (!done && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The gap that the completion itself may have ended.
    longestGap = std::max(longestGap, clock.nsecsElapsed() - lastBeat);
    result.stallMs = std::max(double(longestGap) / 1e6, result.callMs);
    heartbeat.stop();
    return result;
}

CapturedImage benchCapture()
{
    const BenchImage made = screenshot_like(kWidth, kHeight);
    QImage pixels(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(made.pixels.data() + qint64(y) * made.stride, kWidth * 4, pixels.scanLine(y));
    CapturedImage capture(pixels, 1.0);
    capture.recoveryRecordID = QStringLiteral("C0B1E4C4-0000-4000-8000-000000000000");
    capture.recoverySceneJSON = QString::fromStdString(bench_scene_json());
    return capture;
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vantle::platform::SystemClock clock;
    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::DispatchHooks::install(&dispatcher);
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLog log;
    vantle::platform::ManualWindowSystem windowSystem;
    vantle::platform::QtClipboard clipboard(dispatcher);
    QTemporaryDir folder;

    std::printf("copy_bench: %d x %d capture with ten annotations, offscreen, %d threads\n", kWidth, kHeight,
                QThread::idealThreadCount());
    double copyStall = 0;
    double copyDone = 0;
    double pngEncode = 0;
    {
        CanvasView view(CanvasServices{clock, defaults, log, windowSystem, nullptr, nullptr, &clipboard});
        const CapturedImage capture = benchCapture();
        view.load(capture);
        struct Operation {
            const char *name;
            const char *file;
            bool lossless;
        };
        const Operation operations[] = {{"copy", nullptr, false},
                                        {"png", "x.png", false},
                                        {"jpeg q90", "x.jpg", false},
                                        {"webp lossless", "lossless.webp", true},
                                        {"webp lossy q90", "lossy.webp", false}};
        std::printf("\n%-16s %10s %10s %10s %12s\n", "operation", "call ms", "stall ms", "done ms", "peak RSS MB");
        for (const Operation &operation : operations) {
            const Measure result = measure([&](std::function<void(bool)> completion) {
                if (operation.file)
                    view.exportImage(capture, folder.filePath(operation.file), 90, operation.lossless, 1.0f,
                                     [completion](bool ok, VantleWriteFailure) { completion(ok); });
                else
                    view.copyImage(capture, std::move(completion));
            });
            std::printf("%-16s %10.1f %10.1f %10.1f %12.1f%s\n", operation.name, result.callMs, result.stallMs,
                        result.doneMs, peakRssMb(), result.ok ? "" : "  (failed)");
            if (!operation.file) {
                copyStall = result.stallMs;
                copyDone = result.doneMs;
            } else if (QByteArray(operation.file) == "x.png") {
                pngEncode = result.doneMs - result.callMs;
            }
        }
    }
    // The canvas's last work (none: nothing was edited) and the clipboard's go before the dispatcher.
    QCoreApplication::processEvents();
    vantle::platform::DispatchHooks::install(nullptr);

    std::printf("\nfigure: copy_gui_stall_ms_5120x2880 = %.1f ms\n", copyStall);
    std::printf("figure: copy_done_ms_5120x2880 = %.1f ms\n", copyDone);
    std::printf("figure: png_encode_ms_5120x2880 = %.1f ms\n", pngEncode);
    return 0;
}
