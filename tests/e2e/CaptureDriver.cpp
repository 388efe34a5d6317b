// A small program the capture tests drive through its standard input: the real capture service over the X11
// services, with one window of ours painted in a colour nothing else on the test screen has. It reports on
// standard output, one line each: what it did, the status and outcome of a capture, every diagnostics line, and
// "window hidden" should Qt ever hide our window.
//
// Commands: "window X Y W H" (shows our window there, reports "window shown"), "popup X Y W H" (an unmanaged
// window of ours in the same colour), "tray" (a tray icon in the tray colour), "copy on|off", "sound
// system|always|off", "freeze PATH" (freezes the monitor under the pointer and writes the picture to PATH as
// PNG; reports "frozen W H SCALE" or "freeze failed: TEXT"), "crop X Y W H" (crops the frozen picture and
// finishes the capture; reports "status TEXT" and "outcome KIND"), "area PATH" (an area capture with the region
// overlay; reports "area KIND" and writes a captured picture to PATH as PNG), "quit". Every change of the
// status is reported as "changed status TEXT". The overlay window is pre-warmed at start and renewed on the
// session's events; Ctrl+Q is bound to quit the driver, as the application binds it to a command of its own.
#include "AppSettings.h"
#include "CaptureService.h"
#include "CaptureStatus.h"
#include "Diagnostics.h"
#include "RegionSelectWindow.h"
#include "ShutterSound.h"
#include "StandardInputLines.h"
#include "SystemDialogs.h"

#include "platform/CanberraEventSound.h"
#include "platform/DBusSessionEvents.h"
#include "platform/Log.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"
#include "platform/QtClipboard.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"
#include "platform/X11MonitorProvider.h"
#include "platform/X11OwnWindowHider.h"
#include "platform/X11ScreenGrabber.h"
#include "platform/X11ScreenPermission.h"
#include "platform/X11CursorVisibility.h"
#include "platform/X11WindowList.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QPixmap>
#include <QIcon>
#include <QWidget>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Blue below 0x80: the pattern window never paints it.
constexpr QRgb ourColour = 0xff20e040;
constexpr QRgb trayColour = 0xffd03070;

void report(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

class ReportingLog final : public vantle::platform::Log {
public:
    void write(const QString &message) override { report(QStringLiteral("log ") + message); }
};

class ColourWindow final : public QWidget {
public:
    explicit ColourWindow(Qt::WindowFlags flags = {})
        : QWidget(nullptr, flags)
    {
        setWindowTitle(QStringLiteral("Capture Driver"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgb(ourColour)); }
    // Keeping the window out of a grab must not look like closing it.
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        report(QStringLiteral("window hidden"));
    }
};

QString outcomeName(CaptureService::Outcome::Kind kind)
{
    using Kind = CaptureService::Outcome::Kind;
    switch (kind) {
    case Kind::Failed: return QStringLiteral("failed");
    case Kind::PermissionDenied: return QStringLiteral("permissionDenied");
    case Kind::Captured: return QStringLiteral("captured");
    case Kind::Cancelled: return QStringLiteral("cancelled");
    case Kind::Busy: return QStringLiteral("busy");
    case Kind::GaveUpForSystemDialog: return QStringLiteral("gaveUpForSystemDialog");
    }
    return {};
}

class Driver {
public:
    Driver()
        : clipboard(dispatcher)
        , settings(defaults, loginItem)
        , shutter(sound, dispatcher)
        , service(CaptureServices{monitors, grabber, hider, permission, clipboard, dispatcher, clock}, defaults)
        , dialogs(windowList, QCoreApplication::applicationPid())
        , quitShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), &window)
        , input([this](const QString &line) { run(line); })
    {
        setDiagnosticLog(&log);
        installShutterSound(&shutter);
        settings.setCopyToClipboardOnCapture(false);
        settings.setShutterSoundMode(AppSettings::ShutterSoundMode::Off);
        service.setSettings(&settings);
        service.warmUpGrabber();
        preloadShutterSound();
        startOverlay();
    }

    ~Driver()
    {
        RegionSelectWindow::shutDown();
        installShutterSound(nullptr);
        setDiagnosticLog(nullptr);
    }

private:
    // As the application's start-up does: the overlay's services, the pre-warmed window and its renewals.
    void startOverlay()
    {
        service.setOverlayServices(cursor, dialogs);
        if (const auto primary = monitors.primary())
            RegionSelectWindow::prewarm(primary->frame);
        RegionSelectWindow::installInvalidationObservers(sessionEvents, monitors);
        QObject::connect(&service, &CaptureService::statusChanged,
                         [this] { report(QStringLiteral("changed status ") + service.status()); });
        quitShortcut.setContext(Qt::ApplicationShortcut);
        QObject::connect(&quitShortcut, &QShortcut::activated, [] {
            report(QStringLiteral("quit by shortcut"));
            QApplication::quit();
        });
    }

    void captureArea(const QString &path)
    {
        service.captureArea(std::nullopt, [this, path](CaptureService::Outcome outcome) {
            if (outcome.kind == CaptureService::Outcome::Kind::Captured && service.captured())
                service.captured()->image().save(path, "png");
            report(QStringLiteral("area ") + outcomeName(outcome.kind));
        });
    }


    void run(const QString &line)
    {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString command = words.value(0);
        const auto number = [&words](int index) { return words.value(index).toInt(); };
        if (command == QLatin1String("window")) {
            window.setGeometry(number(1), number(2), number(3), number(4));
            window.show();
            report(QStringLiteral("window shown"));
        } else if (command == QLatin1String("popup")) {
            popup.setGeometry(number(1), number(2), number(3), number(4));
            popup.show();
            report(QStringLiteral("popup shown"));
        } else if (command == QLatin1String("tray")) {
            QPixmap pixmap(22, 22);
            pixmap.fill(QColor::fromRgb(trayColour));
            tray.setIcon(QIcon(pixmap));
            tray.show();
            report(QStringLiteral("tray shown"));
        } else if (command == QLatin1String("copy")) {
            settings.setCopyToClipboardOnCapture(words.value(1) == QLatin1String("on"));
        } else if (command == QLatin1String("sound")) {
            settings.setShutterSoundMode(enumFromRawValue<AppSettings::ShutterSoundMode>(words.value(1))
                                             .value_or(AppSettings::ShutterSoundMode::Off));
        } else if (command == QLatin1String("freeze")) {
            freeze(words.value(1));
        } else if (command == QLatin1String("crop")) {
            crop(QRectF(number(1), number(2), number(3), number(4)));
        } else if (command == QLatin1String("area")) {
            captureArea(words.value(1));
        } else if (command == QLatin1String("quit")) {
            QApplication::quit();
        }
    }

    void freeze(const QString &path)
    {
        const auto monitor = monitors.monitorUnderPointer();
        if (!monitor) {
            report(QStringLiteral("freeze failed: ") + CaptureStatus::noScreenAvailable());
            return;
        }
        auto result = service.freezeScreen(*monitor);
        if (const auto *error = std::get_if<CaptureService::CaptureError>(&result)) {
            report(QStringLiteral("freeze failed: ") + error->description);
            return;
        }
        frozen = std::get<CapturedImage>(std::move(result));
        frozen->image().save(path, "png");
        report(QStringLiteral("frozen %1 %2 %3").arg(frozen->width()).arg(frozen->height()).arg(frozen->scale()));
    }

    void crop(const QRectF &rect)
    {
        service.setCapturing(true);
        const auto cropped = frozen ? service.crop(*frozen, rect) : std::nullopt;
        CaptureService::Outcome outcome;
        if (cropped) {
            service.playShutter();
            outcome = service.finish(CaptureStatus::captured(cropped->width(), cropped->height()), cropped);
        } else {
            outcome = service.finish(CaptureStatus::cropFailed(), std::nullopt, true);
        }
        report(QStringLiteral("status ") + service.status());
        report(QStringLiteral("outcome ") + outcomeName(outcome.kind));
    }

    ReportingLog log;
    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::SystemClock clock;
    vantle::platform::X11MonitorProvider monitors;
    vantle::platform::X11ScreenGrabber grabber;
    vantle::platform::X11OwnWindowHider hider;
    vantle::platform::X11ScreenPermission permission;
    vantle::platform::QtClipboard clipboard;
    vantle::platform::CanberraEventSound sound;
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLoginItem loginItem;
    AppSettings settings;
    ShutterSound shutter;
    CaptureService service;
    vantle::platform::X11CursorVisibility cursor;
    vantle::platform::X11WindowList windowList;
    SystemDialogs dialogs;
    vantle::platform::DBusSessionEvents sessionEvents;
    ColourWindow window;
    ColourWindow popup{Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint};
    QSystemTrayIcon tray;
    QShortcut quitShortcut;
    StandardInputLines input;
    std::optional<CapturedImage> frozen;
};

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    {
        Driver driver;
        report(QStringLiteral("ready"));
        QApplication::exec();
    }
    return 0;
}
