// The guide's card chrome and its last card offscreen: the heading's icon on the title line whatever the
// subtitle's length, footers of one height with a link or a large button, and the first-capture card for each
// state of access and of the shortcut's switch, with what each of its buttons does.
#include "GuideFixture.h"

#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "FirstCaptureCard.h"
#include "OnboardingView.h"

#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QLabel>

using Step = OnboardingStep;

namespace {

class GuideCardsTest : public GuideFixture {};

}

TEST_F(GuideCardsTest, theHeadingsIconSitsOnTheTitleLine)
{
    const QString line = QStringLiteral("A subtitle line of some length. ");
    struct Case {
        const char *name;
        std::optional<QString> subtitle;
    } cases[] = {
        {"no subtitle", std::nullopt},
        {"one line", QStringLiteral("Short.")},
        {"three lines", line + line + line + line + line + line},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardTitle heading(QStringLiteral("power"), Qt::red, QStringLiteral("Start with your desktop?"), c.subtitle);
        heading.resize(420, heading.heightForWidth(420) > 0 ? heading.heightForWidth(420) : 200);
        heading.show();
        QCoreApplication::processEvents();
        EXPECT_NEAR(heading.iconRect().center().y(), heading.cardTitleLine(), 1);
        EXPECT_EQ(heading.iconRect().size(), QSize(CardTitle::iconWidth, CardTitle::iconHeight));
        EXPECT_EQ(heading.titleLabel()->geometry().left(), CardTitle::iconWidth + CardTitle::spacing);
        EXPECT_EQ(heading.subtitleLabel()->isVisible(), c.subtitle.has_value());
        if (c.subtitle && c.subtitle->size() > 100) {
            EXPECT_GT(heading.subtitleLabel()->height(), 2 * QFontMetrics(heading.subtitleLabel()->font()).height());
        }
    }
}

TEST_F(GuideCardsTest, footersAreOneHeightWithALinkOrALargeButton)
{
    CardFooter withLink(nullptr, new BPButton(QStringLiteral("I'll try it later"),
                                              std::make_unique<BPLinkButtonStyle>(12)));
    CardFooter withButton(new BPButton(QStringLiteral("Back"), std::make_unique<BPLinkButtonStyle>(12)),
                          new BPButton(QStringLiteral("Continue"), std::make_unique<BPPrimaryButtonStyle>(true)));
    EXPECT_EQ(withLink.sizeHint().height(), withButton.sizeHint().height());
    EXPECT_EQ(withLink.height(), CardFooter::buttonHeight() + CardFooter::bottomPadding);
}

TEST_F(GuideCardsTest, theFirstCaptureCardForEachStateOfAccessAndSwitch)
{
    struct Case {
        const char *name;
        bool access;
        bool switchedOn;
        QString subtitle;
        QString defaultButton;
        bool blocked;
    } cases[] = {
        {"access, shortcut on", true, true,
         QStringLiteral("From now on, press Ctrl+Shift+2 anytime, or click Vantle Screenshot in the system tray. "
                        "Either one here takes the first."),
         QStringLiteral("Take your first screenshot"), false},
        {"access, shortcut off", true, false,
         QStringLiteral("That shortcut is switched off, so capturing starts from Vantle Screenshot in the system "
                        "tray. Here's one to start."),
         QStringLiteral("Take your first screenshot"), false},
        {"no access", false, true,
         QStringLiteral("From now on, press Ctrl+Shift+2 anytime, or click Vantle Screenshot in the system tray. "
                        "Either one here takes the first."),
         QStringLiteral("Turn on Screen Recording"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        defaults.setBoolean("hotkey.captureArea.enabled", c.switchedOn);
        const auto model = makeModel(fullGuide(), Step::LaunchAtLogin);
        OnboardingView view(*model);
        model->next();
        auto *card = qobject_cast<FirstCaptureCard *>(view.card());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->heading()->titleLabel()->text(), QStringLiteral("Take your first screenshot"));
        EXPECT_EQ(card->heading()->subtitleLabel()->text(), c.subtitle);
        ASSERT_NE(view.defaultButton(), nullptr);
        EXPECT_EQ(view.defaultButton()->text(), c.defaultButton);
        EXPECT_EQ(card->blocked() != nullptr, c.blocked);
        if (c.blocked) {
            EXPECT_EQ(card->blocked()->noteLabel()->text(),
                      QStringLiteral("Screen Recording isn't on yet, so there's nothing to capture."));
        }
        ASSERT_NE(card->backButton(), nullptr);
        EXPECT_EQ(card->laterButton()->text(), QStringLiteral("I'll try it later"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GuideCardsTest, theFirstCaptureCardsButtonsFinishOrGoBack)
{
    struct Case {
        const char *name;
        bool access;
        std::function<void(FirstCaptureCard &)> press;
        std::vector<std::string> calls;
        Step step;
    } cases[] = {
        {"Take your first screenshot", true, [](FirstCaptureCard &card) { card.defaultButton()->click(); },
         {"finish", "capture"}, Step::FirstCapture},
        {"I'll try it later", true, [](FirstCaptureCard &card) { card.laterButton()->click(); }, {"finish"},
         Step::FirstCapture},
        {"Turn on Screen Recording", false, [](FirstCaptureCard &card) { card.defaultButton()->click(); }, {},
         Step::Permission},
        {"Back", true, [](FirstCaptureCard &card) { card.backButton()->click(); }, {}, Step::LaunchAtLogin},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        const auto model = makeModel(fullGuide(), Step::FirstCapture);
        model->enter(Step::FirstCapture);
        FirstCaptureCard card(*model);
        takeCalls();
        c.press(card);
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_EQ(model->step(), c.step);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
