// The editor window opening a new 3840 × 2160 capture: from publishing it in the capture service to the canvas's
// first fitted frame, the median of 20 openings, under Qt's offscreen platform; then the process's resident
// memory once it has settled with the last one open. The capture service runs over the platform doubles, the
// canvas on the real engine.
#include "AppSettings.h"
#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasView.h"
#include "CaptureService.h"
#include "EditorWindow.h"
#include "RecentsSink.h"
#include "WindowPresentation.h"

#include "platform/DispatchHooks.h"
#include "platform/GlibcHeapTrimmer.h"
#include "platform/ManualMonitorProvider.h"
#include "platform/ManualOwnWindowHider.h"
#include "platform/ManualScreenGrabber.h"
#include "platform/ManualScreenPermission.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryClipboard.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
constexpr int openings = 20;

// Records nothing: the benchmark times the editor, not the store of recent captures.
class NoRecents final : public RecentsSink {
public:
    void recordCapture(const CapturedImage &, const QString &) override {}
    void setOpenRecord(const QString &) override {}
    void saveScene(const QString &, const QString &, QSize) override {}
    void markSaved(const QString &) override {}
    void updateThumbnail(const QString &, const QString &, bool) override {}
    void afterQueuedWork(std::function<void()> done) override { done(); }
    AutosaveFlushable *activeEditor() const override { return nullptr; }
    void setActiveEditor(QObject *) override {}
};

// The program's trimmer, counting its trims so the benchmark knows when the one after the last opening ran.
class CountedHeapTrimmer final : public vantle::platform::HeapTrimmer {
public:
    void trim() override
    {
        real.trim();
        ++count;
    }
    int trims() const { return count; }

private:
    vantle::platform::GlibcHeapTrimmer real;
    int count = 0;
};

CapturedImage madeUpCapture()
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(width / 3, height / 3, width / 3, height / 3), QColor(250, 200, 40));
    painter.end();
    return CapturedImage(image, 1.0);
}

// Runs the event loop, letting it sleep so the render loop takes its pass, until the canvas of a new capture has
// drawn a frame at its fitted zoom, or five seconds have passed.
bool waitForFittedFrame(EditorView &editor, quint64 framesBefore, CanvasView *previous)
{
    QElapsedTimer waited;
    waited.start();
    QTimer ticking;
    ticking.start(5);
    while (waited.elapsed() < 5000) {
        CanvasView *view = editor.canvasContainer()->view();
        if (view && view != previous && view->framesDrawn() > framesBefore && editor.readout().isFit())
            return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return false;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's heap trimmer: made, it sets the allocator's policy for large blocks; later it gives back
    // what replaced captures freed once their canvases' work is done.
    CountedHeapTrimmer heapTrimmer;
    vantle::platform::SystemClock clock;
    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::DispatchHooks::install(&dispatcher);
    vantle::platform::MemorySettingsStore defaults;
    defaults.setBoolean(QString::fromLatin1(EditorView::coachSeenKey), true);
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::MemoryLog log;
    vantle::platform::ManualWindowSystem windowSystem;
    vantle::platform::ManualMonitorProvider monitors;
    vantle::platform::ManualScreenGrabber grabber;
    vantle::platform::ManualOwnWindowHider hider;
    vantle::platform::ManualScreenPermission permission;
    vantle::platform::MemoryClipboard clipboard;
    AppSettings settings(defaults, loginItem);
    CaptureService capture(CaptureServices{monitors, grabber, hider, permission, clipboard, dispatcher, clock},
                           defaults);
    WindowPresentation presentation(windowSystem, clock);
    NoRecents recents;
    std::vector<double> milliseconds;
    {
        CanvasServices services{clock, defaults, log, windowSystem};
        services.heapTrimmer = &heapTrimmer;
        EditorWindow window(capture, recents, settings, presentation, services, EditorHooks{});
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
        for (int opening = 0; opening < openings; ++opening) {
            const CapturedImage image = madeUpCapture();
            CanvasView *previous = window.editor().canvasContainer()->view();
            QElapsedTimer timer;
            timer.start();
            capture.setCaptured(image);
            if (!waitForFittedFrame(window.editor(), 0, previous)) {
                std::fprintf(stderr, "opening %d drew no fitted frame\n", opening);
                return 1;
            }
            milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        const double median = milliseconds[milliseconds.size() / 2];
        // The memory with the last capture open once the program has settled: the heap trim after a
        // replacement, which follows the replaced canvas's work, included.
        QElapsedTimer calm;
        calm.start();
        while (heapTrimmer.trims() == 0 && calm.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        QCoreApplication::processEvents();
        const double rss = residentMegabytes();
        std::printf("openings: %d, fastest %.1f ms, slowest %.1f ms\n", openings, milliseconds.front(),
                    milliseconds.back());
        std::printf("figure: editor_open_ms_3840x2160 = %.1f ms\n", median);
        std::printf("figure: editor_rss_mb_3840x2160 = %.1f MB\n", rss);
    }
    vantle::platform::DispatchHooks::install(nullptr);
    return 0;
}
