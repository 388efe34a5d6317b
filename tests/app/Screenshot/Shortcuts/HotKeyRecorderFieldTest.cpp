// The recorder under Qt's offscreen platform: what it makes of each key press while armed, and that an armed
// recorder keeps its window's shortcuts, default button and Escape-to-close from seeing the keys.
#include "HotKeyRecorderField.h"
#include "KeyCaptureMonitor.h"

#include "platform/HotKeys.h"

#include "TestApplication.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace CarbonModifier = vantle::platform::CarbonModifier;

namespace {

// One key press as the recorder sees it. The scan code matters as much as the Qt key, because the
// recorded key code is derived from it.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode;
};

// Builds a dialog in which a leaked key leaves a trace: a focused line edit that would take typed
// text, a default button that counts clicks, a shortcut that counts its runs, and the dialog
// itself, which Escape would close. The recorder does not have the focus, so while armed it must
// catch keys meant for another widget of its window.
class HotKeyRecorderFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // The dialog is created here and not as a plain member because a widget may not be
        // constructed before the application exists.
        dialogHolder = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(&dialog());
        // The dialog is the parent of these widgets and deletes them, so the raw pointers in the
        // fixture must not be deleted.
        field = new HotKeyRecorderField(&dialog());
        text = new QLineEdit(&dialog());
        auto *button = new QPushButton("OK", &dialog());
        button->setDefault(true);
        layout->addWidget(field);
        layout->addWidget(text);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++defaultClicks; });
        // Alt+Q: a line edit takes most Ctrl keys as its own editing keys.
        auto *shortcut = new QShortcut(QKeySequence("Alt+Q"), &dialog());
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcutRuns; });
        field->setBinding({19, CarbonModifier::command | CarbonModifier::shift});
        dialog().show();
        dialog().activateWindow();
        text->setFocus();
        // Until the window is active, focusWidget() may be null and press() would have no
        // receiver. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    }

    // Delivered as the window system delivers it, to the focus widget of the window.
    void press(const Key &key)
    {
        // The event is built by hand because QTest::keyClick carries no native scan code, and
        // without one no key can become a binding.
        QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, key.scanCode, 0, 0);
        // sendEvent returns after the event has been handled, so a test can check the recorder
        // straight after the press.
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    QDialog &dialog() { return *dialogHolder; }

    std::unique_ptr<QDialog> dialogHolder;
    HotKeyRecorderField *field = nullptr;
    QLineEdit *text = nullptr;
    int defaultClicks = 0;
    int shortcutRuns = 0;
};

}

// A refusal records its reason and leaves the recorder armed, so the user can try again at once. A
// usable combination then ends the recording, clears the reason and emits recorded once.
TEST_F(HotKeyRecorderFieldTest, refusesPlainAndUnusableKeysAndStaysArmed)
{
    field->setRecording(true);
    press({Qt::Key_A, Qt::ShiftModifier, 38});
    EXPECT_TRUE(field->isRecording());
    EXPECT_EQ(field->rejection(), HotKeyRecorderField::plainKeyText());
    EXPECT_EQ(HotKeyRecorderField::plainKeyText(),
              "Add Ctrl, Alt or Super to the combo \u2014 a plain key would fire while you type.");
    // Ctrl would be enough of a modifier here; it is the arrow key itself that cannot be used,
    // hence a different message from the plain key's.
    press({Qt::Key_Right, Qt::ControlModifier, 114});
    EXPECT_EQ(field->rejection(), "That key can't be a shortcut \u2014 use a letter, a digit or an F-key.");
    EXPECT_TRUE(field->isRecording());
    // The next good combination is taken and clears the refusal.
    QSignalSpy recorded(field, &HotKeyRecorderField::recorded);
    press({Qt::Key_A, Qt::MetaModifier | Qt::ShiftModifier, 38});
    EXPECT_FALSE(field->isRecording());
    EXPECT_EQ(field->rejection(), std::nullopt);
    ASSERT_EQ(recorded.count(), 1);
    // Qt's Meta is the Super key, which the binding stores as the control bit.
    const HotKeyBinding expected{0, CarbonModifier::control | CarbonModifier::shift};
    // The first front() is the first emission, the second its first argument, held in a QVariant.
    EXPECT_EQ(recorded.front().front().value<HotKeyBinding>(), expected);
    EXPECT_EQ(field->binding(), expected);
    EXPECT_TRUE(text->text().isEmpty());
}

// Escape is kept for cancelling, so even Ctrl+Escape is not recorded. The binding stays as it was
// and cancelled is emitted once per round.
TEST_F(HotKeyRecorderFieldTest, escapeWithAnyModifiersCancels)
{
    const HotKeyBinding before = field->binding();
    QSignalSpy cancelled(field, &HotKeyRecorderField::cancelled);
    for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        // Cancelling disarms the recorder, so it has to be armed again for the next round.
        field->setRecording(true);
        press({Qt::Key_Escape, modifiers, 9});
        EXPECT_FALSE(field->isRecording());
        EXPECT_EQ(field->binding(), before);
    }
    EXPECT_EQ(cancelled.count(), 2);
    // The dialog did not take Escape as its own.
    EXPECT_TRUE(dialog().isVisible());
}

// F6 types no character, so it needs no modifier; scan code 72 becomes key code 97.
TEST_F(HotKeyRecorderFieldTest, aBareFunctionKeyIsAccepted)
{
    field->setRecording(true);
    press({Qt::Key_F6, Qt::NoModifier, 72});
    EXPECT_EQ(field->binding(), (HotKeyBinding{97, 0}));
}

// Pressing a combination begins with its modifiers. If those presses counted as plain keys, a
// refusal would flash up before the real key arrived.
TEST_F(HotKeyRecorderFieldTest, modifierPressesAloneAreIgnored)
{
    field->setRecording(true);
    press({Qt::Key_Control, Qt::ControlModifier, 37});
    press({Qt::Key_Super_L, Qt::MetaModifier, 133});
    EXPECT_TRUE(field->isRecording());
    EXPECT_EQ(field->rejection(), std::nullopt);
}

TEST_F(HotKeyRecorderFieldTest, theRejectionGoesToTheOwnerWhenAsked)
{
    std::vector<std::optional<QString>> told;
    // With this callback set, the owner hears of a refusal as text and of its end as nullopt, so
    // it can show the message in its own place.
    field->setOnRejected([&](std::optional<QString> text) { told.push_back(text); });
    field->setRecording(true);
    press({Qt::Key_A, Qt::NoModifier, 38});
    press({Qt::Key_Escape, Qt::NoModifier, 9});
    // Exactly two reports: the refused A and the clearing by Escape. Arming with nothing to clear
    // reports nothing. The ASSERT guards the indexing below.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], HotKeyRecorderField::plainKeyText());
    EXPECT_EQ(told[1], std::nullopt);
}

TEST_F(HotKeyRecorderFieldTest, theWindowSeesNoKeysWhileArmed)
{
    field->setRecording(true);
    // Unlike press(), keyClick tries the window's shortcuts before it delivers the key. Left
    // through, these four would run the shortcut, click the default button, close the dialog and
    // type a letter.
    QTest::keyClick(text, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Escape);
    QTest::keyClick(text, Qt::Key_X);
    EXPECT_EQ(shortcutRuns, 0);
    EXPECT_EQ(defaultClicks, 0);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_TRUE(text->text().isEmpty());

    // Disarmed, the same keys reach the window again.
    field->setRecording(false);
    QTest::keyClick(text, Qt::Key_X);
    QTest::keyClick(text, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(text->text(), "x");
    EXPECT_EQ(shortcutRuns, 1);
}

// The capture is limited to the recorder's own window. A line edit in a separate window gets its
// letter, and that letter neither ends the recording nor counts as an attempt.
TEST_F(HotKeyRecorderFieldTest, otherWindowsKeepTheirKeys)
{
    QLineEdit other;
    other.show();
    field->setRecording(true);
    QTest::keyClick(&other, Qt::Key_X);
    EXPECT_EQ(other.text(), "x");
    EXPECT_TRUE(field->isRecording());
}

TEST_F(HotKeyRecorderFieldTest, aClickTogglesAndTheSizeHasItsMinimum)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(field->isRecording());
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(field->isRecording());
    EXPECT_GE(field->width(), HotKeyRecorderField::minimumWidth);
    EXPECT_GE(field->height(), HotKeyRecorderField::minimumHeight);
    EXPECT_EQ(field->minimumSizeHint(), QSize(146, 26));
}

TEST_F(HotKeyRecorderFieldTest, theCancelHintShowsOnlyWhereItClearsThePrompt)
{
    field->setRecording(true);
    // Finds a child label by its exact text, hidden ones included. A missing label throws, which
    // fails the test with a clear message and avoids a null pointer in the checks below.
    const auto label = [&](const QString &text) {
        for (QLabel *each : field->findChildren<QLabel *>()) {
            if (each->text() == text)
                return each;
        }
        throw std::runtime_error("no label " + text.toStdString());
    };
    const QLabel *prompt = label(QStringLiteral("Press the keys\u2026"));
    const QLabel *hint = label(QStringLiteral("Esc cancels"));
    for (const int width : {HotKeyRecorderField::minimumWidth, 320}) {
        SCOPED_TRACE(width);
        // No event loop runs before the checks, so the field must have placed its labels by the
        // time the resize returns.
        field->setFixedWidth(width);
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_TRUE(field->rect().contains(prompt->geometry()));
        // The hint may be hidden or may stand clear of the prompt; overlapping it is the one
        // outcome ruled out.
        EXPECT_FALSE(hint->isVisible() && hint->geometry().intersects(prompt->geometry()));
    }
    // Relies on 320 being the last width of the loop.
    EXPECT_TRUE(hint->isVisible()) << "a wide field has room for the hint";
    field->setRecording(false);
    EXPECT_FALSE(hint->isVisible());
}
