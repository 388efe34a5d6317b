// The capture engine of the application: one per process, made by the application delegate. It publishes the
// capture state the menu, tray and editor observe (status, isCapturing, captured), freezes a monitor into a
// picture, crops it, and finishes every capture in one place: the timing line, publication and the clipboard.
#pragma once

#include "CapturedImage.h"
#include "PickableWindow.h"
#include "RasterReserve.h"
#include "SystemDialogs.h"

#include "platform/Clock.h"
#include "platform/Monitor.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppSettings;
class AreaCapture;
class QWidget;

namespace vantle::platform {
class Clipboard;
class CursorVisibility;
class MonitorProvider;
class OwnWindowHider;
class ScreenGrabber;
class ScreenPermission;
class SettingsStore;
class TaskDispatcher;
class WindowList;
struct ListedWindow;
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
    // Lets go of the published picture once nothing shows it any more (the editor closed); what the user can
    // reopen is in the record store. Announced as a change when there was one.
    // While a picture is published, the idle overlay's backing store is given back (the shown picture is a copy
    // of its own), from overlayStoreReleaseDelay after its publication, and made again once the picture is
    // released; the grab's shared memory stays filled throughout, so a capture taken while the editor shows one is
    // as quick as any.
    void clearCaptured();
    // How long after a picture is published the idle overlay's backing store goes: giving it back waits for the
    // X server to finish with it, which the editor's first frame must not wait for.
    static constexpr std::chrono::milliseconds overlayStoreReleaseDelay{1000};
    // Whether warmUpGrabber has run; its grab may still be under way on the utility pool.
    bool grabberWarmUpQueued() const { return warmUpQueued; }

    // Once per service: notes a missing permission, then makes the grabber ready on the utility pool.
    void warmUpGrabber();
    // The preflight at the start of every capture: without access it writes permissionAskedKey. Returns access.
    bool preflightPermission();

    // One still picture of the monitor as it is now, without our windows and without the cursor: its native
    // size, scale its pixel ratio, timings list, filter, grab and copy filled in.
    std::variant<CapturedImage, CaptureError> freezeScreen(const vantle::platform::Monitor &monitor);
    // The rectangle (pixels of the frozen picture, fractions dropped) as a new picture with tight rows, the
    // same scale, and the frozen timings with crop_ms; nothing when the rectangle is empty or not wholly inside.
    std::optional<CapturedImage> crop(const CapturedImage &frozen, const QRectF &rect);
    // Starts mapping in memory for a crop of the frozen picture while the user selects; a finish gives back
    // what the crop did not take.
    void prepareCrop(const CapturedImage &frozen);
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

    // What a window picker is asked to show and what it answers; the picker calls back once.
    struct PickerRequest {
        // The capture monitor's part of the frozen root.
        CapturedImage backdrop;
        vantle::platform::Monitor monitor;
        std::vector<DisplayGroup> groups;
        int selected = 0;
        WindowBaseline alertBaseline;
    };
    struct PickerResult {
        std::optional<PickableWindow> chosen;
        bool aborted = false;
        bool yieldedToAlert = false;
    };
    using WindowPicker = std::function<void(PickerRequest, std::function<void(PickerResult)>)>;

    // What the window capture needs: the windows of the desktop, who we are (our process id and WM_CLASS
    // class, so another copy of us is left out too) and the picker. Set once by the shell; all outlive us.
    void setWindowServices(vantle::platform::WindowList &windows, qint64 ownProcessId, QString ownWindowClass,
                           WindowPicker picker);
    // Freezes the whole screen, lists the windows of other programs with their pictures cut from it, lets the
    // user pick one and publishes its picture; the completion runs once (at once for busy).
    void captureWindow(std::optional<std::chrono::nanoseconds> triggeredAt, std::function<void(Outcome)> completion);
    // The pickable windows of every display, cut from the frozen root; NoDisplay without displays.
    std::variant<std::vector<DisplayGroup>, CaptureError> listWindows(const CapturedImage &root);
    // One still picture of the whole root window, without our windows.
    std::variant<CapturedImage, CaptureError> freezeRoot();
    // The monitor's part of the frozen root, sharing its pixels (root stride, no copy); null when outside.
    static CapturedImage monitorView(const CapturedImage &root, const vantle::platform::Monitor &monitor);

    // The monitor at this position of the list as a display: none without an id; the label its trimmed name,
    // else "Display " and the position counted from 1.
    static std::optional<DisplayEntry> displayEntry(const vantle::platform::Monitor &monitor, int index);
    // The first display holding the frame's centre, else the one meeting it most (first of equals), else none.
    static std::optional<int> displayIndex(const QRect &windowFrame, const std::vector<DisplayEntry> &entries);
    // The display a listed window is offered on, or none when it is not pickable: viewable and not hidden, on
    // the current desktop or sticky, a normal window or dialog, not ours nor another copy of us, its frame at
    // least 40 x 40 logical pixels of its display.
    static std::optional<int> pickableDisplay(const vantle::platform::ListedWindow &window,
                                              std::optional<quint32> currentDesktop, qint64 ownProcessId,
                                              const QString &ownWindowClass, const std::vector<DisplayEntry> &entries);

    // The image file decoded by the engine as a picture: the primary screen's pixel ratio, takenAt its
    // modification time (now when unknown), its source the file; nothing when it cannot be decoded or its
    // pixels would not fit in the memory the system has left. Main thread (it asks for the screen).
    static std::optional<CapturedImage> loadImage(const QString &path);
    // The same for any thread: the pixel ratio given, and nothing when the decoded pixels would need more than
    // the available bytes (none: no limit).
    static std::optional<CapturedImage> loadImage(const QString &path, double pixelRatio,
                                                  std::optional<qint64> availableBytes);
    // How many times its pixels' bytes an opened picture needs: the decode, the copy handed out of the engine
    // and the editor's working copy.
    static constexpr qint64 openedImageCopies = 3;
    // Loads the file on a utility thread, so the program keeps answering meanwhile (a large picture takes
    // seconds); the completion runs on the main thread, unless the service is gone by then.
    void loadImageAsync(const QString &path, std::function<void(std::optional<CapturedImage>)> completion);
    // Loads the file (in the background) and publishes it as captured with an empty status; a file that cannot
    // be read leaves the capture alone and says "couldn't read " and its name. Nothing happens without a path.
    void openImage(const std::optional<QString> &path);
    // Asks for an image file in a window-modal-free file dialog and calls back once with the chosen path, or
    // nothing on cancel. The dialog deletes itself when it closes.
    static void presentOpenPanel(std::function<void(std::optional<QString>)> completion, QWidget *parent = nullptr);
    static constexpr const char *openPanelTitle = "Open Image";
    static constexpr const char *openPanelMessage = "Choose an image to annotate.";
    // The open dialog's filters: "All images" with every readable type first (chosen when the dialog opens),
    // then one filter per type, WebP only where the system knows its type.
    static QStringList openPanelNameFilters();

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
    std::variant<CapturedImage, CaptureError> grabRect(const QRect &rect, double pixelRatio,
                                                       std::chrono::nanoseconds listStart);
    std::optional<QImage> copyPixels(const CapturedImage &frozen, qint32 x, qint32 y, qint32 width, qint32 height);
    void releaseOverlayBackingStore();
    void refillOverlayBackingStore();
    // One window capture from request to completion.
    struct WindowRun {
        std::chrono::nanoseconds trigger{0};
        bool triggerRecorded = false;
        bool refrozen = false;
        vantle::platform::Monitor monitor;
        WindowBaseline baseline;
        std::function<void(Outcome)> completion;
    };
    void freezeAndPick();
    void windowPicked(PickerResult result);
    void endWindowRun(Outcome outcome);

    CaptureServices platform;
    vantle::platform::SettingsStore &defaults;
    AppSettings *preferences = nullptr;
    QString statusText;
    bool capturing = false;
    std::optional<CapturedImage> latest;
    bool warmUpQueued = false;
    bool overlayBackingStoreReleased = false;
    std::unique_ptr<vantle::platform::Clock::Timer> overlayStoreRelease;
    std::unique_ptr<AreaCapture> area;
    // Memory for the crop of the picture the overlay shows, mapped in while the user selects.
    RasterReserve cropMemory;
    SystemDialogs *systemDialogs = nullptr;
    vantle::platform::WindowList *windowList = nullptr;
    qint64 ownProcess = 0;
    QString ownClass;
    WindowPicker windowPicker;
    std::unique_ptr<WindowRun> windowRun;
};
