// The first-run guide's window: builds and fronts it, hosts the guide's view, decides what closing it means for
// the guide's completion and reports the close once. The delegate makes one per guide it opens and tells it when
// the application is quitting, so that the close during the quit does not complete the guide.
#pragma once

#include "OnboardingModel.h"

#include <QPointer>
#include <functional>
#include <memory>

class OnboardingWindow;
class WindowPresentation;

namespace vantle::platform {
class WindowSystem;
}

class OnboardingController {
public:
    static const QString &welcomeTitle();
    static const QString &accessLostTitle();

    // The presentation and the window system must outlive the controller.
    OnboardingController(std::unique_ptr<OnboardingModel> model, WindowPresentation &presentation,
                         vantle::platform::WindowSystem &windowSystem);
    ~OnboardingController();

    OnboardingModel &model() { return *guide; }
    // The window while it is open; null before show() and after the close.
    QWidget *window() const;

    // Builds the window, runs the current step's entry work and brings the window to the front; `onClose`
    // runs once when the window has closed.
    void show(std::function<void()> onClose);
    void bringToFront();
    // Closes the window the ordinary way (the close rules run).
    void close();

    bool isTerminating() const { return terminating; }
    void setTerminating() { terminating = true; }

private:
    void windowClosed();

    std::unique_ptr<OnboardingModel> guide;
    WindowPresentation &presentation;
    vantle::platform::WindowSystem &windowSystem;
    QPointer<OnboardingWindow> openWindow;
    std::function<void()> closed;
    bool terminating = false;
    bool hasClosed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
