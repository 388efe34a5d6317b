// The guide window on the window system double: its title and size, the entry work when it shows, fronting it
// onto the current desktop, and the close rules (completion only with access, outside the access-lost guide
// and not while quitting; the close closure once however the window closes; the tray-only return unless a
// capture follows).
#include "GuideFixture.h"

#include "OnboardingController.h"
#include "WindowPresentation.h"

#include "platform/ManualWindowSystem.h"
#include "platform/SettingsStore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

using Step = OnboardingStep;
using vantle::platform::ActivationPolicy;

namespace {

// Drives a controller from creation through show to its end and reads back what each way of ending
// leaves behind. The window system and the clock are moved by hand, so the activation delay passes
// by advancing the clock. After show a test closes the window, calls close or finishes the model,
// then compares the close count, the activation policy and the stored guide keys. The window
// exists only between show and the close, so its pointer is null on either side.
class OnboardingControllerTest : public GuideFixture {
protected:
    // The one accessLost flag fills two arguments of makeModel, so an access-lost guide here is
    // also one for a returning user.
    std::unique_ptr<OnboardingController> makeController(std::vector<Step> steps, std::optional<Step> step,
                                                         bool accessLost = false)
    {
        auto controller = std::make_unique<OnboardingController>(
            makeModel(std::move(steps), step, accessLost, accessLost), presentation, windowSystem);
        return controller;
    }

    void show(OnboardingController &controller)
    {
        controller.show([this] { ++closes; });
        // Steps the manual clock by the whole activation delay, so work the presentation put off
        // has run before a test looks.
        clock.advance(WindowPresentation::activationDelay);
    }

    // Declared before presentation, which is constructed from it: members are initialised in this
    // order and destroyed in reverse.
    vantle::platform::ManualWindowSystem windowSystem;
    WindowPresentation presentation{windowSystem, clock};
    int closes = 0;
};

}

TEST_F(OnboardingControllerTest, showsAFixedWindowTitledForItsGuideAndRunsTheStepsEntryWork)
{
    struct Case {
        const char *name;
        std::vector<Step> steps;
        bool accessLost;
        QString title;
    } cases[] = {
        {"full guide", fullGuide(), false, QStringLiteral("Welcome to Vantle Screenshot")},
        {"access lost", {Step::Permission}, true, QStringLiteral("Screen Capture")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto controller = makeController(c.steps, Step::Permission, c.accessLost);
        EXPECT_EQ(controller->window(), nullptr);
        show(*controller);
        QWidget *window = controller->window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(window->size(), QSize(560, 520));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Creating a model does no entry work, so polling proves that show entered the step.
        EXPECT_TRUE(controller->model().isPolling()) << "the permission step's re-check";
        EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
        controller->close();
    }
}

TEST_F(OnboardingControllerTest, closingCompletesTheGuideOnlyWithAccessOutsideTheQuitAndTheAccessLostGuide)
{
    // Each later row changes one field of the first, so a single condition decides whether the
    // guide completes.
    struct Case {
        const char *name;
        bool access;
        bool accessLost;
        bool terminating;
        bool completes;
    } cases[] = {
        {"welcome step with access", true, false, false, true},
        {"no access", false, false, false, false},
        {"access-lost guide", true, true, false, false},
        {"during the quit", true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("onboarding.completed");
        // A step is stored up front so that the last check can tell removal on completion from a
        // key left in place.
        defaults.setString("onboarding.step", "welcome");
        permission.setAccess(c.access);
        closes = 0;
        const auto controller = c.accessLost ? makeController({Step::Permission}, std::nullopt, true)
                                             : makeController(fullGuide(), Step::Welcome);
        show(*controller);
        if (c.terminating)
            controller->setTerminating();
        // Closed by the window manager's close button, then once more by the delegate.
        controller->window()->close();
        // The window is already gone here, so this second close must not run the closure again:
        // closes stays at 1.
        controller->close();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(controller->window(), nullptr);
        EXPECT_EQ(defaults.value("onboarding.completed").toBool(false), c.completes);
        EXPECT_EQ(storedStep().has_value(), !c.completes);
    }
}

TEST_F(OnboardingControllerTest, closingOnTheShortcutStepWithTheRecorderArmedResumesOnce)
{
    const auto controller = makeController(fullGuide(), Step::Shortcut);
    show(*controller);
    controller->model().choose(OnboardingModel::ShortcutChoice::Custom);
    // Drops what entering the step and arming the recorder logged, leaving just the calls made by
    // the close.
    takeCalls();
    controller->close();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"no sink", "resume"}));
}

TEST_F(OnboardingControllerTest, aCaptureThatFollowsKeepsTheTaskbarEntry)
{
    for (const bool capture : {false, true}) {
        SCOPED_TRACE(capture ? "take your first screenshot" : "I'll try it later");
        windowSystem.setActive(false);
        const auto controller = makeController(fullGuide(), Step::FirstCapture);
        show(*controller);
        windowSystem.setActive(false);
        // Finishing the model is enough to close the window; the test never calls close on the
        // controller.
        controller->model().finish(capture);
        EXPECT_EQ(closes, 1);
        closes = 0;
        EXPECT_EQ(controller->window(), nullptr);
        EXPECT_EQ(windowSystem.activationPolicy(),
                  capture ? ActivationPolicy::Regular : ActivationPolicy::Accessory);
        // The first pass ends with the Accessory policy; this puts Regular back so that it does
        // not carry over.
        windowSystem.setActivationPolicy(ActivationPolicy::Regular);
    }
}

TEST_F(OnboardingControllerTest, frontingMovesTheWindowToTheCurrentDesktopWhileItIsOpen)
{
    const auto controller = makeController(fullGuide(), Step::Welcome);
    show(*controller);
    controller->bringToFront();
    clock.advance(WindowPresentation::activationDelay);
    EXPECT_EQ(windowSystem.desktopMoveCount(), 1);
    controller->close();
    controller->bringToFront();
    clock.advance(WindowPresentation::activationDelay);
    // With the window closed, fronting adds no move even after the delay, so the count stays at 1.
    EXPECT_EQ(windowSystem.desktopMoveCount(), 1);
}

TEST_F(OnboardingControllerTest, theOwnerMayLetGoOfTheControllerInsideItsClose)
{
    auto controller = makeController(fullGuide(), Step::Welcome);
    // Calls go through this plain pointer because the closure empties the unique_ptr while finish
    // is still running. After that the pointer dangles, so the checks use just closes and
    // controller.
    OnboardingController *raw = controller.get();
    raw->show([&] {
        ++closes;
        controller.reset();
    });
    clock.advance(WindowPresentation::activationDelay);
    raw->model().next();
    raw->model().finish(false);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller, nullptr);
    // No event loop runs in the test, so deletions queued with deleteLater are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
