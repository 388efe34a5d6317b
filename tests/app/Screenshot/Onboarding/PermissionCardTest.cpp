// The permission card offscreen for each state of the permission double: access on (as on X11), first time,
// the steps with and without the waiting line, and the access-lost wording; what each main button and footer
// link does; and the relaunch line, whose link runs the relaunch once and never reaches the desktop's URL
// handling.
#include "GuideFixture.h"

#include "BPButton.h"
#include "CardTitle.h"
#include "OnboardingView.h"
#include "PermissionCard.h"
#include "RelaunchLine.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

using Step = OnboardingStep;
using State = PermissionCard::State;

namespace {

class PermissionCardTest : public GuideFixture {};

// Fails the test when the desktop is asked to open one of the guide's links.
class UrlTrap : public QObject {
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void open(const QUrl &) { ++opened; }
};

}

TEST_F(PermissionCardTest, showsTheStateOfThePermission)
{
    struct Case {
        const char *name;
        bool access;
        bool asked;
        bool accessLost;
        State state;
        QString title;
        QString button;
        QString link;
    } cases[] = {
        {"access on", true, false, false, State::AccessOn, QStringLiteral("Screen capture works here"),
         QStringLiteral("Continue"), QString()},
        {"access back on", true, true, true, State::AccessOn, QStringLiteral("Screen capture works again"),
         QStringLiteral("Done"), QString()},
        {"first time", false, false, false, State::FirstTime, QStringLiteral("Allow screen capture"),
         QStringLiteral("Continue"), QString()},
        {"asked before", false, true, false, State::Steps, QStringLiteral("Turn on Screen Recording"),
         QStringLiteral("Open Settings"), QStringLiteral("Skip \u2014 try the annotations editor first")},
        {"switched off", false, false, true, State::Steps, QStringLiteral("Screen Recording was turned off"),
         QStringLiteral("Open Settings"), QStringLiteral("Not now")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        defaults.setBoolean("permission.screenRecording.asked", c.asked);
        const auto model = c.accessLost ? makeModel({Step::Permission}, std::nullopt, true, true)
                                        : makeModel(fullGuide(), Step::Permission);
        PermissionCard card(*model);
        EXPECT_EQ(card.shownState(), c.state);
        EXPECT_EQ(card.heading()->titleLabel()->text(), c.title);
        EXPECT_EQ(card.defaultButton()->text(), c.button);
        EXPECT_EQ(card.footerLink() ? card.footerLink()->text() : QString(), c.link);
        if (c.state == State::Steps) {
            EXPECT_TRUE(card.waitingLine()->isHidden()) << "nothing asked for in this guide yet";
        }
    }
}

TEST_F(PermissionCardTest, continueAsksThenTheCardWaitsAndTurnsOnWhenAccessArrives)
{
    permission.setAccess(false);
    const auto model = makeModel(fullGuide(), Step::Shortcut);
    OnboardingView view(*model);
    model->back();
    auto *card = qobject_cast<PermissionCard *>(view.card());
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->shownState(), State::FirstTime);
    card->defaultButton()->click();
    EXPECT_EQ(permission.requestCount(), 1);
    EXPECT_EQ(card->shownState(), State::Steps);
    ASSERT_NE(card->waitingLine(), nullptr);
    EXPECT_FALSE(card->waitingLine()->isHidden());
    permission.setAccess(true);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(card->shownState(), State::AccessOn);
    EXPECT_EQ(view.defaultButton()->text(), QStringLiteral("Continue"));
    view.defaultButton()->click();
    EXPECT_EQ(model->step(), Step::Shortcut);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PermissionCardTest, theFooterLinksTryTheEditorOrCloseTheAccessLostGuide)
{
    permission.setAccess(false);
    defaults.setBoolean("permission.screenRecording.asked", true);
    const auto full = makeModel(fullGuide(), Step::Permission);
    PermissionCard fullCard(*full);
    fullCard.footerLink()->click();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"demo"}));
    EXPECT_FALSE(full->isFinished()) << "the guide stays open";

    const auto lost = makeModel({Step::Permission}, std::nullopt, true, true);
    PermissionCard lostCard(*lost);
    lostCard.footerLink()->click();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"finish"}));
    EXPECT_FALSE(defaults.contains("onboarding.completed"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PermissionCardTest, theRelaunchLinkRunsTheActionOnceAndOpensNothing)
{
    UrlTrap trap;
    QDesktopServices::setUrlHandler(QStringLiteral("vantle-onboarding"), &trap, "open");
    for (const bool returning : {false, true}) {
        int runs = 0;
        RelaunchLine line(returning, [&] { ++runs; });
        EXPECT_EQ(RelaunchLine::plainText(returning),
                  returning ? QStringLiteral("You need to Quit & Reopen for the permission to take effect.")
                            : QStringLiteral("You need to Quit & Reopen for the permission to take effect. Setup "
                                             "carries on from here."));
        EXPECT_FALSE(line.openExternalLinks());
        line.activate();
        EXPECT_EQ(runs, 1);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("vantle-onboarding"));
    EXPECT_EQ(trap.opened, 0);
}

#include "PermissionCardTest.moc"
