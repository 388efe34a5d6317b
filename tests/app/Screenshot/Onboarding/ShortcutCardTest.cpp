// The shortcut card and its test strip offscreen, the model on the guide's doubles: for each state of the
// choice, the test, the shortcut's switch and the last registration, what the card shows, which button Return
// presses and whether Continue is open; Return across the test; the recorder armed by its row and applying what
// it records; and the failed panel's box in both palettes.
#include "GuideFixture.h"

#include "BPButton.h"
#include "BPKeyCombo.h"
#include "BlueprintEnvironment.h"
#include "CardTitle.h"
#include "ChoiceRow.h"
#include "HotKeyRecorderField.h"
#include "OnboardingView.h"
#include "OptionDetail.h"
#include "PaletteLabel.h"
#include "ShortcutCard.h"
#include "TestStrip.h"

#include "platform/HotKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

using Step = OnboardingStep;
using Panel = TestStrip::Panel;
using Choice = OnboardingModel::ShortcutChoice;

namespace {


class ShortcutCardTest : public GuideFixture {
protected:
    // The guide at its shortcut step, entered as the window enters it.
    std::unique_ptr<OnboardingModel> shortcutGuide()
    {
        auto model = makeModel(fullGuide(), Step::Shortcut);
        model->enter(Step::Shortcut);
        return model;
    }

    ShortcutCard *cardOf(OnboardingView &view)
    {
        auto *card = qobject_cast<ShortcutCard *>(view.card());
        EXPECT_NE(card, nullptr);
        return card;
    }

    // What a recording of the keys does: the field lets go, then applies the combination.
    static void record(OnboardingModel &model, const HotKeyBinding &binding)
    {
        model.setRecorderArmed(false);
        model.apply(binding);
    }
};

QString shownText(const QLabel *label)
{
    return label->isHidden() ? QString() : label->text();
}

// The idle hint as the user sees it: only with the strip and its idle panel up.
QString shownHint(const TestStrip &strip)
{
    return strip.isHidden() || strip.panel(Panel::Idle)->isHidden() ? QString() : shownText(strip.idleHint());
}

}

TEST_F(ShortcutCardTest, showsEachStateOfTheChoiceTheTestAndTheRegistration)
{
    struct Case {
        const char *name;
        std::function<void(OnboardingModel &)> arrange;
        Panel panel;
        QString hint;
        QString defaultButton;
        bool continueOpen;
        QString refusal;
        bool recorderShown;
        bool stripShown;
    } cases[] = {
        {"app default, not tested", [](OnboardingModel &) {}, Panel::Idle, "Press the keys to check it works.",
         "Test it", false, "", false, true},
        {"record your own, armed", [](OnboardingModel &m) { m.choose(Choice::Custom); }, Panel::Idle,
         "Record a combo first.", "", false, "", true, true},
        {"recorded and accepted",
         [](OnboardingModel &m) {
             m.choose(Choice::Custom);
             record(m, ctrlAlt3);
         },
         Panel::Idle, "Press the keys to check it works.", "Test it", false, "", true, true},
        {"listening", [](OnboardingModel &m) { m.startTest(); }, Panel::Listening, "", "", false, "",
         false, true},
        {"pressed before Test it", [this](OnboardingModel &) { EXPECT_TRUE(sink()); }, Panel::Passed, "",
         "Continue", true, "", false, true},
        {"passed",
         [this](OnboardingModel &m) {
             m.startTest();
             EXPECT_TRUE(sink());
         },
         Panel::Passed, "", "Continue", true, "", false, true},
        {"no press for 12 seconds",
         [this](OnboardingModel &m) {
             m.startTest();
             clock.advance(std::chrono::seconds(12));
         },
         Panel::Failed, "", "", false, "", false, true},
        {"switched off",
         [this](OnboardingModel &m) {
             defaults.setBoolean("hotkey.captureArea.enabled", false);
             m.enter(Step::Shortcut);
         },
         Panel::Idle, "", "", false, "", false, true},
        {"refused, the old one kept",
         [this](OnboardingModel &m) {
             rebindAnswers = {false, true};
             m.choose(Choice::Custom);
             record(m, ctrlAlt3);
         },
         Panel::Idle, "Press the keys to check it works.", "", false,
         "Your desktop refused Ctrl+Alt+3, so Ctrl+Shift+2 is still your shortcut. Pick another.", true, true},
        {"refused, none kept",
         [this](OnboardingModel &m) {
             rebindAnswers = {false, false};
             m.choose(Choice::Custom);
             record(m, ctrlAlt3);
         },
         Panel::Idle, "Press the keys to check it works.", "", false,
         "Your desktop refused Ctrl+Alt+3, so this shortcut does nothing now. Pick another.", true, true},
        {"another shortcut's keys",
         [](OnboardingModel &m) {
             m.choose(Choice::Custom);
             record(m, superShift2);
         },
         Panel::Idle, "Press the keys to check it works.", "", false,
         "Super+Shift+2 is already the capture window shortcut. Pick another.", true, true},
        {"skip", [](OnboardingModel &m) { m.choose(Choice::Skip); }, Panel::Idle, "", "Continue", true, "",
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove("hotkey.captureArea");
        defaults.remove("hotkey.captureArea.enabled");
        rebindAnswers.clear();
        const auto model = shortcutGuide();
        OnboardingView view(*model);
        ShortcutCard *card = cardOf(view);
        ASSERT_NE(card, nullptr);
        c.arrange(*model);
        TestStrip *strip = card->testStrip();
        EXPECT_EQ(card->heading()->titleLabel()->text(), QStringLiteral("Pick your capture shortcut"));
        EXPECT_EQ(strip->shownPanel(), c.panel);
        for (const Panel panel : {Panel::Idle, Panel::Listening, Panel::Passed, Panel::Failed})
            EXPECT_EQ(strip->panel(panel)->isHidden(), panel != c.panel);
        EXPECT_EQ(shownHint(*strip), c.hint);
        EXPECT_EQ(view.defaultButton() ? view.defaultButton()->text() : QString(), c.defaultButton);
        EXPECT_EQ(card->continueButton()->isEnabled(), c.continueOpen);
        EXPECT_EQ(shownText(strip->refusalLine()), c.refusal);
        EXPECT_EQ(!card->recorder()->isHidden(), c.recorderShown);
        EXPECT_EQ(!strip->isHidden(), c.stripShown);
        EXPECT_EQ(card->appDefaultRow()->isSelected(), model->choice() == Choice::AppDefault);
        EXPECT_EQ(card->appDefaultKeys()->keys(), (QStringList{"Ctrl", "Shift", "2"}));
        EXPECT_EQ(card->skipDetail()->text(), ShortcutCard::skipText(model->registered().text()));
        EXPECT_EQ(card->backButton()->text(), QStringLiteral("Back"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ShortcutCardTest, theStripsPanelsNameTheKeysAndOfferTheRemedies)
{
    const auto model = shortcutGuide();
    model->choose(Choice::Custom);
    record(*model, ctrlAlt3);
    TestStrip strip(*model);
    const QStringList keys{"Ctrl", "Alt", "3"};
    EXPECT_EQ(strip.listeningKeys()->keys(), keys);
    EXPECT_EQ(strip.passedKeys()->keys(), keys);

    strip.testButton()->click();
    ASSERT_EQ(strip.shownPanel(), Panel::Listening);
    strip.didNothingButton()->click();
    ASSERT_EQ(strip.shownPanel(), Panel::Failed);
    EXPECT_EQ(strip.failureMessage()->text(), QStringLiteral("No press of Ctrl+Alt+3"));
    EXPECT_FALSE(strip.keyboardSettingsButton()->isHidden());
    strip.keyboardSettingsButton()->click();
    EXPECT_EQ(opener.keyboardOpenCount(), 1);
    EXPECT_FALSE(sink()) << "a press after the failure does not pass it";
    EXPECT_EQ(strip.shownPanel(), Panel::Failed);
    strip.tryAgainButton()->click();
    EXPECT_EQ(strip.shownPanel(), Panel::Listening);
    EXPECT_TRUE(sink());
    EXPECT_EQ(strip.shownPanel(), Panel::Passed);
    EXPECT_FALSE(sink()) << "a press after the pass is not the test's";

    remedy = HotKeyConflict::Remedy::None;
    model->startTest();
    model->failTest();
    EXPECT_TRUE(strip.keyboardSettingsButton()->isHidden());
    model->choose(Choice::AppDefault);
    EXPECT_EQ(strip.shownPanel(), Panel::Idle) << "a new choice resets the test";
    EXPECT_EQ(strip.listeningKeys()->keys(), (QStringList{"Ctrl", "Shift", "2"}));
}

TEST_F(ShortcutCardTest, turnItOnSwitchesTheShortcutBackOn)
{
    defaults.setBoolean("hotkey.captureArea.enabled", false);
    const auto model = shortcutGuide();
    TestStrip strip(*model);
    EXPECT_FALSE(strip.switchedOffNote()->isHidden());
    EXPECT_FALSE(strip.testButton()->isEnabled());
    takeCalls();
    strip.turnOnButton()->click();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"switch on"}));
    EXPECT_TRUE(strip.switchedOffNote()->isHidden());
    EXPECT_TRUE(strip.testButton()->isEnabled());
    EXPECT_EQ(strip.defaultButton(), strip.testButton());
}

TEST_F(ShortcutCardTest, returnTestsFirstAndContinuesOnceThePressArrived)
{
    const auto model = shortcutGuide();
    OnboardingView view(*model);
    view.resize(560, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->test().kind, ShortcutTestState::Kind::Listening) << "Return pressed Test it";
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::Shortcut) << "nothing to press while listening";
    EXPECT_TRUE(sink());
    QTest::keyClick(&view, Qt::Key_Enter);
    EXPECT_EQ(model->step(), Step::LaunchAtLogin);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    model->back();
    EXPECT_EQ(model->test().kind, ShortcutTestState::Kind::Passed) << "coming back keeps the pass";
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::LaunchAtLogin) << "Return continues without a second test";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    model->back();
    ShortcutCard *card = cardOf(view);
    ASSERT_NE(card, nullptr);
    card->skipRow()->click();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::LaunchAtLogin) << "Skip opens Continue at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ShortcutCardTest, theCustomRowArmsTheRecorderWhichAppliesWhatItRecords)
{
    const auto model = shortcutGuide();
    OnboardingView view(*model);
    view.resize(560, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ShortcutCard *card = cardOf(view);
    ASSERT_NE(card, nullptr);
    takeCalls();
    card->customRow()->click();
    ASSERT_FALSE(card->recorder()->isHidden());
    EXPECT_TRUE(card->recorder()->isRecording()) << "already waiting for a combination";
    EXPECT_TRUE(model->recorderArmed());
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"suspend"}));

    // Ctrl+Alt+3 as the window system delivers it: X keycode 12 is the key 3.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, 12, 0, 0);
    card->recorder()->handleKey(press);
    EXPECT_FALSE(model->recorderArmed());
    EXPECT_EQ(model->binding(), ctrlAlt3);
    EXPECT_EQ(model->registered(), ctrlAlt3);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"resume", "rebind Ctrl+Alt+3"}));
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureArea", defaults), ctrlAlt3);
    EXPECT_EQ(card->skipDetail()->text(), ShortcutCard::skipText(QStringLiteral("Ctrl+Alt+3")));
    EXPECT_EQ(card->testStrip()->idleHint()->text(), QStringLiteral("Press the keys to check it works."));

    // Armed, the recorder takes Return before the window's default button could.
    card->customRow()->click();
    ASSERT_TRUE(card->recorder()->isRecording());
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::Shortcut);
    EXPECT_TRUE(card->recorder()->rejection().has_value()) << "Return reached the recorder, which refused it";
    card->appDefaultRow()->click();
    EXPECT_TRUE(card->recorder()->isHidden());
    EXPECT_FALSE(card->recorder()->isRecording()) << "another row ends the recording";
    EXPECT_EQ(model->registered(), OnboardingModel::defaultBinding());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ShortcutCardTest, theFailedPanelsBoxInBothPalettes)
{
    struct Case {
        const BlueprintPalette *bp;
        double share;
        double borderOpacity;
    } cases[] = {
        {&BlueprintPalette::light(), 0.09, 0.45},
        {&BlueprintPalette::dark(), 0.16, 0.34},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bp->isDark ? "dark" : "light");
        const auto model = shortcutGuide();
        model->startTest();
        model->failTest();
        QWidget frame;
        BlueprintEnvironment::setPalette(&frame, *c.bp);
        frame.setAutoFillBackground(true);
        QPalette background = frame.palette();
        background.setColor(QPalette::Window, c.bp->panel.toQColor());
        frame.setPalette(background);
        auto *strip = new TestStrip(*model, &frame);
        frame.resize(460, 200);
        strip->resize(460, 200);
        frame.show();
        QCoreApplication::processEvents();
        QWidget *box = strip->failedPanel();
        ASSERT_FALSE(box->isHidden());
        const QImage image = box->grab().toImage();
        const auto channel = [&](double from, double to) { return int(std::lround((from + (to - from) * c.share) * 255)); };
        // Inside, away from the text: the fill.
        const QColor fill = image.pixelColor(image.width() - 6, image.height() / 2);
        EXPECT_NEAR(fill.red(), channel(c.bp->panel.r, c.bp->warn.r), 2);
        EXPECT_NEAR(fill.green(), channel(c.bp->panel.g, c.bp->warn.g), 2);
        EXPECT_NEAR(fill.blue(), channel(c.bp->panel.b, c.bp->warn.b), 2);
        EXPECT_EQ(fill.alpha(), 255);
        // On the middle of the right edge: the border over the fill.
        const QColor border = image.pixelColor(image.width() - 1, image.height() / 2);
        const auto over = [&](double warn, double from) {
            return int(std::lround((warn * c.borderOpacity + (from + (warn - from) * c.share) * (1 - c.borderOpacity)) * 255));
        };
        EXPECT_NEAR(border.red(), over(c.bp->warn.r, c.bp->panel.r), 4);
        EXPECT_NEAR(border.green(), over(c.bp->warn.g, c.bp->panel.g), 4);
        EXPECT_NEAR(border.blue(), over(c.bp->warn.b, c.bp->panel.b), 4);
        EXPECT_NEAR(TestStrip::failedBorder(*c.bp).alphaF(), c.borderOpacity, 0.01);
    }
}
