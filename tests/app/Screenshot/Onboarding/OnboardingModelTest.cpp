// The guide model's step machine, stored keys, shortcut choice and test, on doubles: where it starts, what
// moving and finishing store, launch at login, the recorder's suspension, the test and its 12-second timeout,
// a refused or clashing shortcut, and a sink that outlives its model.
#include "GuideFixture.h"

#include "HotKeySlot.h"
#include "Relaunch.h"

#include "platform/SettingsStore.h"

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using Step = OnboardingStep;
using Choice = OnboardingModel::ShortcutChoice;

namespace {


// Moves a guide model through its steps and checks its state, the stored keys and the ordered log
// of calls it makes to its surroundings. Creating a model does no entry work, so a test that needs
// the press sink calls enter first; later moves enter the new step themselves. The sink stands for
// a shortcut press: true means the model consumed it, false lets it through to the capture.
// takeCalls empties the log, so each comparison covers what happened since the last one. Timeouts
// run on the manual clock.
class OnboardingModelTest : public GuideFixture {};

}

TEST_F(OnboardingModelTest, startsAtTheGivenStepWhenItIsInTheList)
{
    // The given step counts only if the list holds it: Shortcut given with a list of just
    // Permission starts at Permission. An empty list is replaced, so steps() has an entry even
    // then.
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::optional<Step> given;
        Step expected;
    } cases[] = {
        {"no step: the first", fullGuide(), std::nullopt, Step::Welcome},
        {"a step of the list", fullGuide(), Step::LaunchAtLogin, Step::LaunchAtLogin},
        {"a step not in the list: the first", {Step::Permission}, Step::Shortcut, Step::Permission},
        {"no steps: the access-lost list", {}, std::nullopt, Step::Permission},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = makeModel(c.steps, c.given);
        EXPECT_EQ(model->step(), c.expected);
        EXPECT_FALSE(model->steps().empty());
        EXPECT_TRUE(takeCalls().empty()) << "no entry work at creation";
    }
}

TEST_F(OnboardingModelTest, theShortcutChoiceStartsFromTheStoredBinding)
{
    struct Case {
        const char *name;
        // The raw bytes under the key; nullopt leaves the key absent.
        std::optional<QByteArray> stored;
        HotKeyBinding binding;
        Choice choice;
    } cases[] = {
        {"nothing stored", std::nullopt, OnboardingModel::defaultBinding(), Choice::AppDefault},
        {"the default stored", OnboardingModel::defaultBinding().toJson(), OnboardingModel::defaultBinding(),
         Choice::AppDefault},
        {"another stored", ctrlAlt3.toJson(), ctrlAlt3, Choice::Custom},
        {"unreadable data", QByteArray("{\"keyCode\":\"x\"}"), OnboardingModel::defaultBinding(), Choice::AppDefault},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("hotkey.captureArea");
        if (c.stored)
            defaults.setData("hotkey.captureArea", *c.stored);
        const auto model = makeModel(fullGuide(), std::nullopt);
        EXPECT_EQ(model->binding(), c.binding);
        EXPECT_EQ(model->registered(), c.binding);
        // The choice follows from comparing the binding with the default, not from whether a key
        // exists: a stored default still gives AppDefault, while Ctrl+Alt+3 gives Custom.
        EXPECT_EQ(model->choice(), c.choice);
    }
    // A string where data belongs reads as absent too.
    defaults.setString("hotkey.captureArea", "Ctrl+Alt+3");
    // The key now holds text rather than bytes, and the model falls back to the default binding
    // instead of parsing it.
    EXPECT_EQ(makeModel(fullGuide(), std::nullopt)->binding(), OnboardingModel::defaultBinding());
}

TEST_F(OnboardingModelTest, movesAreStoredUnlessTheUserReturns)
{
    for (const bool returning : {false, true}) {
        SCOPED_TRACE(returning ? "returning user" : "first run");
        defaults.remove("onboarding.step");
        const auto model = makeModel(fullGuide(), std::nullopt, returning);
        int changes = 0;
        QObject::connect(model.get(), &OnboardingModel::stepChanged, [&] { ++changes; });
        model->next();
        EXPECT_EQ(model->step(), Step::Permission);
        // Going to the step already shown is no change and emits nothing.
        model->go(Step::Permission);
        model->back();
        // The guide is already back at its first step, so this call has no effect.
        model->back();
        EXPECT_EQ(model->step(), Step::Welcome);
        // Five calls would be too many to count: next and the first back changed the step, which
        // makes 2.
        EXPECT_EQ(changes, 2);
        model->go(Step::FirstCapture);
        // The jump to the last step is stored on a first run; for a returning user the key removed
        // above stays absent.
        EXPECT_EQ(storedStep(), returning ? std::nullopt : std::optional(QStringLiteral("firstCapture")));
    }
    // A step outside the list is ignored.
    const auto lost = makeModel({Step::Permission}, std::nullopt, true, true);
    lost->go(Step::Shortcut);
    EXPECT_EQ(lost->step(), Step::Permission);
}

TEST_F(OnboardingModelTest, finishingCompletesTheFullGuideButNeverTheAccessLostOne)
{
    struct Case {
        const char *name;
        bool accessLost;
        // True ends the guide with next, which on the last step finishes it; the access-lost list
        // has one step, so its first next is already past the end. False calls finish directly.
        bool viaNext;
        bool thenCapture;
        std::vector<std::string> calls;
        bool completes;
    } cases[] = {
        {"full guide: next past the last step", false, true, false, {"finish"}, true},
        {"full guide: take the first screenshot", false, false, true, {"finish", "capture"}, true},
        {"access lost: Done", true, true, false, {"finish"}, false},
        {"access lost: Not now", true, false, false, {"finish"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("onboarding.completed");
        // Stored beforehand so that completing can be seen to remove it, and an access-lost guide
        // to leave it alone.
        defaults.setString("onboarding.step", "firstCapture");
        const auto model = c.accessLost ? makeModel({Step::Permission}, std::nullopt, true, true)
                                        : makeModel(fullGuide(), Step::FirstCapture);
        if (c.viaNext)
            model->next();
        else
            model->finish(c.thenCapture);
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_TRUE(model->isFinished());
        EXPECT_EQ(model->captureFollows(), c.thenCapture);
        // Checked apart from the value: an access-lost guide must not write the key at all, and a
        // stored false would pass the next line unnoticed.
        EXPECT_EQ(defaults.contains("onboarding.completed"), c.completes);
        EXPECT_EQ(defaults.value("onboarding.completed").toBool(false), c.completes);
        EXPECT_EQ(storedStep().has_value(), !c.completes);
    }
}

// Going back applies nothing; the "sink" in that row comes from entering the shortcut step, which
// lies before this one.
TEST_F(OnboardingModelTest, launchAtLoginIsAppliedOnlyGoingOnWithAnAnswer)
{
    struct Case {
        const char *name;
        std::optional<bool> answer;
        bool forward;
        std::vector<std::string> calls;
    } cases[] = {
        {"on, forward", true, true, {"launch at login"}},
        {"off, forward", false, true, {"no launch at login"}},
        {"on, back", true, false, {"sink"}},
        {"no answer, forward", std::nullopt, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("onboarding.launchAtLoginChosen");
        const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
        model->setLaunchAtLogin(c.answer);
        if (c.forward)
            model->next();
        else
            model->back();
        EXPECT_EQ(takeCalls(), c.calls);
        // An answer of off is recorded as chosen just like on; going back, or having no answer,
        // leaves the key absent.
        EXPECT_EQ(defaults.contains("onboarding.launchAtLoginChosen"), c.forward && c.answer.has_value());
    }
}

TEST_F(OnboardingModelTest, theRecorderSuspendsOnceAndLeavingResumesOnce)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"sink"}));
    model->choose(Choice::Custom);
    // Choosing the same row again must not suspend twice, since leaving resumes once and the two
    // have to balance.
    model->choose(Choice::Custom);
    EXPECT_TRUE(model->recorderArmed());
    EXPECT_FALSE(model->canTest()) << "no test while recording";
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"suspend"}));
    model->next();
    // Order matters in this comparison: the sink is withdrawn first, then the shortcuts resume.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"no sink", "resume"}));
    EXPECT_FALSE(model->recorderArmed());
}

TEST_F(OnboardingModelTest, aPressBeforeTheTestPassesItAndALaterPressGoesOn)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    // Stops the test here if no sink was handed over, because calling an empty std::function
    // throws.
    ASSERT_TRUE(sink);
    EXPECT_FALSE(model->shortcutReady());
    // startTest was not called: on this step a press counts as the test by itself.
    EXPECT_TRUE(sink()) << "consumed: no capture";
    EXPECT_EQ(model->test(), ShortcutTestState::passed());
    EXPECT_TRUE(model->shortcutReady());
    EXPECT_FALSE(sink()) << "a passed test lets the press through";
}

TEST_F(OnboardingModelTest, aPassedTestIsKeptAcrossBackAndForthButNotWhenTheShortcutWasSwitchedOff)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    // This press passes the test, the state the loop below has to preserve.
    ASSERT_TRUE(sink());
    ASSERT_TRUE(model->shortcutReady());
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "on to launch at login and back" : "back to the permission step and on");
        // Each pass leaves the shortcut step on one side and returns from it, so the second pass
        // starts where the first did.
        forward ? model->next() : model->back();
        EXPECT_EQ(model->test(), ShortcutTestState::passed());
        forward ? model->back() : model->next();
        ASSERT_EQ(model->step(), Step::Shortcut);
        EXPECT_EQ(model->test(), ShortcutTestState::passed());
        EXPECT_TRUE(model->shortcutReady()) << "Continue is ready without a second test";
    }

    // Switched off in Settings meanwhile, the shortcut has to be tested again.
    model->next();
    // Changed while the model is on the next step; coming back reads the switch again and drops
    // the passed test to idle.
    defaults.setBoolean("hotkey.captureArea.enabled", false);
    model->back();
    EXPECT_EQ(model->test(), ShortcutTestState::idle());
    EXPECT_FALSE(model->shortcutReady());
}

TEST_F(OnboardingModelTest, theTestFailsAtTwelveSecondsWithTheExplanation)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    model->startTest();
    EXPECT_EQ(model->test(), ShortcutTestState::listening());
    // One millisecond short of the limit: 11999 ms still listens, and the next 1 ms makes 12000
    // and fails the test.
    clock.advance(11999ms);
    EXPECT_EQ(model->test(), ShortcutTestState::listening());
    clock.advance(1ms);
    // The failure carries its own explanation, naming the shortcut that was not pressed, and the
    // remedy to offer.
    EXPECT_EQ(model->test(), ShortcutTestState::failed({QStringLiteral("No press of Ctrl+Shift+2"),
                                                        HotKeyConflict::Remedy::OpenKeyboardSettings}));
    EXPECT_FALSE(model->isListening());
    EXPECT_FALSE(sink()) << "a failed test lets the press through";

    // Another row, or leaving the step, cancels a running timeout.
    model->startTest();
    model->choose(Choice::Skip);
    // Skipping needs no passed test, so the step is ready at once.
    EXPECT_TRUE(model->shortcutReady());
    model->choose(Choice::AppDefault);
    model->startTest();
    model->next();
    // Well past the 12 seconds; a timeout left running would have turned the state to failed.
    clock.advance(20s);
    // Leaving while listening falls back to idle, unlike a passed test, which is kept.
    EXPECT_EQ(model->test(), ShortcutTestState::idle());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(OnboardingModelTest, aRefusedShortcutKeepsThePreviousOneAndSaysWhetherItCameBack)
{
    struct Case {
        const char *name;
        // Replies to successive rebind calls: the first is for the new combination, the second for
        // putting the previous one back. With {false, true}, Ctrl+Alt+3 is refused and
        // Ctrl+Shift+2 is live again.
        std::vector<bool> answers;
        bool live;
    } cases[] = {
        {"the previous came back", {false, true}, true},
        {"the previous was lost too", {false, false}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("hotkey.captureArea");
        defaults.setBoolean("hotkey.captureArea.enabled", false);
        rebindAnswers = c.answers;
        const auto model = makeModel(fullGuide(), Step::Shortcut);
        model->apply(ctrlAlt3);
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"rebind Ctrl+Alt+3", "rebind Ctrl+Shift+2"}));
        EXPECT_TRUE(model->registerFailed());
        EXPECT_EQ(model->registeredLive(), c.live);
        // binding keeps the refused combination while registered stays on the previous one; the
        // two differ until another choice is made.
        EXPECT_EQ(model->binding(), ctrlAlt3);
        EXPECT_EQ(model->registered(), OnboardingModel::defaultBinding());
        EXPECT_FALSE(defaults.contains("hotkey.captureArea"));
        EXPECT_FALSE(model->canTest());
        // Choosing another row drops the failed attempt, and binding returns to the registered
        // default.
        model->choose(Choice::Skip);
        EXPECT_FALSE(model->registerFailed());
        EXPECT_EQ(model->binding(), OnboardingModel::defaultBinding());
    }
}

TEST_F(OnboardingModelTest, anAcceptedShortcutIsStoredAndSwitchedOn)
{
    defaults.setBoolean("hotkey.captureArea.enabled", false);
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    EXPECT_FALSE(model->shortcutEnabled());
    // Besides registering and storing the combination, apply turns on the switch that was set to
    // false above.
    model->apply(ctrlAlt3);
    EXPECT_FALSE(model->registerFailed());
    EXPECT_EQ(model->registered(), ctrlAlt3);
    // Loaded from the store rather than asked of the model, so it proves the binding was saved.
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureArea", defaults), ctrlAlt3);
    EXPECT_TRUE(model->shortcutEnabled());
    EXPECT_TRUE(model->canTest());
}

TEST_F(OnboardingModelTest, anotherShortcutsCombinationIsRefusedWithoutRegisteringIt)
{
    // Gives the window slot this combination in the store, where the model finds the clash.
    superShift2.save(HotKeySlots::storageKey(HotKeySlot::Window), defaults);
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->apply(superShift2);
    // An empty log means the clash was found before any rebind, so the previous shortcut was never
    // released and needs no restoring.
    EXPECT_TRUE(takeCalls().empty()) << "nothing registered";
    EXPECT_TRUE(model->registerFailed());
    EXPECT_EQ(model->taken(), QStringLiteral("Super+Shift+2 is already the capture window shortcut. Pick another."));
    EXPECT_EQ(model->registered(), OnboardingModel::defaultBinding());
    EXPECT_FALSE(defaults.contains("hotkey.captureArea"));
    // A free combination clears the clash.
    model->apply(ctrlAlt3);
    EXPECT_EQ(model->taken(), std::nullopt);
    EXPECT_FALSE(model->registerFailed());
}

TEST_F(OnboardingModelTest, theSinkAnswersFalseOnceTheModelIsGone)
{
    auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    ASSERT_TRUE(sink);
    // The fixture still holds the sink, so it can be called after the model is destroyed and must
    // not reach into it.
    model.reset();
    EXPECT_FALSE(sink());
}

TEST_F(OnboardingModelTest, turnItOnSwitchesTheShortcutAndQuitAndReopenAsksForARelaunch)
{
    defaults.setBoolean("hotkey.captureArea.enabled", false);
    const auto model = makeModel(fullGuide(), Step::FirstCapture);
    model->enter(Step::FirstCapture);
    EXPECT_FALSE(model->shortcutEnabled());
    model->turnShortcutOn();
    EXPECT_TRUE(model->shortcutEnabled());
    model->startDemo();
    // Cleared first so that the true below can come only from quitAndReopen.
    relaunchAfterQuit = false;
    model->quitAndReopen();
    EXPECT_TRUE(relaunchAfterQuit);
    relaunchAfterQuit = false;
    // Entering the last step logs nothing, so the list starts with the switch. The relaunch is a
    // flag set beside the quit call, not a call of its own.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"switch on", "demo", "quit"}));
}
