// The guide on the keyboard and in motion, offscreen: each card gives the focus to its first control and Tab
// runs top to bottom with the footer last; Space presses the focused row or link, and a link reached by Tab
// draws its focus ring; the focus follows the shortcut test to Continue; a change of card cross-fades and the
// dots ease to the new step.
#include "GuideFixture.h"

#include "BPButton.h"
#include "CardCrossFade.h"
#include "ChoiceRow.h"
#include "OnboardingView.h"
#include "ProgressDots.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

using Step = OnboardingStep;

namespace {

class GuideKeyboardTest : public GuideFixture {
protected:
    void showView(OnboardingView &view)
    {
        view.resize(560, 520);
        view.show();
        view.activateWindow();
        // Qt reports a focus widget only while one of its windows is active, so the key clicks
        // have no target before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    }
};

QString nameOf(const QWidget *widget)
{
    // A null widget fails both casts and ends up as (none) in the last line.
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    // A sentence with a link goes by the link it has selected.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->selectedText();
    return widget ? widget->accessibleName() : QStringLiteral("(none)");
}

// The focused control's name, then the names Tab reaches, until it comes back round.
QStringList tabWalk()
{
    QStringList names{nameOf(QApplication::focusWidget())};
    // The walk stops when Tab returns to where it began, so it leaves the focus on that first
    // control. The limit of 12 ends it if Tab never comes back. With Yes, No and Back, the third
    // Tab closes the round and three names remain.
    const QWidget *first = QApplication::focusWidget();
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            break;
        names << nameOf(QApplication::focusWidget());
    }
    return names;
}

}

TEST_F(GuideKeyboardTest, eachCardFocusesItsFirstControlAndTabEndsInTheFooter)
{
    // answered gives the launch question a reply before the view is built, so the same card is
    // walked once with Continue disabled and once with it enabled.
    struct Case {
        Step step;
        bool answered;
        QStringList order;
    } cases[] = {
        {Step::Welcome, false, {"Get started"}},
        {Step::Permission, false, {"Continue"}},
        {Step::Shortcut, false, {"App default", "Record your own", "Skip", "Test it", "Back"}},
        // A disabled Continue is passed over until there is an answer.
        {Step::LaunchAtLogin, false, {"Yes", "No", "Back"}},
        {Step::LaunchAtLogin, true, {"Yes", "No", "Back", "Continue"}},
        {Step::FirstCapture, false, {"Take your first screenshot", "Back", "I'll try it later"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(OnboardingSteps::rawName(c.step).toStdString());
        const auto model = makeModel(fullGuide(), c.step);
        model->enter(c.step);
        if (c.answered)
            model->setLaunchAtLogin(true);
        OnboardingView view(*model);
        showView(view);
        EXPECT_EQ(tabWalk(), c.order);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GuideKeyboardTest, spacePressesTheFocusedRowAndATabbedLinkShowsItsRing)
{
    const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
    OnboardingView view(*model);
    showView(view);
    // The card opens with the focus on Yes, so one Tab reaches No.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("No"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The reply has to be a stored no; an unanswered question would be an empty optional, which
    // does not equal false.
    EXPECT_EQ(model->launchAtLogin(), std::optional<bool>(false));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *back = qobject_cast<BPButton *>(QApplication::focusWidget());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Back"));
    // The ring shows because the focus came here by keyboard; the test that starts with the mouse
    // expects the opposite.
    EXPECT_TRUE(back->showsFocusRing());
    QTest::keyClick(back, Qt::Key_Space);
    EXPECT_EQ(model->step(), Step::Shortcut);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GuideKeyboardTest, theFocusFollowsTheShortcutTestToContinueAndAPassOutlivesBackAndForth)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    OnboardingView view(*model);
    showView(view);
    // Tab to "Test it" and press it: the strip listens, and the focus stays in it with its ring.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Test it"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(model->test(), ShortcutTestState::listening());
    // Starting the test changes the strip's controls, and the focus passes to one that belongs to
    // the listening state instead of leaving the strip.
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("It did nothing"));

    // sink is what the model handed over through setTestSink, and calling it plays the shortcut's
    // press. It is checked first because calling an empty std::function throws.
    ASSERT_TRUE(sink && sink()) << "the shortcut's press passes the test";
    auto *focused = qobject_cast<BPButton *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), QStringLiteral("Continue")) << "the focus is where Return goes, not on Back";
    EXPECT_TRUE(focused->showsFocusRing());
    EXPECT_EQ(view.defaultButton(), focused);

    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_EQ(model->step(), Step::LaunchAtLogin);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model->back();
    ASSERT_EQ(model->step(), Step::Shortcut);
    EXPECT_EQ(model->test(), ShortcutTestState::passed());
    EXPECT_EQ(nameOf(view.defaultButton()), QStringLiteral("Continue")) << "the pass is remembered";
    // Sent to whatever has the focus, not to Continue by name: Return must work from the card just
    // as it reopens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::LaunchAtLogin);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GuideKeyboardTest, aTestStartedWithTheMouseDoesNotLeaveTheFocusOnBack)
{
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    model->enter(Step::Shortcut);
    OnboardingView view(*model);
    showView(view);
    BPButton *test = nullptr;
    for (BPButton *button : view.findChildren<BPButton *>()) {
        if (button->text() == QStringLiteral("Test it"))
            test = button;
    }
    ASSERT_NE(test, nullptr);
    // A real click rather than a call to the model, since the way the focus arrived decides
    // whether the ring shows.
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_EQ(model->test(), ShortcutTestState::listening());
    ASSERT_TRUE(sink && sink());
    const auto *focused = qobject_cast<const BPButton *>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(), QStringLiteral("Continue"));
    EXPECT_FALSE(focused->showsFocusRing()) << "no ring where the mouse led";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GuideKeyboardTest, aChangeOfCardCrossFadesAndTheDotsEaseOut)
{
    const auto model = makeModel(fullGuide(), Step::Welcome);
    OnboardingView view(*model);
    showView(view);
    EXPECT_FALSE(view.crossFade()->isRunning());
    // Measured while the first dot is still the current, wide one; this is the upper bound for its
    // width during the change.
    const double welcomeWidth = view.progressDots()->dots().front().rect.width();
    model->next();

    // No events are processed between next() and these checks, so the animations are caught near
    // their start: the leaving card is still more than half opaque.
    CardCrossFade *fade = view.crossFade();
    ASSERT_TRUE(fade->isRunning()) << "the welcome card fades out over the permission card";
    EXPECT_GT(fade->leavingOpacity(), 0.5);
    // The fading card lies on top, so it must let clicks through to the new one below.
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(nameOf(view.defaultButton()), QStringLiteral("Continue")) << "the new card answers at once";
    ProgressDots *dots = view.progressDots();
    ASSERT_TRUE(dots->isChanging());
    // The dot shrinks from welcomeWidth to dotWidth: here it may still have the first width, but
    // must not have reached the second.
    EXPECT_GT(dots->dots().front().rect.width(), double(ProgressDots::dotWidth)) << "still on its way";
    EXPECT_LE(dots->dots().front().rect.width(), welcomeWidth);

    // Runs the event loop until both animations have ended, for at most five seconds, and returns
    // as soon as they have.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fade->isRunning() && !dots->isChanging(); }, 5000));
    EXPECT_TRUE(fade->isHidden());
    EXPECT_EQ(dots->dots().front().rect.width(), double(ProgressDots::dotWidth));
    EXPECT_EQ(dots->dots()[1].rect.width(), double(ProgressDots::currentWidth));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With access missing the card lists numbered steps; the relaunch sentence is one stop, on its link.
TEST_F(GuideKeyboardTest, thePermissionStepsRunFromOpenSettingsToTheFooterWithTheLinkAsOneStop)
{
    // Set before the model is made, so that the card opens in this state: access is missing, it
    // was asked for earlier, and another copy is installed.
    permission.setAccess(false);
    defaults.setBoolean("permission.screenRecording.asked", true);
    copies = {QStringLiteral("/opt/other/vantle-screenshot")};
    const auto model = makeModel(fullGuide(), Step::Permission);
    model->enter(Step::Permission);
    OnboardingView view(*model);
    showView(view);
    const QString skip = QStringLiteral("Skip \u2014 try the annotations editor first");
    EXPECT_EQ(tabWalk(), QStringList({"Open Settings", "Quit & Reopen", "Show in File Manager", skip}));

    // tabWalk() ended on the control it started from, and the walk back depends on that.
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Open Settings"));
    // Four stops make four steps back: the first wraps round to the skip control in the footer,
    // the second reaches Show in File Manager, the third the link in the sentence, and the fourth
    // returns to the start.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Show in File Manager"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Quit & Reopen")) << "Shift+Tab lands on the link";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Open Settings"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
