#include "OnboardingController.h"

#include "OnboardingView.h"
#include "OnboardingWindow.h"
#include "WindowPresentation.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

const QString &OnboardingController::welcomeTitle()
{
    static const QString title = QStringLiteral("Welcome to Vantle Screenshot");
    return title;
}

const QString &OnboardingController::accessLostTitle()
{
    static const QString title = QStringLiteral("Screen Capture");
    return title;
}

OnboardingController::OnboardingController(std::unique_ptr<OnboardingModel> model, WindowPresentation &windows,
                                           vantle::platform::WindowSystem &system)
    : guide(std::move(model))
    , presentation(windows)
    , windowSystem(system)
{
}

OnboardingController::~OnboardingController()
{
    *alive = false;
    if (!openWindow)
        return;
    // The controller may go while its window is still inside its close: the window goes on a later pass.
    openWindow->setCloseHandler(nullptr);
    openWindow->hide();
    openWindow->deleteLater();
}

QWidget *OnboardingController::window() const
{
    return hasClosed ? nullptr : openWindow.data();
}

void OnboardingController::show(std::function<void()> onClose)
{
    closed = std::move(onClose);
    std::weak_ptr<bool> weak = alive;
    OnboardingController *self = this;
    guide->closures.onFinish = [weak, self] {
        if (!weak.expired())
            self->close();
    };
    guide->enter(guide->step());
    presentation.applyAppIcon();
    auto *window = new OnboardingWindow(guide->isAccessLost() ? accessLostTitle() : welcomeTitle());
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingView(*guide, window));
    window->setCloseHandler([weak, self] {
        if (!weak.expired())
            self->windowClosed();
    });
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    openWindow = window;
    presentation.bringToFront([weak, self] {
        if (weak.expired() || !self->window())
            return;
        self->openWindow->show();
        self->openWindow->raise();
        self->openWindow->activateWindow();
    });
}

void OnboardingController::bringToFront()
{
    std::weak_ptr<bool> weak = alive;
    OnboardingController *self = this;
    presentation.bringToFront([weak, self] {
        if (weak.expired() || !self->window())
            return;
        QWidget *front = self->window();
        self->windowSystem.moveToCurrentDesktop(front->windowHandle());
        front->raise();
        front->activateWindow();
    });
}

void OnboardingController::close()
{
    // Also before the window has shown: the close rules run all the same.
    if (openWindow && !hasClosed)
        openWindow->close();
}

void OnboardingController::windowClosed()
{
    hasClosed = true;
    guide->leave(guide->step(), false);
    if (!terminating && !guide->isAccessLost() && guide->preflight())
        guide->markCompleted();
    if (!guide->captureFollows())
        presentation.returnToMenuBarOnly();
    // Taken first: the closure may release this controller.
    const auto notify = std::exchange(closed, nullptr);
    if (notify)
        notify();
}
