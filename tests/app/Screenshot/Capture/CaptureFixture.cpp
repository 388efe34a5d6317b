// The fixture's monitor and screen, and the pattern every capture test reads pixels back from.
#include "CaptureFixture.h"

#include "Diagnostics.h"
#include "TestApplication.h"

// The capture fixture gives its grabber a picture in which each pixel's colour encodes its
// position, so a test can tell from a crop where it was cut. Coordinates wrap at 256: x = 300
// gives red 44.
QImage positionPattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 0x40));
    }
    return image;
}

vantle::platform::Monitor monitorOf(quint32 id, const QRect &frame, double pixelRatio)
{
    vantle::platform::Monitor monitor;
    monitor.id = id;
    monitor.name = QStringLiteral("screen-%1").arg(id);
    monitor.frame = frame;
    monitor.nativeRect = vantle::platform::MonitorProvider::nativeRectFor(frame, pixelRatio);
    monitor.pixelRatio = pixelRatio;
    return monitor;
}

// The comma expression makes sure the application exists before the monitor and the service are
// built.
CaptureFixture::CaptureFixture()
    : monitor((ensureApplication(), monitorOf(7, QRect(0, 0, 640, 400), 1.0)))
    , service(captureServices(clock), defaults)
{
    monitors.setMonitors({monitor});
    grabber.setScreen(positionPattern(640, 400));
    grabber.setTimings(3.5, 1.25);
    setDiagnosticLog(&log);
}

CaptureFixture::~CaptureFixture()
{
    // The log is a member of this fixture, so the global pointer to it must be cleared before the
    // members are destroyed.
    setDiagnosticLog(nullptr);
}
