/*
 * Turns steps into their stored names and back. fromRawName() compares against rawName() for each
 * entry of `all`, so a new step needs both a case and an entry there; an unknown name gives no
 * step.
 */
#include "OnboardingStep.h"

namespace OnboardingSteps {

QString rawName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::Welcome:
        return QStringLiteral("welcome");
    case OnboardingStep::Permission:
        return QStringLiteral("permission");
    case OnboardingStep::Shortcut:
        return QStringLiteral("shortcut");
    case OnboardingStep::LaunchAtLogin:
        return QStringLiteral("launchAtLogin");
    case OnboardingStep::FirstCapture:
        return QStringLiteral("firstCapture");
    }
    return {};
}

std::optional<OnboardingStep> fromRawName(const QString &name)
{
    for (const OnboardingStep step : all) {
        if (rawName(step) == name)
            return step;
    }
    return std::nullopt;
}

}
