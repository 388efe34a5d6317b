// The design kit's widgets under the offscreen platform: the palette in effect and how it follows the desktop,
// the window chrome, captions, key caps and combinations, rules, the three button styles, panels and the pulse.
#include "BPButton.h"
#include "BPEyebrow.h"
#include "BPKeyCombo.h"
#include "BPKeyLabel.h"
#include "BPKeycap.h"
#include "BPLinkButtonStyle.h"
#include "BPPanel.h"
#include "BPPrimaryButtonStyle.h"
#include "BPPulse.h"
#include "BPQuietButtonStyle.h"
#include "BPRule.h"
#include "BPSwitch.h"
#include "BlueprintEnvironment.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"

#include "TestApplication.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class DesignKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        desktop = QApplication::palette();
    }
    void TearDown() override { QApplication::setPalette(desktop); }

    static void setDesktopWindowColour(QColor colour)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, colour);
        QApplication::setPalette(palette);
        // Only the palette change is delivered: with a shown window the whole event loop would make Qt create
        // its shared pointing device, which outlives the test application and crashes it at exit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    }

    static QImage render(QWidget &widget)
    {
        widget.resize(widget.sizeHint());
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    QPalette desktop;
};

std::unique_ptr<BPButton> makeButton(std::function<std::unique_ptr<BPButtonStyle>()> style)
{
    return std::make_unique<BPButton>("Capture", style());
}

}

TEST_F(DesignKitTest, withoutAPaletteSetTheKitDrawsDark)
{
    QWidget container;
    BPKeycap cap("Ctrl", false, &container);
    EXPECT_TRUE(BlueprintEnvironment::palette(&cap).isDark);
}

TEST_F(DesignKitTest, theNearestPaletteAboveAWidgetApplies)
{
    QWidget outer;
    QWidget inner(&outer);
    BPKeycap cap("Ctrl", false, &inner);
    BlueprintEnvironment::setPalette(&outer, BlueprintPalette::light());
    EXPECT_FALSE(BlueprintEnvironment::palette(&cap).isDark);
    BlueprintEnvironment::setPalette(&inner, BlueprintPalette::dark());
    EXPECT_TRUE(BlueprintEnvironment::palette(&cap).isDark);
}

TEST_F(DesignKitTest, aThemedContainerFollowsTheDesktopAppearance)
{
    setDesktopWindowColour(Qt::white);
    QWidget container;
    BPKeycap cap("Ctrl", false, &container);
    BlueprintThemed::apply(&container);
    EXPECT_FALSE(BlueprintEnvironment::palette(&cap).isDark);

    setDesktopWindowColour(QColor(0x2A, 0x2A, 0x2A));
    EXPECT_TRUE(BlueprintEnvironment::palette(&cap).isDark);
}

TEST_F(DesignKitTest, theWindowChromePaintsTheWindowAndFollowsTheAppearance)
{
    setDesktopWindowColour(QColor(0xF0, 0xF0, 0xF0));
    QWidget window;
    BlueprintWindowChrome::install(&window);
    window.show();
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xE7, 0xED, 0xF5));
    EXPECT_TRUE(window.autoFillBackground());

    setDesktopWindowColour(QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0x0F, 0x1E, 0x33));
}

TEST_F(DesignKitTest, theEyebrowShowsItsTextInCapitalsInTheAccentUnlessTinted)
{
    QWidget container;
    BlueprintEnvironment::setPalette(&container, BlueprintPalette::light());
    BPEyebrow plain("recent captures", 11, std::nullopt, &container);
    BPEyebrow tinted("warning", 11, BlueprintPalette::light().warn, &container);

    EXPECT_EQ(plain.displayText(), "RECENT CAPTURES");
    EXPECT_EQ(plain.textColor(), BlueprintPalette::light().acc.toQColor());
    EXPECT_EQ(tinted.textColor(), BlueprintPalette::light().warn.toQColor());
}

TEST_F(DesignKitTest, theKeyLabelUsesTheSecondaryTextUnlessInked)
{
    QWidget container;
    BPKeyLabel plain("Ctrl", std::nullopt, &container);
    BPKeyLabel inked("Ctrl", BlueprintPalette::dark().acc, &container);

    EXPECT_EQ(plain.textColor(), BlueprintPalette::dark().txt2.withOpacity(0.9));
    EXPECT_EQ(inked.textColor(), BlueprintPalette::dark().acc.toQColor());
}

TEST_F(DesignKitTest, aKeyCapIsAtLeastItsMinimumAndGrowsWithItsKey)
{
    const BPKeycap digit("2");
    const BPKeycap word("Super");
    EXPECT_GE(digit.sizeHint().width(), 12);
    EXPECT_GE(digit.sizeHint().height(), 11);
    EXPECT_GT(word.sizeHint().width(), digit.sizeHint().width());
}

TEST_F(DesignKitTest, aKeyCombinationShowsEveryKeyEvenTwiceAndIsNamedByItsKeys)
{
    const BPKeyCombo combo({"Shift", "Shift", "2"}, true);
    const QList<QRectF> caps = combo.capRects();

    ASSERT_EQ(caps.size(), 3);
    EXPECT_EQ(caps[0].size(), caps[1].size());
    EXPECT_DOUBLE_EQ(caps[1].left() - caps[0].right(), BPKeyCombo::spacing);
    for (const QRectF &cap : caps) {
        EXPECT_GE(cap.width(), 26);
        EXPECT_GE(cap.height(), 26);
    }
    EXPECT_EQ(combo.accessibleName(), "Shift Shift 2");
}

TEST_F(DesignKitTest, aKeyCombinationGivenHalfItsWidthDrawsEveryCapAtHalfSize)
{
    BPKeyCombo combo({"Ctrl", "Alt", "Shift", "2"}, true);
    const QSize natural = combo.sizeHint();
    combo.resize(natural.width() / 2, natural.height());
    QImage image(combo.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    combo.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    QRect painted;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                painted |= QRect(x, y, 1, 1);
        }
    }
    // Half as tall and centred, and the last cap ends at the widget's right edge, not beyond it.
    EXPECT_NEAR(painted.height(), natural.height() / 2.0, 2);
    EXPECT_NEAR(painted.center().y(), natural.height() / 2.0, 2);
    EXPECT_GE(painted.right(), combo.width() - 2);
    EXPECT_LE(painted.left(), 1);
}

TEST_F(DesignKitTest, anOffSwitchStandsOutOnAWhitePane)
{
    setDesktopWindowColour(Qt::white);
    BPSwitch off;
    off.resize(off.sizeHint());
    QImage image(off.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    off.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // Off, the knob sits at the left end of the track; the right end shows the track itself.
    const QPoint middle = off.rect().center();
    const QColor track = image.pixelColor(middle.x() + BPSwitch::trackWidth / 2 - 5, middle.y());
    const QColor knob = image.pixelColor(middle.x() - BPSwitch::trackWidth / 2 + BPSwitch::trackHeight / 2, middle.y());
    const auto distance = [](const QColor &a, const QColor &b) {
        return (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())) / 3;
    };
    EXPECT_GE(distance(track, Qt::white), 50) << "the track fades into the pane";
    EXPECT_GE(distance(knob, track), 35) << "the knob fades into the track";
}

TEST_F(DesignKitTest, rulesAreOnePixelThin)
{
    struct {
        const char *name;
        bool vertical;
        std::optional<int> length;
        QSize size;
    } cases[] = {
        {"vertical, default length", true, std::nullopt, QSize(1, 16)},
        {"vertical, given length", true, 28, QSize(1, 28)},
        {"horizontal ignores the length", false, 28, QSize(1, 1)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const BPRule rule(row.vertical, row.length);
        EXPECT_EQ(rule.sizeHint(), row.size);
        EXPECT_EQ(rule.minimumHeight(), row.size.height());
    }
    const BPRule horizontal(false, 28);
    EXPECT_EQ(horizontal.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST_F(DesignKitTest, buttonStylesPadTheirLabels)
{
    struct {
        const char *name;
        std::shared_ptr<BPButtonStyle> style;
        QMarginsF padding;
    } cases[] = {
        {"primary, large", std::make_shared<BPPrimaryButtonStyle>(true), QMarginsF(18, 8, 18, 8)},
        {"primary", std::make_shared<BPPrimaryButtonStyle>(false), QMarginsF(11, 4, 11, 4)},
        {"primary with a height", std::make_shared<BPPrimaryButtonStyle>(true, 30), QMarginsF(18, 0, 18, 0)},
        {"quiet, large", std::make_shared<BPQuietButtonStyle>(true), QMarginsF(16, 8, 16, 8)},
        {"quiet", std::make_shared<BPQuietButtonStyle>(false), QMarginsF(10, 4, 10, 4)},
        {"link", std::make_shared<BPLinkButtonStyle>(13), QMarginsF()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.style->padding(), row.padding);
    }
}

TEST_F(DesignKitTest, aPrimaryButtonWithAHeightIsExactlyThatHigh)
{
    const BPButton button("Save", std::make_unique<BPPrimaryButtonStyle>(false, 30));
    EXPECT_EQ(button.sizeHint().height(), 30);
}

TEST_F(DesignKitTest, disabledButtonsDrawAtFortyPercent)
{
    // A pixel painted by one layer only: the background beside the label, or for the link the label itself.
    struct {
        const char *name;
        std::function<std::unique_ptr<BPButtonStyle>()> style;
        bool sampleBackground;
    } cases[] = {
        {"primary", [] { return std::make_unique<BPPrimaryButtonStyle>(false); }, true},
        {"quiet", [] { return std::make_unique<BPQuietButtonStyle>(false); }, true},
        {"link", [] { return std::make_unique<BPLinkButtonStyle>(13); }, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto enabled = makeButton(row.style);
        const auto disabled = makeButton(row.style);
        disabled->setEnabled(false);
        const QImage on = render(*enabled);
        const QImage off = render(*disabled);
        QPoint sample(4, on.height() / 2);
        if (!row.sampleBackground) {
            for (int y = 0; y < on.height(); ++y) {
                for (int x = 0; x < on.width(); ++x) {
                    if (qAlpha(on.pixel(x, y)) > qAlpha(on.pixel(sample)))
                        sample = QPoint(x, y);
                }
            }
        }
        ASSERT_GT(qAlpha(on.pixel(sample)), 0);
        EXPECT_NEAR(qAlpha(off.pixel(sample)), 0.4 * qAlpha(on.pixel(sample)), 2);
    }
}

TEST_F(DesignKitTest, aPressedPrimaryButtonDimsItsFill)
{
    BPButton button("Save", std::make_unique<BPPrimaryButtonStyle>(false));
    const QImage normal = render(button);
    button.setDown(true);
    const QImage pressed = render(button);
    const QPoint inside(3, button.height() / 2);
    EXPECT_EQ(qAlpha(normal.pixel(inside)), 255);
    EXPECT_NEAR(qAlpha(pressed.pixel(inside)), 0.78 * 255, 1);
}

TEST_F(DesignKitTest, onlyAnElevatedPanelCastsAShadow)
{
    for (const bool elevated : {true, false}) {
        SCOPED_TRACE(elevated);
        BPPanel panel(8, elevated);
        panel.setFixedSize(160, 100);
        QImage image(panel.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        panel.render(&image);
        const QRectF shape = panel.panelRect();
        // Just below the panel's shape, in the middle.
        const QPoint below(static_cast<int>(shape.center().x()), static_cast<int>(shape.bottom()) + 3);
        if (elevated)
            EXPECT_GT(qAlpha(image.pixel(below)), 0);
        else
            EXPECT_EQ(shape, QRectF(panel.rect()));
    }
}

TEST_F(DesignKitTest, twoPulsesInQuickSuccessionBothEndAtRest)
{
    QWidget widget;
    widget.resize(40, 20);
    BPPulse *pulse = BPPulse::attach(&widget);
    double largest = 1;
    pulse->setTrigger(1);
    QTest::qWait(30);
    pulse->setTrigger(2);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        largest = std::max(largest, pulse->scale());
        QTest::qWait(5);
        if (largest > 1.03 && qFuzzyCompare(pulse->scale(), 1.0))
            break;
    }
    EXPECT_GT(largest, 1.03);
    EXPECT_DOUBLE_EQ(pulse->scale(), 1.0);
}

TEST_F(DesignKitTest, theSameTriggerDoesNotPulse)
{
    QWidget widget;
    BPPulse *pulse = BPPulse::attach(&widget, 7);
    pulse->setTrigger(7);
    QTest::qWait(60);
    EXPECT_DOUBLE_EQ(pulse->scale(), 1.0);
}
