// The capture engine of the application: one per process, made by the application delegate. It publishes the
// capture state the menu, tray and editor observe (status, isCapturing, captured), freezes a monitor into a
// picture, crops it, and finishes every capture in one place: the timing line, publication and the clipboard.
#pragma once

#include "CapturedImage.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppSettings;
class AreaCapture;
class SystemDialogs;

namespace vantle::platform {
class Clipboard;
class Clock;
class CursorVisibility;
class MonitorProvider;
class OwnWindowHider;
class ScreenGrabber;
class ScreenPermission;
class SettingsStore;
class TaskDispatcher;
struct Monitor;
}

// The platform services a capture uses; all outlive the service.
struct CaptureServices {
    vantle::platform::MonitorProvider &monitors;
    vantle::platform::ScreenGrabber &grabber;
    vantle::platform::OwnWindowHider &windowHider;
    vantle::platform::ScreenPermission &permission;
    vantle::platform::Clipboard &clipboard;
    vantle::platform::TaskDispatcher &dispatcher;
    vantle::platform::Clock &clock;
};

class CaptureService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(bool isCapturing READ isCapturing WRITE setCapturing NOTIFY isCapturingChanged)

public:
    // How an area or window capture ended.
    struct Outcome {
        enum class Kind { Failed, PermissionDenied, Captured, Cancelled, Busy, GaveUpForSystemDialog };
        Kind kind = Kind::Cancelled;
        // The status text that was set, for Failed and PermissionDenied.
        QString message;

        static Outcome failed(QString message) { return {Kind::Failed, std::move(message)}; }
        static Outcome permissionDenied(QString message) { return {Kind::PermissionDenied, std::move(message)}; }
        static Outcome captured() { return {Kind::Captured, {}}; }
        static Outcome cancelled() { return {Kind::Cancelled, {}}; }
        static Outcome busy() { return {Kind::Busy, {}}; }
        static Outcome gaveUpForSystemDialog() { return {Kind::GaveUpForSystemDialog, {}}; }
        bool operator==(const Outcome &) const = default;
    };

    // Why a freeze made no picture; the description is fixed lower-case English, read after "capture failed: ".
    struct CaptureError {
        enum class Kind { NoDisplay, CaptureFailed, PermissionDenied };
        Kind kind = Kind::CaptureFailed;
        QString description;
    };

    // The key written true whenever a preflight finds no screen access; never written false.
    static constexpr const char *permissionAskedKey = "permission.screenRecording.asked";

    // Status "ready", not capturing, nothing captured, no settings.
    CaptureService(CaptureServices services, vantle::platform::SettingsStore &defaults, QObject *parent = nullptr);
    ~CaptureService() override;

    const CaptureServices &services() const { return platform; }

    // The preferences, set once at launch; while there are none no shutter sound plays and nothing is copied.
    AppSettings *settings() const { return preferences; }
    void setSettings(AppSettings *settings) { preferences = settings; }

    QString status() const { return statusText; }
    void setStatus(const QString &status);
    bool isCapturing() const { return capturing; }
    void setCapturing(bool capturing);
    // The latest finished capture, opened file or restored record.
    const std::optional<CapturedImage> &captured() const { return latest; }
    // Publishes a picture made outside the capture flows (an opened file, a restored record).
    void setCaptured(const CapturedImage &image);
    bool warmUpKicked() const { return warmedUp; }

    // Once per service: notes a missing permission, then makes the grabber ready on the utility pool.
    void warmUp();
    // The preflight at the start of every capture: without access it writes permissionAskedKey. Returns access.
    bool preflightPermission();

    // One still picture of the monitor as it is now, without our windows and without the cursor: its native
    // size, scale its pixel ratio, timings list, filter, grab and copy filled in.
    std::variant<CapturedImage, CaptureError> freezeScreen(const vantle::platform::Monitor &monitor);
    // The rectangle (pixels of the frozen picture, fractions dropped) as a new picture with tight rows, the
    // same scale, and the frozen timings with crop_ms; nothing when the rectangle is empty or not wholly inside.
    std::optional<CapturedImage> crop(const CapturedImage &frozen, const QRectF &rect);
    // Ends a capture: not capturing, the status set; without a picture the outcome the flags say (nothing
    // else happens); with one the timing line, publication in captured, and the clipboard when asked for.
    Outcome finish(const QString &status, std::optional<CapturedImage> image, bool failed = false,
                   bool permissionDenied = false);
    // Plays the shutter as the settings say; silent without settings.
    void playShutter();

    // What the region overlay needs besides the services above; set once by the application shell before the
    // first area capture. Both outlive the service.
    void setOverlayServices(vantle::platform::CursorVisibility &cursor, SystemDialogs &dialogs);
    // Freezes the monitor under the pointer, lets the user select a rectangle and publishes the crop; the
    // completion runs once (at once for busy). The trigger is a precise clock reading; none means now.
    void captureArea(std::optional<std::chrono::nanoseconds> triggeredAt, std::function<void(Outcome)> completion);
    // The area capture's machinery, for the window capture's dialog wait; null before setOverlayServices.
    AreaCapture *areaCapture() const { return area.get(); }

    // Lets the user pick a window and publishes its picture; the completion runs once. For now no picker
    // exists: the outcome is cancelled at once.
    void captureWindow(std::optional<std::chrono::nanoseconds> triggeredAt, std::function<void(Outcome)> completion);
    // The image file as a picture; none when it cannot be read. For now no file is read: none.
    std::optional<CapturedImage> loadImage(const QString &path);

    static std::optional<QByteArray> pngData(const CapturedImage &image);
    void copyToPasteboard(const CapturedImage &image);

    // "[capture] trigger … · WxH": the stages rounded one by one, the sums of the unrounded values.
    static QString timingLine(const CaptureTimings &timings, qint64 width, qint64 height);

signals:
    void statusChanged();
    void isCapturingChanged();
    void capturedChanged();

private:
    double millisecondsSince(std::chrono::nanoseconds start) const;

    CaptureServices platform;
    vantle::platform::SettingsStore &defaults;
    AppSettings *preferences = nullptr;
    QString statusText;
    bool capturing = false;
    std::optional<CapturedImage> latest;
    bool warmedUp = false;
    std::unique_ptr<AreaCapture> area;
};
