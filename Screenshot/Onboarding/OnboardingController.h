// The first-run guide's window: shown with a close closure, brought to the front on request, and told when the
// application is quitting so that its closing is part of the quit.
//
// For now no window exists: show() closes at once (running the close closure) and the rest does nothing.
#pragma once

#include "OnboardingModel.h"

#include <functional>
#include <memory>

class OnboardingController {
public:
    explicit OnboardingController(std::unique_ptr<OnboardingModel> model);

    OnboardingModel &model() { return *guide; }
    void show(std::function<void()> onClose);
    void bringToFront();
    void close();

    bool isTerminating() const { return terminating; }
    void setTerminating() { terminating = true; }

private:
    std::unique_ptr<OnboardingModel> guide;
    std::function<void()> closed;
    bool terminating = false;
};
