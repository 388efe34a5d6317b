#include "OnboardingModel.h"

OnboardingModel::OnboardingModel(std::vector<OnboardingStep> steps, std::optional<OnboardingStep> step,
                                 bool isReturningUser, bool accessLost, bool refused)
    : stepList(std::move(steps))
    , current(step.value_or(stepList.empty() ? OnboardingStep::Welcome : stepList.front()))
    , returningUser(isReturningUser)
    , lost(accessLost)
    , refusedForm(refused)
{
}

void OnboardingModel::finish(bool thenCapture)
{
    finished = true;
    if (thenCapture && closures.captureNow)
        closures.captureNow();
}
