/*
 * Builds all four panels once and then only switches which is visible. Model signals drive
 * everything: showTest picks the panel and moves the focus, showKeys rebuilds the drawn key
 * combinations, and showRefusal fills the line below. Buttons just call the model, and the strip
 * changes when the model signals back. The panels array is indexed by the Panel enum, so the two
 * must keep the same order and size.
 */
#include "TestStrip.h"

#include "BPButton.h"
#include "BPFont.h"
#include "BPKeyCombo.h"
#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "BPQuietButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "OnboardingModel.h"
#include "PaletteLabel.h"
#include "ShortcutEditor.h"
#include "Spinner.h"
#include "TintedSymbol.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// This and the next two are handed to labels and symbols as functions, not finished colours, so
// that the colour can be worked out from a palette later.
QColor primaryText(const BlueprintPalette &bp)
{
    return bp.txt.toQColor();
}

QColor accent(const BlueprintPalette &bp)
{
    return bp.acc.toQColor();
}

QColor warning(const BlueprintPalette &bp)
{
    return bp.warn.toQColor();
}

// With an owner the layout is installed on that widget at once. Without one it has no parent until
// the caller adds it to another layout, which then owns it.
QHBoxLayout *stripRow(int spacing, QWidget *owner = nullptr)
{
    auto *layout = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The failed panel's box: a fill between the panel and the warning colour, a thin warning-coloured border.
class FailureBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(box, TestStrip::failedFill(bp));
        // Stroked inside the box: the path is inset by half the line.
        painter.setPen(QPen(TestStrip::failedBorder(bp), 1));
        painter.setBrush(Qt::NoBrush);
        // The fill's radius of 8 less the half-pixel inset gives 7.5, so the border's corners run
        // parallel to the fill's.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
};

}

// Moves each channel the given share of the way from panel to warning and stays opaque. In the
// light palette a channel going from 1.0 towards 0.8 becomes 1.0 - 0.2 * 0.09 = 0.982; in the dark
// one, 0.1 towards 0.9 becomes 0.1 + 0.8 * 0.16 = 0.228.
QColor TestStrip::failedFill(const BlueprintPalette &bp)
{
    const double share = bp.isDark ? darkFillShare : lightFillShare;
    const auto mix = [share](double from, double to) { return from + (to - from) * share; };
    return QColor::fromRgbF(float(mix(bp.panel.r, bp.warn.r)), float(mix(bp.panel.g, bp.warn.g)),
                            float(mix(bp.panel.b, bp.warn.b)), 1.0f);
}

QColor TestStrip::failedBorder(const BlueprintPalette &bp)
{
    return bp.warn.withOpacity(bp.isDark ? darkBorderOpacity : lightBorderOpacity);
}

QString TestStrip::refusalText(const OnboardingModel &model)
{
    return ShortcutEditor::refusalText(model.binding(), model.registered(), model.registeredLive());
}

// The panels and the refusal label must exist before the three show calls at the end, which write
// into them. None of the panels is hidden when built; the closing showTest leaves just one
// visible.
TestStrip::TestStrip(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
{
    panels[int(Panel::Idle)] = idlePanel();
    panels[int(Panel::Listening)] = listeningPanel();
    panels[int(Panel::Passed)] = passedPanel();
    panels[int(Panel::Failed)] = failurePanel();
    refusal = new PaletteLabel(QString(), BPFont::system(12.5), warning, true, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QWidget *panel : panels)
        column->addWidget(panel);
    column->addWidget(refusal);
    // The braced list deduces a single pointer type, so a signal with a different signature can't
    // join it and needs its own connect. These are the changes that can alter the panel, the Test
    // button's state or the hint.
    for (const auto changed : {&OnboardingModel::testChanged, &OnboardingModel::shortcutEnabledChanged,
                               &OnboardingModel::recorderArmedChanged, &OnboardingModel::registerFailedChanged,
                               &OnboardingModel::choiceChanged})
        connect(&guide, changed, this, &TestStrip::showTest);
    connect(&guide, &OnboardingModel::bindingChanged, this, &TestStrip::showKeys);
    for (const auto changed : {&OnboardingModel::registerFailedChanged, &OnboardingModel::registeredChanged,
                               &OnboardingModel::registeredLiveChanged, &OnboardingModel::takenChanged,
                               &OnboardingModel::bindingChanged})
        connect(&guide, changed, this, &TestStrip::showRefusal);
    showKeys();
    showRefusal();
    showTest();
}

// The switched-off note and the hint share the space beside the button; showIdle shows one or the
// other.
QWidget *TestStrip::idlePanel()
{
    auto *panel = new QWidget(this);
    test = new BPButton(QStringLiteral("Test it"), std::make_unique<BPPrimaryButtonStyle>(true), panel);
    switchedOff = new QWidget(panel);
    turnOn = BPLinkButtonStyle::button(QStringLiteral("Turn it on"), switchedOff);
    QHBoxLayout *offRow = stripRow(8, switchedOff);
    offRow->addWidget(new PaletteLabel(QStringLiteral("This shortcut is switched off in Settings."),
                                       BPFont::system(12), PaletteLabel::secondaryText, false, switchedOff));
    offRow->addWidget(turnOn);
    hint = new PaletteLabel(QString(), BPFont::system(12), PaletteLabel::secondaryText, true, panel);
    QHBoxLayout *layout = stripRow(12, panel);
    layout->addWidget(test, 0, Qt::AlignVCenter);
    layout->addWidget(switchedOff, 0, Qt::AlignVCenter);
    layout->addWidget(hint, 1, Qt::AlignVCenter);
    layout->addStretch();
    connect(test, &QAbstractButton::clicked, this, [this] {
        // Checked again at the click, because the enabled state dates from the last showIdle.
        if (model && model->canTest())
            model->startTest();
    });
    connect(turnOn, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->turnShortcutOn();
    });
    return panel;
}

QWidget *TestStrip::listeningPanel()
{
    auto *panel = new QWidget(this);
    // Kept as a member because showKeys later inserts the key combination at index 1, between
    // "Press" and "now…". Adding a widget ahead of that point would shift it.
    listeningRow = stripRow(7);
    listeningRow->addWidget(new PaletteLabel(QStringLiteral("Press"), BPFont::system(13), primaryText, false, panel));
    listeningRow->addWidget(new PaletteLabel(QStringLiteral("now\u2026"), BPFont::system(13), primaryText, false, panel));
    didNothing = BPLinkButtonStyle::button(QStringLiteral("It did nothing"), panel);
    QHBoxLayout *layout = stripRow(10, panel);
    layout->addWidget(new Spinner(panel), 0, Qt::AlignVCenter);
    layout->addLayout(listeningRow);
    layout->addWidget(didNothing, 0, Qt::AlignVCenter);
    layout->addStretch();
    connect(didNothing, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->failTest();
    });
    return panel;
}

QWidget *TestStrip::passedPanel()
{
    auto *panel = new QWidget(this);
    // Here too index 1 is reserved for the key combination, between the tick and "works."
    passedRow = stripRow(8);
    passedRow->addWidget(new TintedSymbol(QStringLiteral("checkmark.circle.fill"), QSize(16, 16), accent, panel));
    passedRow->addWidget(new PaletteLabel(QStringLiteral("works."), BPFont::system(13, QFont::Medium), primaryText,
                                          false, panel));
    passedRow->addStretch();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(passedRow);
    layout->addWidget(new PaletteLabel(QStringLiteral("If something else also happened when you pressed it, turn that "
                                                      "shortcut off in the other app's settings."),
                                       BPFont::system(12), PaletteLabel::secondaryText, true, panel));
    return panel;
}

// The message starts empty, and showTest fills it and decides whether the settings button appears
// each time the test fails.
QWidget *TestStrip::failurePanel()
{
    auto *panel = new FailureBox(this);
    failure = new PaletteLabel(QString(), BPFont::system(12.5), primaryText, true, panel);
    keyboardSettings = new BPButton(QStringLiteral("Open Keyboard Settings"),
                                    std::make_unique<BPQuietButtonStyle>(false), panel);
    tryAgain = BPLinkButtonStyle::button(QStringLiteral("Try again"), panel);
    QHBoxLayout *message = stripRow(7);
    message->addWidget(new TintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), QSize(14, 14), warning, panel),
                       0, Qt::AlignTop);
    message->addWidget(failure, 1);
    QHBoxLayout *actions = stripRow(10);
    actions->addWidget(keyboardSettings, 0, Qt::AlignVCenter);
    actions->addWidget(tryAgain, 0, Qt::AlignVCenter);
    actions->addStretch();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addLayout(message);
    layout->addLayout(actions);
    connect(keyboardSettings, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->openKeyboardSettings();
    });
    connect(tryAgain, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->startTest();
    });
    return panel;
}

// Goes by the recorded panel and the enabled state, not by visibility on screen. Null in the three
// other panels, and in the idle one while the test can't run.
BPButton *TestStrip::defaultButton() const
{
    return shown == Panel::Idle && test->isEnabled() ? test : nullptr;
}

// Lists controls from every panel that has one, whichever is showing, so the card can set the Tab
// order once.
QList<QWidget *> TestStrip::focusChain() const
{
    return {test, turnOn, didNothing, keyboardSettings, tryAgain};
}

void TestStrip::showTest()
{
    if (!model)
        return;
    const ShortcutTestState state = model->test();
    switch (state.kind) {
    case ShortcutTestState::Kind::Idle:
        shown = Panel::Idle;
        break;
    case ShortcutTestState::Kind::Listening:
        shown = Panel::Listening;
        break;
    case ShortcutTestState::Kind::Passed:
        shown = Panel::Passed;
        break;
    case ShortcutTestState::Kind::Failed:
        shown = Panel::Failed;
        failure->setText(state.explanation.message);
        keyboardSettings->setVisible(state.explanation.remedy == HotKeyConflict::Remedy::OpenKeyboardSettings);
        break;
    }
    // Runs whichever panel is shown, and before the focus moves: focusTarget relies on the Test
    // button's enabled state being current.
    showIdle();
    // The new panel shows and takes the focus before the old one hides, so that hiding does not pass the focus
    // down the tab chain to whatever comes next (the footer's Back).
    QWidget *focused = QApplication::focusWidget();
    // False when nothing in the application has the focus or when it lies outside the strip; a
    // change of test state then never pulls the focus in.
    const bool hadFocus = focused && isAncestorOf(focused);
    panels[int(shown)]->setVisible(true);
    // Focus already inside the new panel stays put. When Listening gives way to Failed, it moves
    // from "It did nothing" to "Try again".
    if (hadFocus && !panels[int(shown)]->isAncestorOf(focused)) {
        const auto *button = qobject_cast<const BPButton *>(focused);
        // Passing the Tab reason on keeps a visible ring visible; a focus without a ring moves
        // without gaining one.
        const Qt::FocusReason reason =
            button && button->showsFocusRing() ? Qt::TabFocusReason : Qt::OtherFocusReason;
        // No target exists for the passed panel, nor for the idle one when the shortcut is on but
        // can't be tested; the card then places the focus.
        if (QWidget *control = focusTarget(shown))
            control->setFocus(reason);
        else
            emit focusHandedOn(reason);
    }
    for (int index = 0; index < 4; ++index) {
        if (index != int(shown))
            panels[index]->setVisible(false);
    }
}

// Returns only a control able to take the focus, or null. In the idle panel "Turn it on" stands in
// for a disabled Test button, but only while the shortcut is off, as its note is hidden otherwise.
QWidget *TestStrip::focusTarget(Panel which) const
{
    switch (which) {
    case Panel::Idle:
        if (test->isEnabled())
            return test;
        return model && !model->shortcutEnabled() ? turnOn : nullptr;
    case Panel::Listening:
        return didNothing;
    case Panel::Failed:
        return tryAgain;
    case Panel::Passed:
        break;
    }
    return nullptr;
}

// Uses the model without a null check, so callers must check it first, as showTest does.
void TestStrip::showIdle()
{
    const bool switchedOn = model->shortcutEnabled();
    test->setEnabled(model->canTest());
    switchedOff->setVisible(!switchedOn);
    hint->setVisible(switchedOn);
    hint->setText(model->recorderArmed() ? QStringLiteral("Record a combo first.")
                                         : QStringLiteral("Press the keys to check it works."));
}

// Makes new key drawings for both rows on each binding change and deletes the old ones, so a
// pointer taken from listeningKeys() or passedKeys() must not be kept across a change.
void TestStrip::showKeys()
{
    if (!model)
        return;
    const QStringList keys = model->binding().keycaps();
    const auto replace = [keys](QHBoxLayout *layout, BPKeyCombo *&combo, int at) {
        // Created without a parent; the row it enters already belongs to a panel's layout, which
        // gives it that panel as parent.
        auto *fresh = new BPKeyCombo(keys, true);
        if (combo) {
            // replaceWidget hands back the old layout item, now the caller's to delete. The old
            // widget is not deleted with it and would stay on the panel, so it goes separately.
            delete layout->replaceWidget(combo, fresh);
            delete combo;
        } else {
            layout->insertWidget(at, fresh, 0, Qt::AlignVCenter);
        }
        combo = fresh;
    };
    replace(listeningRow, listeningCombo, 1);
    replace(passedRow, passedCombo, 1);
}

void TestStrip::showRefusal()
{
    if (!model)
        return;
    const std::optional<QString> taken = model->taken();
    // The clash text takes precedence over the refusal. The text is set even when the line is
    // about to be hidden; visibility follows registerFailed alone.
    refusal->setText(taken ? *taken : refusalText(*model));
    refusal->setVisible(model->registerFailed());
}
