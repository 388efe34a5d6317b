// Construction, start-up, the single-copy guard and the launch line. Captures, shortcut hooks and quitting are
// in the delegate's other files.
#include "AppDelegate.h"

#include "AppSettings.h"
#include "CaptureNotices.h"
#include "CaptureTimer.h"
#include "Diagnostics.h"
#include "GlobalHotKey.h"
#include "LaunchTiming.h"
#include "OnboardingController.h"
#include "QuitConfirmation.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"
#include "RegionSelectWindow.h"
#include "Relaunch.h"
#include "SampleImage.h"
#include "SessionKind.h"
#include "ShutterSound.h"
#include "TerminationSignals.h"
#include "WindowPickerController.h"
#include "TrayToast.h"
#include "WindowPresentation.h"

#include "platform/Clock.h"
#include "platform/LoginItem.h"
#include "platform/ScreenPermission.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/TaskDispatcher.h"
#include "platform/WindowSystem.h"

#include "Sources/Bridge/VantleFiles.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>

namespace {

QPointer<AppDelegate> &sharedDelegate()
{
    static QPointer<AppDelegate> delegate;
    return delegate;
}

double seconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double>(time).count();
}

const QString settingsResetTitle = QStringLiteral("Your settings could not be read.");
const QString settingsResetDetail =
    QStringLiteral("The defaults are in use, and the unreadable file was kept beside them. Set your shortcuts and "
                   "options again in Settings.");

void showModalAlert(const QString &message, const QString &informative)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Vantle Screenshot"), message, QMessageBox::Ok);
    box.setInformativeText(informative);
    box.exec();
}

}

AppDelegate::AppDelegate(const ShellServices &platformServices, ShellHooks shellHooks, ShellCommandLine line,
                         QObject *parent)
    : QObject(parent)
    , services(platformServices)
    , hooks(std::move(shellHooks))
    , commandLine(std::move(line))
    , wayland(isWaylandSession())
    , preferences(std::make_unique<AppSettings>(services.defaults, services.loginItem))
    , captureService(std::make_unique<CaptureService>(services.capture, services.defaults))
    , countdown(std::make_unique<CaptureTimer>(services.clock))
    , recentsStore(std::make_unique<RecentsStore>(services.clock, services.dispatcher))
    , recoveryModel(std::make_unique<RecoveryModel>())
    , shortcutSlots(services.hotKeys, services.defaults)
{
    completeHooks();
    if (services.cursor != nullptr && services.dialogs != nullptr)
        captureService->setOverlayServices(*services.cursor, *services.dialogs);
    if (services.windowList != nullptr)
        focusTracker = std::make_unique<CaptureFocus>(CaptureFocus::Services{
            services.windowSystem, *services.windowList, services.clock, QCoreApplication::applicationPid()});
    if (services.windowList != nullptr && services.dialogs != nullptr)
        captureService->setWindowServices(*services.windowList, QCoreApplication::applicationPid(),
                                          QCoreApplication::applicationName(),
                                          WindowPickerController::picker(services.clock, *services.dialogs));
    connect(captureService.get(), &CaptureService::isCapturingChanged, this, &AppDelegate::noteCaptureDisabled);
    connect(recentsStore.get(), &RecentsStore::recordNotKept, this,
            [this] { hooks.showToast(RecentsStore::notKeptTitle, RecentsStore::notKeptDetail); });
    connect(captureService.get(), &CaptureService::capturedChanged, this, [this] {
        if (captureService->captured())
            hooks.showEditor(*captureService->captured());
    });
    sharedDelegate() = this;
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate().data();
}

void AppDelegate::completeHooks()
{
    const auto fill = [](auto &hook, auto ordinary) {
        if (!hook)
            hook = std::move(ordinary);
    };
    fill(hooks.showEditor, [](const CapturedImage &) {});
    fill(hooks.alert, showModalAlert);
    fill(hooks.beep, [] { QApplication::beep(); });
    fill(hooks.exit, [](int code) { QCoreApplication::exit(code); });
    fill(hooks.applyAppIcon, [this] { services.presentation.applyAppIcon(); });
    fill(hooks.openRecents, [this] { return recentsStore->open(); });
    fill(hooks.warmUpGrabber, [this] { captureService->warmUpGrabber(); });
    fill(hooks.startFocus, [this] {
        if (focusTracker)
            focusTracker->start();
    });
    fill(hooks.mainScreen, []() -> std::optional<QRect> {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? std::optional(screen->geometry()) : std::nullopt;
    });
    fill(hooks.prewarmOverlay, RegionSelectWindow::prewarm);
    fill(hooks.installOverlayObservers, [this] {
        if (services.sessionEvents != nullptr)
            RegionSelectWindow::installInvalidationObservers(*services.sessionEvents, services.capture.monitors);
    });
    fill(hooks.preloadShutter, preloadShutterSound);
    fill(hooks.readyNoticeDue, [this](bool access) { return CaptureFocus::readyNoticeDue(access, services.defaults); });
    fill(hooks.showReadyAlert, [this](const std::optional<QString> &shortcut) {
        services.presentation.bringToFront([this, shortcut] {
            CaptureNotices::showReadyAlert(shortcut, [this] { services.presentation.returnToMenuBarOnly(); });
        });
    });
    fill(hooks.showRunningToast, [this](const std::optional<QString> &shortcut) {
        if (services.toast != nullptr)
            services.toast->showToast(CaptureNotices::runningTitle, CaptureNotices::runningDetail(shortcut));
    });
    fill(hooks.showToast, [this](const QString &title, const QString &detail) {
        if (services.toast != nullptr)
            services.toast->showToast(title, detail);
    });
    fill(hooks.showCaptureFailedAlert, [this](std::function<void()> closed) {
        CaptureNotices::showCaptureFailedAlert(
            [this, closed] {
                if (closed)
                    closed();
                services.presentation.returnToMenuBarOnly();
            },
            [this] {
                relaunchAfterQuit = true;
                requestQuit();
            });
    });
    fill(hooks.captureArea, [this](Trigger trigger, std::function<void(Outcome)> completion) {
        captureService->captureArea(trigger, std::move(completion));
    });
    fill(hooks.captureWindow, [this](Trigger trigger, std::function<void(Outcome)> completion) {
        captureService->captureWindow(trigger, std::move(completion));
    });
    fill(hooks.loadImage, [this](const QString &path, std::function<void(std::optional<CapturedImage>)> completion) {
        captureService->loadImageAsync(path, std::move(completion));
    });
    fill(hooks.takeSnapshot, [this]() -> std::optional<Snapshot> {
        return focusTracker ? focusTracker->takeSnapshot() : std::nullopt;
    });
    fill(hooks.handBack, [this](const Snapshot &snapshot) {
        if (focusTracker)
            focusTracker->handBack(snapshot);
    });
    fill(hooks.makeSampleImage, makeSampleImage);
    fill(hooks.confirmUnsavedOnQuit, confirmUnsavedOnQuit);
    fill(hooks.hasUnsavedWork, hasUnsavedWork);
    fill(hooks.relaunchApplication, relaunchApplication);
}

bool AppDelegate::captureDisabled() const
{
    return captureService->isCapturing() || guideActive;
}

void AppDelegate::noteCaptureDisabled()
{
    const bool disabled = captureDisabled();
    if (disabled == lastCaptureDisabled)
        return;
    lastCaptureDisabled = disabled;
    emit captureDisabledChanged();
}

void AppDelegate::setOnboardingActive(bool active)
{
    if (active == guideActive)
        return;
    guideActive = active;
    emit onboardingActiveChanged();
    noteCaptureDisabled();
}

bool AppDelegate::hasAccess() const
{
    return services.capture.permission.hasAccess();
}

bool AppDelegate::defaultsFlag(const char *key) const
{
    return services.defaults.value(QString::fromLatin1(key)).toBool(false);
}

// Settings that were there but could not be read belong to someone who has been through the guide: showing it
// again would pass for a fresh start and hide that the settings were lost, so it is marked done and the loss said.
void AppDelegate::keepGuideAwayFromBrokenSettings()
{
    if (defaultsFlag(onboardingCompletedKey) || !services.defaults.storedValuesWereUnreadable())
        return;
    services.defaults.setBoolean(QString::fromLatin1(onboardingCompletedKey), true);
    logDiagnostic(QStringLiteral("[settings] the saved settings could not be read, so the defaults are in use and "
                                 "the first-run guide is not shown again; set your shortcuts and options again in "
                                 "Settings"));
}

// A save killed in its middle (kill -9, a power cut) leaves a hidden temporary file of screen content beside the
// file it was to replace. The folders saves go to are cleared of those whose writer no longer runs, off the main
// thread: a folder may be slow to list.
void AppDelegate::removeAbandonedSaveTemporaries()
{
    QStringList folders{preferences->effectiveAutoSaveDirectory(), preferences->lastSaveDirectory()};
    folders.removeAll(QString());
    folders.removeDuplicates();
    services.dispatcher.runOnUtility([folders] {
        for (const QString &folder : folders) {
            const size_t removed = vantle_remove_abandoned_temporaries(QFile::encodeName(folder).constData());
            if (removed > 0)
                logDiagnostic(QStringLiteral("[save] removed %1 temporary file(s) left in %2 by a save that was cut "
                                             "short")
                                  .arg(removed)
                                  .arg(folder));
        }
    });
}

void AppDelegate::runStartup()
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        application->setQuitOnLastWindowClosed(false);
    // 1. The guard: a later copy hands over and ends without touching anything else.
    if (handOffToRunningCopy()) {
        hooks.exit(0);
        return;
    }
    QPointer<AppDelegate> weak(this);
    services.instance.setFilesHandler([weak](const QStringList &files) {
        if (!weak)
            return;
        if (files.isEmpty())
            weak->handleReopen();
        else
            weak->openURLs(files);
    });
    // Files named on the command line arrive as an open request before launching has finished: parked.
    openURLs(commandLine.files);
    if (wayland)
        services.dispatcher.postToMain([weak] {
            if (weak)
                weak->showWaylandAlert();
        });
    // 2.
    didFinishMediaTime = seconds(services.clock.preciseNow());
    // 3. to 5.
    captureService->setSettings(preferences.get());
    services.windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Accessory);
    hooks.applyAppIcon();
    // 6.
    recoveryModel->setPendingRecordID(hooks.openRecents().value_or(QString()));
    removeAbandonedSaveTemporaries();
    // 7. to 9. Under Wayland nothing is grabbed or made ready for grabbing.
    keepGuideAwayFromBrokenSettings();
    const bool completed = defaultsFlag(onboardingCompletedKey);
    if (!wayland && completed && hasAccess())
        hooks.warmUpGrabber();
    hooks.startFocus();
    if (!wayland) {
        if (const auto screen = hooks.mainScreen())
            hooks.prewarmOverlay(*screen);
        hooks.installOverlayObservers();
    }
    // 10. to 12.
    registerShortcuts();
    hooks.preloadShutter();
    logLaunchTiming();
    // 13. and 14.
    stepThirteen();
    postNotices();
    // 15. and 16.
    launched = true;
    if (openAtLaunch) {
        const QString path = *std::exchange(openAtLaunch, std::nullopt);
        services.dispatcher.postToMain([weak, path] {
            if (weak)
                weak->openImage(path);
        });
    }
}

void AppDelegate::registerShortcuts()
{
    shortcutSlots.registerAll([this](HotKeySlot slot) { return pressClosure(slot); });
}

std::function<void()> AppDelegate::pressClosure(HotKeySlot slot)
{
    // The press arrives inside the key event filter: only the time is taken there, the work runs on a later
    // pass of the event loop.
    QPointer<AppDelegate> weak(this);
    vantle::platform::Clock &clock = services.clock;
    vantle::platform::TaskDispatcher &dispatcher = services.dispatcher;
    switch (slot) {
    case HotKeySlot::Area:
        return [weak, &clock, &dispatcher] {
            const auto trigger = clock.preciseNow();
            dispatcher.postToMain([weak, trigger] {
                if (weak)
                    weak->handleAreaHotKey(trigger, true);
            });
        };
    case HotKeySlot::Window:
        return [weak, &clock, &dispatcher] {
            const auto trigger = clock.preciseNow();
            dispatcher.postToMain([weak, trigger] {
                if (weak)
                    weak->handleWindowHotKey(trigger);
            });
        };
    case HotKeySlot::Timed:
        break;
    }
    return [weak, &dispatcher] {
        dispatcher.postToMain([weak] {
            if (weak)
                weak->handleTimedHotKey();
        });
    };
}

void AppDelegate::stepThirteen()
{
    if (defaultsFlag(onboardingCompletedKey))
        return;
    const auto saved = OnboardingSteps::fromRawName(services.defaults.string(QString::fromLatin1(onboardingStepKey)));
    if (!saved && !defaultsFlag(CaptureService::permissionAskedKey) && !hasAccess()
        && services.loginItem.isRegistered())
        preferences->setLaunchAtLogin(false);
}

// Settings reset to the defaults are said once, at the start that reset them (the unreadable file is set aside by
// the first write, which this start makes), whatever kind of launch it is; that toast stands in for the running
// one.
void AppDelegate::postNotices()
{
    if (!defaultsFlag(onboardingCompletedKey)) {
        showOnboarding(std::nullopt);
        return;
    }
    QPointer<AppDelegate> weak(this);
    const bool settingsReset = services.defaults.storedValuesWereUnreadable();
    if (settingsReset)
        services.dispatcher.postToMain([weak] {
            if (weak)
                weak->hooks.showToast(settingsResetTitle, settingsResetDetail);
        });
    const std::optional<QString> label = areaShortcutLabel();
    if (hooks.readyNoticeDue(hasAccess())) {
        services.dispatcher.postToMain([weak, label] {
            if (weak)
                weak->hooks.showReadyAlert(label);
        });
    } else if (!hasFileWaiting() && isOrdinaryLaunch() && !settingsReset) {
        services.dispatcher.postToMain([weak, label] {
            if (weak)
                weak->hooks.showRunningToast(label);
        });
    }
}

bool AppDelegate::handOffToRunningCopy()
{
    if (services.instance.claim() != vantle::platform::SingleInstance::Claim::RunningElsewhere)
        return false;
    if (commandLine.loginLaunch) {
        logDiagnostic(QStringLiteral("[launch] another copy is running; this login launch ends"));
        return true;
    }
    if (!commandLine.files.isEmpty()) {
        // Like files opened from the file manager: the running copy opens them, nothing is said here.
        if (services.instance.sendFiles(commandLine.files, handOffTimeout))
            return true;
        logDiagnostic(QStringLiteral("[launch] the running copy did not answer"));
        showAlreadyRunningAlert();
        return true;
    }
    showAlreadyRunningAlert();
    // An empty list asks the running copy to come forward.
    if (!services.instance.sendFiles({}, handOffTimeout))
        logDiagnostic(QStringLiteral("[launch] the running copy did not answer"));
    return true;
}

void AppDelegate::showAlreadyRunningAlert()
{
    services.windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    services.windowSystem.activate();
    hooks.alert(QStringLiteral("Vantle Screenshot is already running."),
                QStringLiteral("Look for its icon in the system tray. This copy will now quit."));
}

void AppDelegate::showWaylandAlert()
{
    services.windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    services.windowSystem.activate();
    hooks.alert(QStringLiteral("Capturing needs an X11 session"),
                QStringLiteral("Vantle Screenshot can't capture the screen under Wayland yet. Log in with an X11 "
                               "session to capture; opening images works here."));
    services.presentation.returnToMenuBarOnly();
}

double AppDelegate::processStartTime() const
{
    return LaunchTiming::processStartTime(LaunchTiming::appInitWallTime);
}

void AppDelegate::logLaunchTiming()
{
    const auto line = LaunchTiming::line(LaunchTiming::appInitMediaTime, LaunchTiming::appInitWallTime,
                                         processStartTime(), didFinishMediaTime,
                                         seconds(services.clock.preciseNow()));
    if (line)
        logDiagnostic(*line);
}

bool AppDelegate::isOrdinaryLaunch()
{
    // No Apple events here: a launch with files is a document launch, one with the login marker a login launch.
    const bool documents = !commandLine.files.isEmpty();
    const bool login = commandLine.loginLaunch;
    logDiagnostic(QStringLiteral("[launch] event ") + (documents ? QStringLiteral("odoc") : QStringLiteral("oapp"))
                  + QStringLiteral(" login ") + (login ? QStringLiteral("true") : QStringLiteral("false")));
    return !documents && !login;
}
