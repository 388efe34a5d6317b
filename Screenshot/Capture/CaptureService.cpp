// The service's state changes, the freeze and the finish. Everything here runs on the main thread; only the
// warm-up's grab and the clipboard's encoding leave it.
#include "CaptureService.h"

#include "AppSettings.h"
#include "AreaCapture.h"
#include "CaptureStatus.h"
#include "Diagnostics.h"
#include "FitsInt32.h"
#include "RasterImage.h"
#include "RegionSelectWindow.h"
#include "ShutterSound.h"
#include "VantleImageUtilities.h"

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/MonitorProvider.h"
#include "platform/OwnWindowHider.h"
#include "platform/ScreenGrabber.h"
#include "platform/ScreenPermission.h"
#include "platform/SettingsStore.h"
#include "platform/TaskDispatcher.h"
#include "platform/WindowList.h"

#include <cmath>
#include <limits>

namespace {

constexpr double int32Max = std::numeric_limits<qint32>::max();

// The value with its fraction dropped, when it and the result fit in 32 bits.
std::optional<qint32> wholePixels(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= int32Max)
        return std::nullopt;
    return static_cast<qint32>(std::trunc(value));
}

// Restores our windows however the grab ends.
class WindowsBack {
public:
    explicit WindowsBack(vantle::platform::OwnWindowHider &hider)
        : hider(hider)
    {
    }
    ~WindowsBack() { hider.restore(); }
    WindowsBack(const WindowsBack &) = delete;
    WindowsBack &operator=(const WindowsBack &) = delete;

private:
    vantle::platform::OwnWindowHider &hider;
};

}

CaptureService::CaptureService(CaptureServices services, vantle::platform::SettingsStore &defaults, QObject *parent)
    : QObject(parent)
    , platform(services)
    , defaults(defaults)
    , statusText(CaptureStatus::ready())
{
}

CaptureService::~CaptureService() = default;

void CaptureService::setStatus(const QString &status)
{
    if (status == statusText)
        return;
    statusText = status;
    emit statusChanged();
}

void CaptureService::setCapturing(bool value)
{
    if (value == capturing)
        return;
    capturing = value;
    emit isCapturingChanged();
}

void CaptureService::setCaptured(const CapturedImage &image)
{
    const bool changed = !latest || latest->id != image.id;
    latest = image;
    if (!changed)
        return;
    overlayStoreRelease = platform.clock.singleShot(overlayStoreReleaseDelay, [this] {
        // The running timer goes with its handle once the action has returned.
        auto running = std::move(overlayStoreRelease);
        if (latest)
            releaseOverlayBackingStore();
    });
    emit capturedChanged();
}

void CaptureService::clearCaptured()
{
    if (!latest)
        return;
    latest.reset();
    overlayStoreRelease.reset();
    refillOverlayBackingStore();
    emit capturedChanged();
}

// A 4K screen is 32 MB in the overlay's backing store, on top of the shown copy, its canvas and its window: kept
// while an editor shows a capture, the program would hold the screen once more. The grab's shared memory stays
// filled: given back, the next capture's grab would fault the same 32 MB in again while the user waits for the
// overlay (several times the grab itself), and a capture taken while the editor is open would be the slow one.
void CaptureService::releaseOverlayBackingStore()
{
    RegionSelectWindow::releaseBackingStore();
    overlayBackingStoreReleased = true;
}

// Filled while nothing is shown, so a hot key pressed later maps the overlay without making its store first.
void CaptureService::refillOverlayBackingStore()
{
    if (!overlayBackingStoreReleased)
        return;
    overlayBackingStoreReleased = false;
    RegionSelectWindow::refillBackingStore();
}

void CaptureService::warmUpGrabber()
{
    if (warmUpQueued)
        return;
    warmUpQueued = true;
    preflightPermission();
    platform.dispatcher.runOnUtility([&grabber = platform.grabber] { grabber.warmUp(); });
}

bool CaptureService::preflightPermission()
{
    const bool access = platform.permission.hasAccess();
    if (!access)
        defaults.setBoolean(QString::fromLatin1(permissionAskedKey), true);
    return access;
}

double CaptureService::millisecondsSince(std::chrono::nanoseconds start) const
{
    return std::chrono::duration<double, std::milli>(platform.clock.preciseNow() - start).count();
}

std::variant<CapturedImage, CaptureService::CaptureError>
CaptureService::freezeScreen(const vantle::platform::Monitor &monitor)
{
    const auto listStart = platform.clock.preciseNow();
    // The monitor as it is now: it may have moved or gone since the caller looked.
    const auto current = platform.monitors.monitorWithId(monitor.id);
    if (!current || current->nativeRect.isEmpty())
        return CaptureError{CaptureError::Kind::NoDisplay, QStringLiteral("the monitor is no longer connected")};
    return grabRect(current->nativeRect, current->pixelRatio, listStart);
}

std::variant<CapturedImage, CaptureService::CaptureError> CaptureService::freezeRoot()
{
    const auto listStart = platform.clock.preciseNow();
    QRect bounds;
    for (const auto &monitor : platform.monitors.monitors())
        bounds |= monitor.nativeRect;
    if (bounds.isEmpty())
        return CaptureError{CaptureError::Kind::NoDisplay, QStringLiteral("no screen available")};
    // From the root's origin, so window frames in root coordinates index the picture directly.
    return grabRect(QRect(QPoint(0, 0), bounds.bottomRight()), 1.0, listStart);
}

std::variant<CapturedImage, CaptureService::CaptureError>
CaptureService::grabRect(const QRect &rect, double pixelRatio, std::chrono::nanoseconds listStart)
{
    std::optional<WindowsBack> windowsBack;
    if (platform.windowHider.hide(rect) > 0)
        windowsBack.emplace(platform.windowHider);
    const double listMilliseconds = millisecondsSince(listStart);

    const auto filterStart = platform.clock.preciseNow();
    const double filterMilliseconds = millisecondsSince(filterStart);

    auto grabbed = platform.grabber.grab(rect);
    windowsBack.reset();
    if (const auto *failure = std::get_if<vantle::platform::GrabFailure>(&grabbed)) {
        const auto kind = failure->kind == vantle::platform::GrabFailure::Kind::PermissionDenied
            ? CaptureError::Kind::PermissionDenied
            : CaptureError::Kind::CaptureFailed;
        return CaptureError{kind, failure->description};
    }
    auto &grab = std::get<vantle::platform::ScreenGrab>(grabbed);
    CapturedImage picture(std::move(grab.image), pixelRatio);
    picture.takenAt = platform.clock.currentDateTime();
    CaptureTimings timings;
    timings.list_ms = listMilliseconds;
    timings.filter_ms = filterMilliseconds;
    timings.grab_ms = grab.grabMilliseconds;
    timings.copy_ms = grab.copyMilliseconds;
    picture.timings = timings;
    return picture;
}

std::optional<CapturedImage> CaptureService::crop(const CapturedImage &frozen, const QRectF &rect)
{
    const auto x = wholePixels(rect.x());
    const auto y = wholePixels(rect.y());
    const auto width = wholePixels(rect.width());
    const auto height = wholePixels(rect.height());
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    const auto start = platform.clock.preciseNow();
    auto pixels = copyPixels(frozen, *x, *y, *width, *height);
    if (!pixels)
        return std::nullopt;
    CapturedImage picture(std::move(*pixels), frozen.pixelScale);
    picture.takenAt = platform.clock.currentDateTime();
    if (frozen.timings) {
        picture.timings = frozen.timings;
        picture.timings->crop_ms = millisecondsSince(start);
    }
    return picture;
}

// Kept as separate numbers: a rectangle far outside would overflow QRect's right edge before the bounds check.
std::optional<QImage> CaptureService::copyPixels(const CapturedImage &frozen, qint32 x, qint32 y, qint32 width,
                                                 qint32 height)
{
    if (!fitsInt32(frozen.width()) || !fitsInt32(frozen.height()) || !fitsInt32(frozen.stride()) || width <= 0
        || height <= 0)
        return std::nullopt;
    // New memory for every capture, written whole at once while the user waits for the editor: the memory mapped
    // in while the user selected, else raster memory, whose first touch costs a fraction of ordinary pages'.
    QImage pixels = cropMemory.take(width, height);
    if (pixels.isNull())
        pixels = rasterImage(width, height);
    if (pixels.isNull() || pixels.bytesPerLine() != qsizetype(width) * 4)
        return std::nullopt;
    const bool copied = vantle_image_copy_rect(frozen.bytes(), static_cast<qint32>(frozen.width()),
                                               static_cast<qint32>(frozen.height()),
                                               static_cast<qint32>(frozen.stride()), x, y, width, height,
                                               pixels.bits(), static_cast<qint32>(pixels.bytesPerLine()));
    if (!copied)
        return std::nullopt;
    return pixels;
}

void CaptureService::prepareCrop(const CapturedImage &frozen)
{
    cropMemory.prepare(size_t(frozen.width()) * size_t(frozen.height()) * 4);
}

CaptureService::Outcome CaptureService::finish(const QString &status, std::optional<CapturedImage> image, bool failed,
                                               bool permissionDenied)
{
    cropMemory.drop();
    setCapturing(false);
    setStatus(status);
    if (!image) {
        // A capture given up while the editor shows an earlier one filled the kept memory for nothing.
        if (latest)
            releaseOverlayBackingStore();
        if (permissionDenied)
            return Outcome::permissionDenied(status);
        return failed ? Outcome::failed(status) : Outcome::cancelled();
    }
    if (image->timings)
        logDiagnostic(timingLine(*image->timings, image->width(), image->height()));
    setCaptured(*image);
    if (preferences && preferences->copyToClipboardOnCapture())
        copyToPasteboard(*image);
    return Outcome::captured();
}

void CaptureService::playShutter()
{
    playShutterSound(preferences ? preferences->shutterSoundMode() : AppSettings::ShutterSoundMode::Off);
}

std::optional<QByteArray> CaptureService::pngData(const CapturedImage &image)
{
    return vantle::platform::Clipboard::encode(image.image(), "png");
}

void CaptureService::copyToPasteboard(const CapturedImage &image)
{
    platform.clipboard.writeImage(image.image());
}

QString CaptureService::timingLine(const CaptureTimings &timings, qint64 width, qint64 height)
{
    const double toPicker = timings.trigger_ms + timings.list_ms + timings.filter_ms + timings.grab_ms
        + timings.copy_ms + timings.overlay_ms;
    const double total = toPicker + timings.crop_ms;
    return QString::asprintf("[capture] trigger %.0f + list %.0f + filter %.0f + grab %.0f + copy %.0f + overlay %.0f "
                             "= toPicker %.0f ms \u00b7 crop %.0f \u00b7 total %.0f ms \u00b7 %lldx%lld",
                             timings.trigger_ms, timings.list_ms, timings.filter_ms, timings.grab_ms, timings.copy_ms,
                             timings.overlay_ms, toPicker, timings.crop_ms, total, static_cast<long long>(width),
                             static_cast<long long>(height));
}

void CaptureService::setOverlayServices(vantle::platform::CursorVisibility &cursor, SystemDialogs &dialogs)
{
    systemDialogs = &dialogs;
    area = std::make_unique<AreaCapture>(
        platform.clock, cursor, dialogs,
        AreaCapture::Service{
            .isCapturing = [this] { return isCapturing(); },
            .startCapturing = [this] { setCapturing(true); },
            .status = [this] { return status(); },
            .setStatus = [this](const QString &text) { setStatus(text); },
            .preflight = [this] { preflightPermission(); },
            .captureMonitor = [this] { return platform.monitors.monitorUnderPointer(); },
            .freeze = [this](const vantle::platform::Monitor &monitor) {
                auto frozen = freezeScreen(monitor);
                if (auto *image = std::get_if<CapturedImage>(&frozen))
                    return AreaCapture::Freeze{std::move(*image), {}, false};
                const auto &error = std::get<CaptureError>(frozen);
                return AreaCapture::Freeze{std::nullopt, error.description,
                                           error.kind == CaptureError::Kind::PermissionDenied};
            },
            .prepareCrop = [this](const CapturedImage &frozen) { prepareCrop(frozen); },
            .crop = [this](const CapturedImage &frozen, const QRect &rectangle) { return crop(frozen, QRectF(rectangle)); },
            .playShutterSound = [this] { playShutter(); },
            .finish = [this](const QString &text, std::optional<CapturedImage> image, bool failed, bool permissionDenied) {
                return finish(text, std::move(image), failed, permissionDenied);
            },
        });
}

void CaptureService::captureArea(std::optional<std::chrono::nanoseconds> triggeredAt,
                                 std::function<void(Outcome)> completion)
{
    if (!area) {
        // A programming error of the shell; answering keeps the caller from waiting for ever.
        completion(Outcome::failed(CaptureStatus::captureFailed(QStringLiteral("the selection overlay is not set up"))));
        return;
    }
    area->captureArea(triggeredAt, std::move(completion));
}
