// The first-run guide's state: its steps, where it stands, whether it runs for a returning user or in its
// access-lost form, and the closures through which it reaches the application delegate.
//
// For now it only holds what it was made with; moving, granting and finishing follow with the guide itself.
#pragma once

#include "HotKeyBinding.h"
#include "OnboardingStep.h"

#include <functional>
#include <optional>
#include <vector>

class OnboardingModel {
public:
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
    };

    // No step means the first of `steps`.
    OnboardingModel(std::vector<OnboardingStep> steps, std::optional<OnboardingStep> step, bool isReturningUser,
                    bool accessLost, bool refused);

    const std::vector<OnboardingStep> &steps() const { return stepList; }
    OnboardingStep step() const { return current; }
    void go(OnboardingStep step) { current = step; }
    bool isReturningUser() const { return returningUser; }
    bool isAccessLost() const { return lost; }
    bool isRefused() const { return refusedForm; }
    // Screen access as the guide last saw it.
    bool granted() const { return accessGranted; }
    bool isFinished() const { return finished; }
    void finish(bool thenCapture);

    std::optional<bool> launchAtLoginChoice;
    Closures closures;

private:
    std::vector<OnboardingStep> stepList;
    OnboardingStep current;
    bool returningUser;
    bool lost;
    bool refusedForm;
    bool accessGranted = false;
    bool finished = false;
};
