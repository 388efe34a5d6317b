// The steps of the first-run guide in their order, with the raw names they are saved under.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class OnboardingStep { Welcome, Permission, Shortcut, LaunchAtLogin, FirstCapture };

namespace OnboardingSteps {

inline constexpr std::array<OnboardingStep, 5> all{OnboardingStep::Welcome, OnboardingStep::Permission,
                                                   OnboardingStep::Shortcut, OnboardingStep::LaunchAtLogin,
                                                   OnboardingStep::FirstCapture};

// "welcome", "permission", "shortcut", "launchAtLogin", "firstCapture".
QString rawName(OnboardingStep step);
std::optional<OnboardingStep> fromRawName(const QString &name);

}
