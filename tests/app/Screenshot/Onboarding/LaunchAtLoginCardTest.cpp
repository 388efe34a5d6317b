// The launch-at-login card offscreen: no answer selects nothing and leaves Continue off; a recorded answer is
// preselected; a click anywhere on a row, its gap included, answers; Return presses Continue only once there is an
// answer, and continuing applies it once.
#include "GuideFixture.h"

#include "BPButton.h"
#include "CardTitle.h"
#include "ChoiceRow.h"
#include "LaunchAtLoginCard.h"
#include "OnboardingView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

using Step = OnboardingStep;

namespace {

class LaunchAtLoginCardTest : public GuideFixture {};

}

TEST_F(LaunchAtLoginCardTest, showsTheAnswerAndEnablesContinueOnlyWithOne)
{
    struct Case {
        const char *name;
        std::optional<bool> answer;
        bool yes;
        bool no;
    } cases[] = {
        {"first run: no answer", std::nullopt, false, false},
        {"recorded: on", true, true, false},
        {"recorded: off", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
        model->setLaunchAtLogin(c.answer);
        LaunchAtLoginCard card(*model);
        EXPECT_EQ(card.heading()->titleLabel()->text(), QStringLiteral("Start with your desktop?"));
        EXPECT_EQ(card.yesRow()->isSelected(), c.yes);
        EXPECT_EQ(card.noRow()->isSelected(), c.no);
        EXPECT_EQ(card.continueButton()->isEnabled(), c.answer.has_value());
        EXPECT_EQ(card.defaultButton() != nullptr, c.answer.has_value());
        ASSERT_NE(card.backButton(), nullptr);
    }
}

TEST_F(LaunchAtLoginCardTest, aClickInTheRowsGapAnswersAndReturnThenContinues)
{
    const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
    OnboardingView view(*model);
    view.resize(560, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *card = qobject_cast<LaunchAtLoginCard *>(view.card());
    ASSERT_NE(card, nullptr);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::LaunchAtLogin) << "Return does nothing without an answer";
    // Between the indicator and the text.
    const QPoint gap(ChoiceRow::indicatorSize + ChoiceRow::spacing / 2, card->yesRow()->height() / 2);
    QTest::mouseClick(card->yesRow(), Qt::LeftButton, {}, gap);
    EXPECT_EQ(model->launchAtLogin(), true);
    EXPECT_TRUE(card->yesRow()->isSelected());
    takeCalls();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::FirstCapture);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"launch at login"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
