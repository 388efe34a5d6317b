// What the application delegate does outside its own models: windows, alerts, sounds, the overlay, the capture
// operations and the pieces other parts of the application provide. Every hook left empty gets its ordinary
// behaviour when the delegate is made; a test replaces the ones it watches.
#pragma once

#include "CaptureFocus.h"
#include "CaptureService.h"

#include <QRect>
#include <functional>
#include <optional>

class QObject;

struct ShellHooks {
    using Outcome = CaptureService::Outcome;
    using Trigger = std::optional<std::chrono::nanoseconds>;

    // The editor window shows a published capture. Ordinarily nothing: the window that shows captures hooks in.
    std::function<void(const CapturedImage &)> showEditor;
    // A modal informational alert with one "OK" button; returns once it is dismissed.
    std::function<void(const QString &message, const QString &informative)> alert;
    std::function<void()> beep;
    // Ends the event loop with the code.
    std::function<void(int code)> exit;

    // Start-up.
    std::function<void()> applyAppIcon;
    // Opens the record store; the record to offer after a crash, if any.
    std::function<std::optional<QString>()> openRecents;
    std::function<void()> warmUpGrabber;
    std::function<void()> startFocus;
    // The main screen's rectangle; none without one.
    std::function<std::optional<QRect>()> mainScreen;
    std::function<void(const QRect &)> prewarmOverlay;
    std::function<void()> installOverlayObservers;
    std::function<void()> preloadShutter;

    // Notices.
    std::function<bool(bool hasAccess)> readyNoticeDue;
    std::function<void(const std::optional<QString> &shortcut)> showReadyAlert;
    std::function<void(const std::optional<QString> &shortcut)> showRunningToast;
    std::function<void(std::function<void()> closed)> showCaptureFailedAlert;
    // A card under the tray icon, for news that does not ask for an answer.
    std::function<void(const QString &title, const QString &detail)> showToast;

    // Captures.
    using Capture = std::function<void(Trigger, std::function<void(Outcome)>)>;
    Capture captureArea;
    Capture captureWindow;
    // Decodes the file away from the main thread; the completion runs on the main thread.
    std::function<void(const QString &path, std::function<void(std::optional<CapturedImage>)> completion)> loadImage;
    std::function<std::optional<CaptureFocus::Snapshot>()> takeSnapshot;
    std::function<void(const CaptureFocus::Snapshot &)> handBack;
    std::function<std::optional<CapturedImage>(double width, double height)> makeSampleImage;

    // Quitting.
    std::function<void(QObject *editor, std::function<void(bool)> reply)> confirmUnsavedOnQuit;
    std::function<bool(QObject *editor)> hasUnsavedWork;
    std::function<void()> relaunchApplication;
};
