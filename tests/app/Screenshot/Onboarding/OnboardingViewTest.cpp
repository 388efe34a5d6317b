// The guide's frame offscreen: the progress dots for each current step (and none in the access-lost guide),
// the welcome card's texts and its "Get started" as the default that Return presses, and the tray hint's icon
// drawn in the accent colour in both palettes.
#include "GuideFixture.h"

#include "BPButton.h"
#include "BlueprintEnvironment.h"
#include "MenuBarHint.h"
#include "OnboardingView.h"
#include "ProgressDots.h"
#include "WelcomeCard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

using Step = OnboardingStep;

namespace {

class OnboardingViewTest : public GuideFixture {};

QString dotPattern(const ProgressDots &dots, const BlueprintPalette &bp)
{
    QStringList words;
    for (const ProgressDots::Dot &dot : dots.dots()) {
        QString word = dot.colour == bp.acc.toQColor() ? QStringLiteral("accent") : QStringLiteral("dim");
        if (dot.rect.width() == ProgressDots::currentWidth)
            word.prepend(QStringLiteral("wide "));
        words << word;
    }
    return words.join(QStringLiteral(", "));
}

}

TEST_F(OnboardingViewTest, theDotsShowTheStepsDoneTheCurrentOneAndThoseToCome)
{
    struct Case {
        Step step;
        const char *pattern;
    } cases[] = {
        {Step::Welcome, "wide accent, dim, dim, dim, dim"},
        {Step::Shortcut, "accent, accent, wide accent, dim, dim"},
        {Step::FirstCapture, "accent, accent, accent, accent, wide accent"},
    };
    for (const auto *bp : {&BlueprintPalette::dark(), &BlueprintPalette::light()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.pattern);
            const auto model = makeModel(fullGuide(), c.step);
            OnboardingView view(*model);
            BlueprintEnvironment::setPalette(&view, *bp);
            view.resize(560, 520);
            ASSERT_NE(view.progressDots(), nullptr);
            EXPECT_EQ(dotPattern(*view.progressDots(), *bp), QString::fromLatin1(c.pattern));
            const QColor dim = view.progressDots()->dots().back().colour;
            if (c.step != Step::FirstCapture) {
                EXPECT_EQ(dim.rgb(), bp->txt2.toQColor().rgb());
                EXPECT_NEAR(dim.alphaF(), 0.35, 0.01);
            }
        }
    }
}

TEST_F(OnboardingViewTest, theAccessLostGuideHasNoDots)
{
    const auto model = makeModel({Step::Permission}, std::nullopt, true, true);
    OnboardingView view(*model);
    EXPECT_EQ(view.progressDots(), nullptr);
}

TEST_F(OnboardingViewTest, returnOnTheWelcomeCardGetsStarted)
{
    const auto model = makeModel(fullGuide(), Step::Welcome);
    OnboardingView view(*model);
    view.resize(560, 520);
    view.show();
    auto *welcome = qobject_cast<WelcomeCard *>(view.card());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->titleLabel()->text(), QStringLiteral("Welcome to Vantle Screenshot"));
    EXPECT_EQ(welcome->subtitleLabel()->text(), QStringLiteral("Fast captures, beautiful annotations."));
    EXPECT_EQ(welcome->defaultButton()->text(), QStringLiteral("Get started"));
    EXPECT_EQ(view.defaultButton(), welcome->defaultButton());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.activateWindow();
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model->step(), Step::Permission);
    EXPECT_EQ(storedStep(), QStringLiteral("permission"));
    EXPECT_EQ(qobject_cast<WelcomeCard *>(view.card()), nullptr);
    QTest::keyClick(&view, Qt::Key_Enter);
    EXPECT_EQ(model->step(), Step::Shortcut);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OnboardingViewTest, theTrayHintTintsTheIconInTheAccentColour)
{
    for (const auto *bp : {&BlueprintPalette::dark(), &BlueprintPalette::light()}) {
        const QImage icon = MenuBarHint::tintedIcon(bp->acc.toQColor());
        ASSERT_FALSE(icon.isNull());
        int opaque = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++opaque;
                    EXPECT_EQ(pixel.rgb(), bp->acc.toQColor().rgb());
                }
            }
        }
        EXPECT_GT(opaque, 0);
    }
    EXPECT_EQ(MenuBarHint::text(), QStringLiteral("Vantle Screenshot lives in your system tray. You can always take a "
                                                  "screenshot from its menu."));
}
