// Under the shortcut card's choices: proves that the chosen capture shortcut reaches the program. One of four
// panels by the model's test (idle with "Test it", listening, passed, failed with the reason and its remedy),
// and under it the desktop's refusal of a recorded combination, or the clash with another shortcut. The
// listening, its time-out and the hand-over of the press are the model's; the strip only follows. When the panel
// that had the keyboard focus goes, the focus moves to the new panel's control, or is handed on to the card.
#pragma once

#include "BlueprintPalette.h"

#include <QPointer>
#include <QWidget>

class BPButton;
class BPKeyCombo;
class OnboardingModel;
class PaletteLabel;
class QHBoxLayout;

class TestStrip : public QWidget {
    Q_OBJECT

public:
    enum class Panel { Idle, Listening, Passed, Failed };

    // How far the failed panel's fill goes from the panel colour towards the warning colour, and its border's
    // opacity, in the light and the dark palette.
    static constexpr double lightFillShare = 0.09;
    static constexpr double darkFillShare = 0.16;
    static constexpr double lightBorderOpacity = 0.45;
    static constexpr double darkBorderOpacity = 0.34;

    explicit TestStrip(OnboardingModel &model, QWidget *parent = nullptr);

    static QColor failedFill(const BlueprintPalette &bp);
    static QColor failedBorder(const BlueprintPalette &bp);
    // The refusal of the last recorded combination, naming the one still in force when it is.
    static QString refusalText(const OnboardingModel &model);

    Panel shownPanel() const { return shown; }
    // "Test it" while the test can run from the idle panel; none otherwise.
    BPButton *defaultButton() const;
    // The controls in the order Tab visits them.
    QList<QWidget *> focusChain() const;

    BPButton *testButton() const { return test; }
    PaletteLabel *idleHint() const { return hint; }
    QWidget *switchedOffNote() const { return switchedOff; }
    BPButton *turnOnButton() const { return turnOn; }
    BPKeyCombo *listeningKeys() const { return listeningCombo; }
    BPButton *didNothingButton() const { return didNothing; }
    BPKeyCombo *passedKeys() const { return passedCombo; }
    PaletteLabel *failureMessage() const { return failure; }
    BPButton *keyboardSettingsButton() const { return keyboardSettings; }
    BPButton *tryAgainButton() const { return tryAgain; }
    QWidget *failedPanel() const { return panels[int(Panel::Failed)]; }
    QWidget *panel(Panel which) const { return panels[int(which)]; }
    // The refusal or clash line; hidden while there is none.
    PaletteLabel *refusalLine() const { return refusal; }

signals:
    // The panel that had the keyboard focus went, and the one shown now has no control to take it. The reason
    // keeps the focus ring on when the focus came by the keyboard.
    void focusHandedOn(Qt::FocusReason reason);

private:
    QWidget *idlePanel();
    QWidget *listeningPanel();
    QWidget *passedPanel();
    QWidget *failurePanel();
    void showTest();
    // The control of a panel that takes the focus when the panel comes while the strip has it.
    QWidget *focusTarget(Panel which) const;
    void showIdle();
    void showKeys();
    void showRefusal();

    QPointer<OnboardingModel> model;
    Panel shown = Panel::Idle;
    QWidget *panels[4] = {};
    BPButton *test = nullptr;
    PaletteLabel *hint = nullptr;
    QWidget *switchedOff = nullptr;
    BPButton *turnOn = nullptr;
    QHBoxLayout *listeningRow = nullptr;
    BPKeyCombo *listeningCombo = nullptr;
    BPButton *didNothing = nullptr;
    QHBoxLayout *passedRow = nullptr;
    BPKeyCombo *passedCombo = nullptr;
    PaletteLabel *failure = nullptr;
    BPButton *keyboardSettings = nullptr;
    BPButton *tryAgain = nullptr;
    PaletteLabel *refusal = nullptr;
};
