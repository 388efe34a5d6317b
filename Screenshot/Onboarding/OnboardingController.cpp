#include "OnboardingController.h"

OnboardingController::OnboardingController(std::unique_ptr<OnboardingModel> model)
    : guide(std::move(model))
{
}

void OnboardingController::show(std::function<void()> onClose)
{
    closed = std::move(onClose);
    close();
}

void OnboardingController::bringToFront()
{
}

void OnboardingController::close()
{
    // Taken first: the closure may release this controller's owner's reference.
    const auto notify = std::move(closed);
    closed = nullptr;
    if (notify)
        notify();
}
