// The first-run guide's state: its steps and where it stands, what it knows of the screen permission, the
// capture shortcut being chosen and tested, and the launch-at-login answer. It reaches the application only
// through the closures the delegate and the guide window install, and the services it is made with.
#pragma once

#include "HotKeyBinding.h"
#include "OnboardingServices.h"
#include "OnboardingStep.h"
#include "ShortcutTestState.h"

#include "platform/Clock.h"

#include <QObject>
#include <QStringList>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class OnboardingModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool granted READ granted NOTIFY grantedChanged)
    Q_PROPERTY(bool waitingForGrant READ waitingForGrant NOTIFY waitingForGrantChanged)
    Q_PROPERTY(QStringList otherCopies READ otherCopies NOTIFY otherCopiesChanged)
    Q_PROPERTY(bool asked READ asked NOTIFY askedChanged)
    Q_PROPERTY(bool registerFailed READ registerFailed NOTIFY registerFailedChanged)
    Q_PROPERTY(bool registeredLive READ registeredLive NOTIFY registeredLiveChanged)
    Q_PROPERTY(bool recorderArmed READ recorderArmed WRITE setRecorderArmed NOTIFY recorderArmedChanged)
    Q_PROPERTY(bool shortcutEnabled READ shortcutEnabled NOTIFY shortcutEnabledChanged)

public:
    enum class ShortcutChoice { AppDefault, Custom, Skip };

    struct Closures {
        std::function<bool(const HotKeyBinding &)> rebindArea;
        std::function<void()> suspendHotKeys;
        std::function<void()> resumeHotKeys;
        // A sink, or none to remove the guide's own.
        std::function<void(std::function<bool()>)> setTestSink;
        std::function<bool(bool)> setShortcutEnabled;
        std::function<void(bool)> applyLaunchAtLogin;
        std::function<void()> startDemo;
        std::function<void()> captureNow;
        // The ordinary quit, for "Quit & Reopen".
        std::function<void()> requestQuit;
        // Installed by the guide window: closes it.
        std::function<void()> onFinish;
    };

    static constexpr const char *stepKey = "onboarding.step";
    static constexpr const char *completedKey = "onboarding.completed";
    static constexpr const char *launchAtLoginChosenKey = "onboarding.launchAtLoginChosen";
    static constexpr const char *askedKey = "permission.screenRecording.asked";
    static constexpr const char *areaKey = "hotkey.captureArea";
    static constexpr std::chrono::milliseconds pollInterval{1000};
    static constexpr std::chrono::milliseconds listenTime{12000};
    static constexpr std::chrono::milliseconds promptCheckInterval{150};
    static constexpr int promptChecks = 8;
    static const QString promptTag;

    // The default capture shortcut, Ctrl+Shift+2.
    static HotKeyBinding defaultBinding();

    // An empty list means the access-lost guide (permission alone); a step not in the list means its first.
    // Runs no entry work: the window does that for the first step when it shows.
    OnboardingModel(const OnboardingServices &services, std::vector<OnboardingStep> steps,
                    std::optional<OnboardingStep> step, bool isReturningUser, bool accessLost, bool refused,
                    QObject *parent = nullptr);
    ~OnboardingModel() override;

    const std::vector<OnboardingStep> &steps() const { return stepList; }
    bool isReturningUser() const { return returningUser; }
    bool isAccessLost() const { return lost; }
    bool isRefused() const { return refusedForm; }
    bool isFinished() const { return finished; }
    bool captureFollows() const { return thenCapture; }
    int stepIndex() const;

    OnboardingStep step() const { return current; }
    bool granted() const { return accessGranted; }
    bool waitingForGrant() const { return waiting; }
    QStringList otherCopies() const { return copies; }
    bool asked() const { return askedFlag; }
    bool askedBefore() const { return askedAtOpen; }
    HotKeyBinding binding() const { return chosen; }
    HotKeyBinding registered() const { return registeredBinding; }
    ShortcutChoice choice() const { return shortcutChoice; }
    bool registerFailed() const { return failed; }
    // Whether the shortcut in force still has its keys, as the last registration answered.
    bool registeredLive() const { return live; }
    // The clash text when the picked combination is another shortcut's.
    std::optional<QString> taken() const { return takenText; }
    ShortcutTestState test() const { return testState; }
    bool recorderArmed() const { return armed; }
    std::optional<bool> launchAtLogin() const { return launchAnswer; }
    bool shortcutEnabled() const { return switchedOn; }
    bool shortcutReady() const;
    bool canTest() const;
    // The screen permission as the desktop answers now, without asking.
    bool preflight() const;
    bool isPolling() const { return pollTimer != nullptr; }
    bool isListening() const { return listenTimeout != nullptr; }
    int promptWatchCount() const { return int(watches.size()); }

    void go(OnboardingStep target);
    void next();
    void back();
    void finish(bool thenCapture);
    void enter(OnboardingStep step);
    void leave(OnboardingStep step, bool forward);
    // Stores the guide as completed and forgets its step.
    void markCompleted();

    void choose(ShortcutChoice choice);
    void apply(const HotKeyBinding &binding);
    void startTest();
    // "It did nothing": the wait ends at once with the failure a time-out gives.
    void failTest();
    bool consumeTestPress();
    void setRecorderArmed(bool on);
    void setLaunchAtLogin(std::optional<bool> answer);
    // "Turn it on" of the test strip.
    void turnShortcutOn();
    // "Quit & Reopen".
    void quitAndReopen();
    // The permission card's skip link.
    void startDemo();
    // "Show in File Manager": every other copy, not only the ones listed.
    void revealOtherCopies();

    void refreshPermission();
    void startPermissionPoll();
    void stopPermissionPoll();
    void permissionPollTick();
    void requestPermission();
    void openSystemSettings();
    // The failed test's way to the desktop's keyboard settings; nothing happens where there are none.
    void openKeyboardSettings();

    Closures closures;

signals:
    void stepChanged();
    void grantedChanged();
    void waitingForGrantChanged();
    void otherCopiesChanged();
    void askedChanged();
    void bindingChanged();
    void registeredChanged();
    void choiceChanged();
    void registerFailedChanged();
    void registeredLiveChanged();
    void takenChanged();
    void testChanged();
    void recorderArmedChanged();
    void launchAtLoginChanged();
    void shortcutEnabledChanged();

private:
    // One watch for the desktop's prompt: the windows up before, the checks made, the next check.
    struct PromptWatch {
        WindowBaseline baseline;
        int checks = 0;
        std::unique_ptr<vantle::platform::Clock::Timer> timer;
    };

    void setStep(OnboardingStep value);
    void setGranted(bool value);
    void setWaitingForGrant(bool value);
    void setOtherCopies(const QStringList &value);
    void setAsked(bool value);
    void setBinding(const HotKeyBinding &value);
    void setRegistered(const HotKeyBinding &value);
    void setChoice(ShortcutChoice value);
    void setRegisterFailed(bool value);
    void setRegisteredLive(bool value);
    void setTaken(const std::optional<QString> &value);
    void setTest(const ShortcutTestState &value);
    void setShortcutEnabled(bool value);
    void readShortcutSwitch();
    void cancelListenTimeout();
    void schedulePoll();
    void storeAsked();
    void watchForSystemPrompt(const WindowBaseline &baseline);
    void schedulePromptCheck(PromptWatch *watch);
    void promptCheck(PromptWatch *watch);
    bool storedFlag(const char *key) const;

    OnboardingServices services;
    std::vector<OnboardingStep> stepList;
    bool returningUser;
    bool lost;
    bool refusedForm;
    OnboardingStep current;
    bool accessGranted = false;
    bool waiting = false;
    QStringList copies;
    bool askedFlag = false;
    bool askedAtOpen = false;
    HotKeyBinding chosen;
    HotKeyBinding registeredBinding;
    ShortcutChoice shortcutChoice = ShortcutChoice::AppDefault;
    bool failed = false;
    bool live = true;
    std::optional<QString> takenText;
    ShortcutTestState testState;
    bool armed = false;
    std::optional<bool> launchAnswer;
    bool switchedOn = true;
    bool finished = false;
    bool thenCapture = false;
    std::unique_ptr<vantle::platform::Clock::Timer> pollTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> listenTimeout;
    std::list<std::unique_ptr<PromptWatch>> watches;
};
