// The hub of the application: it owns the long-lived models and services, runs start-up in a fixed order on
// the first pass of the event loop, answers the three global shortcuts and the capture commands, hosts the
// hooks through which the guide and the shortcut settings switch, rebind, test and suspend shortcuts, and
// handles reopening and quitting. One per process, reachable through shared() while it lives.
#pragma once

#include "CaptureFocus.h"
#include "CaptureService.h"
#include "GlobalHotKeySet.h"
#include "HotKeySlot.h"
#include "OnboardingServices.h"
#include "OnboardingStep.h"
#include "SettingsDelegate.h"
#include "ShellCommandLine.h"
#include "ShellHooks.h"
#include "ShellServices.h"
#include "ShortcutEditor.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>

class AppSettings;
class CaptureTimer;
class OnboardingController;
class RecentsStore;
class RecoveryModel;
class TerminationSignals;
class ToolState;

class AppDelegate : public QObject, public SettingsDelegate {
    Q_OBJECT
    Q_PROPERTY(bool onboardingActive READ onboardingActive NOTIFY onboardingActiveChanged)
    Q_PROPERTY(bool captureDisabled READ captureDisabled NOTIFY captureDisabledChanged)

public:
    using Outcome = CaptureService::Outcome;
    using Snapshot = CaptureFocus::Snapshot;
    using Trigger = std::optional<std::chrono::nanoseconds>;
    enum class TerminateReply { Now, Cancel, Later };

    static constexpr std::chrono::milliseconds handOffTimeout{2000};
    static constexpr const char *onboardingCompletedKey = "onboarding.completed";
    static constexpr const char *onboardingStepKey = "onboarding.step";
    static constexpr const char *launchAtLoginChosenKey = "onboarding.launchAtLoginChosen";

    // Makes, in order, the settings, the capture service, the countdown, the record store, the recovery offer
    // and the three shortcut slots, none registered; then becomes shared(). Nothing else happens yet.
    AppDelegate(const ShellServices &services, ShellHooks hooks = {}, ShellCommandLine commandLine = {},
                QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate while it lives; null otherwise.
    static AppDelegate *shared();

    AppSettings &settings() { return *preferences; }
    CaptureService &capture() { return *captureService; }
    CaptureTimer &captureTimer() { return *countdown; }
    RecentsStore &recents() { return *recentsStore; }
    RecoveryModel &recovery() { return *recoveryModel; }
    GlobalHotKey &hotKey(HotKeySlot slot) { return shortcutSlots.hotKey(slot); }
    OnboardingController *onboarding() const { return guide.get(); }
    // Follows the focus for the hand-back; null without a window list.
    CaptureFocus *captureFocus() const { return focusTracker.get(); }

    bool onboardingActive() const { return guideActive; }
    // While a capture runs or the guide is up, no capture starts.
    bool captureDisabled() const;
    bool isLaunched() const { return launched; }
    bool hasFileWaiting() const { return openAtLaunch.has_value(); }
    std::optional<QString> fileWaiting() const { return openAtLaunch; }
    bool isCaptureFailedAlertShowing() const { return captureFailedAlertShowing; }
    // The open editor's tools; the editor sets it when it appears.
    QPointer<ToolState> editorTools;

    // Start-up.
    void runStartup();
    // As a later copy: hands over to the running one and answers true (this copy then ends).
    bool handOffToRunningCopy();
    double processStartTime() const;
    void logLaunchTiming();
    bool isOrdinaryLaunch();

    // Captures.
    void handleAreaHotKey(Trigger triggeredAt, bool takeSnapshot, std::function<void()> done = {});
    void handleWindowHotKey(Trigger triggeredAt, std::function<void()> done = {});
    void handleTimedHotKey();
    // Where the focus goes back to after a capture started now; nothing when it stays with us.
    std::optional<Snapshot> takeFocusSnapshot() { return hooks.takeSnapshot(); }
    void startTimedCapture(std::optional<Snapshot> focus);
    void timedCaptureFired(bool hadAccess);
    void captureArea(Trigger triggeredAt, std::optional<Snapshot> focus, std::function<void()> done = {});
    void captureWindow(Trigger triggeredAt, std::optional<Snapshot> focus, std::function<void()> done = {});
    bool captureGate();
    void handleCaptureOutcome(const Outcome &outcome, std::optional<Snapshot> focus);
    void loadSampleCapture();
    void captureNowFromGuide();
    // The one way a file is opened (the menus' Open…, the file manager, a later copy, the file named at launch).
    // Reads the file in the background, so hand-overs and the menus are answered meanwhile; it opens once read,
    // unless the user asked for another picture since: the last request wins. A file read while a capture is under
    // way waits for its end.
    void openImage(const QString &path);
    // Shows a capture read back from the record store (restore after a crash, reopen from Recent Captures): a file
    // still being read is then no longer the last request.
    void showRestoredCapture(const CapturedImage &image);
    // Files opened from the file manager or handed over by a later copy: only the first is opened.
    void openURLs(const QStringList &paths);

    // Shortcuts and the guide.
    bool rebind(HotKeySlot slot, const HotKeyBinding &binding) override { return shortcutSlots.rebind(slot, binding); }
    bool setShortcutEnabled(HotKeySlot slot, bool on) override { return shortcutSlots.setShortcutEnabled(slot, on); }
    void installTestSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink)
    {
        shortcutSlots.installSink(slot, owner, std::move(sink));
    }
    void removeTestSink(HotKeySlot slot, QUuid owner) override { shortcutSlots.removeTestSink(slot, owner); }
    bool hasTestSink(HotKeySlot slot) const { return shortcutSlots.hasTestSink(slot); }
    void suspendHotKeys(QUuid owner) override { shortcutSlots.suspendHotKeys(owner); }
    void resumeHotKeys(QUuid owner) override { shortcutSlots.resumeHotKeys(owner); }
    bool areHotKeysSuspended() const { return shortcutSlots.isSuspended(); }
    std::optional<QString> areaShortcutLabel() const;
    void showOnboarding(std::optional<OnboardingStep> step);
    // Where a guide opened without a step to move to begins.
    OnboardingStep onboardingStartStep(std::optional<OnboardingStep> asked) const;
    void openPermissionFlow(bool refused);
    void presentOnboarding(std::shared_ptr<OnboardingController> controller);
    void onboardingClosed(QUuid owner);
    ShortcutEditor::Hooks shortcutHooks();

    // The settings window's side (AppDelegateSettings.cpp); rebind, setShortcutEnabled, removeTestSink,
    // suspendHotKeys and resumeHotKeys above answer it too.
    void installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink) override
    {
        installTestSink(slot, owner, std::move(sink));
    }
    void showOnboarding() override;
    RecentsStore *openRecentsStore() override;
    RecoveryModel *recoveryOffer() override;
    bool isEditorWindowOpen() const override;

    // Reopening and quitting.
    void handleReopen();
    TerminateReply shouldTerminate();
    void willTerminate();
    // The one way to quit (tray, menu, "Quit & Reopen"): settles the editor, then ends the loop with 0.
    void requestQuit();
    // A termination signal: no question, everything kept, the loop ends with 0.
    void terminateForSignal(int signalNumber);
    // Listens for SIGTERM, SIGINT and SIGHUP for the rest of the delegate's life.
    void installTerminationSignals();
    // A quit that waits for the editor's late answer.
    bool isQuitPending() const { return quitPending; }

signals:
    void onboardingActiveChanged();
    void captureDisabledChanged();

private:
    void completeHooks();
    void registerShortcuts();
    std::function<void()> pressClosure(HotKeySlot slot);
    // Through the gate, then the capture the hook starts; its outcome is handled as long as the delegate lives.
    void startCapture(const ShellHooks::Capture &capture, Trigger triggeredAt, std::optional<Snapshot> focus,
                      std::function<void()> done);
    bool hasAccess() const;
    bool defaultsFlag(const char *key) const;
    void startTimedCountdown();
    void showAlreadyRunningAlert();
    void showWaylandAlert();
    void setOnboardingActive(bool active);
    std::shared_ptr<OnboardingController> makeGuide(std::vector<OnboardingStep> steps,
                                                    std::optional<OnboardingStep> step, bool isReturningUser,
                                                    bool accessLost, bool refused);
    OnboardingServices onboardingServices();
    void noteCaptureDisabled();
    QObject *activeEditorObject() const;
    bool editorWindowVisible() const;
    void lateTerminateReply(bool ok);
    void finishQuit();
    // Pictures the user asked for are numbered in the order asked: a file to open when asked for, a capture when it
    // starts, a restored record or the sample when shown. A read file opens only while its number is the newest
    // open and no picture asked for later was shown (a capture counts once it published its picture).
    struct ReadFile {
        quint64 request = 0;
        QString path;
        std::optional<CapturedImage> image;
    };
    void fileRead(ReadFile file);
    void captureEnded(const Outcome &outcome, quint64 request);
    void keepGuideAwayFromBrokenSettings();
    void removeAbandonedSaveTemporaries();
    void stepThirteen();
    void postNotices();

    ShellServices services;
    ShellHooks hooks;
    ShellCommandLine commandLine;
    const bool wayland;

    std::unique_ptr<AppSettings> preferences;
    std::unique_ptr<CaptureService> captureService;
    std::unique_ptr<CaptureFocus> focusTracker;
    std::unique_ptr<CaptureTimer> countdown;
    std::unique_ptr<RecentsStore> recentsStore;
    std::unique_ptr<RecoveryModel> recoveryModel;
    GlobalHotKeySet shortcutSlots;

    std::shared_ptr<OnboardingController> guide;
    bool guideActive = false;
    bool lastCaptureDisabled = false;
    bool launched = false;
    std::optional<QString> openAtLaunch;
    // Pictures the user asked for are numbered in the order asked (see ReadFile).
    quint64 pictureRequests = 0;
    quint64 newestOpen = 0;
    quint64 newestShown = 0;
    // A file read while a capture was under way, kept for the capture's end.
    std::optional<ReadFile> fileAfterCapture;
    double didFinishMediaTime = 0;
    bool captureFailedAlertShowing = false;
    bool quitPending = false;
    bool terminated = false;
    // Set by a termination signal while the editor held unsaved annotations: the running marker stays.
    bool keepRecoveryOffer = false;
    std::unique_ptr<TerminationSignals> terminationSignals;
};
