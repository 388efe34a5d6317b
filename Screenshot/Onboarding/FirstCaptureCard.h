// The guide's last card: how captures start from now on, and either the button that takes the first screenshot
// at once or, without screen access, a note with the way back to the permission step. "I'll try it later"
// finishes without a capture.
#pragma once

#include "BPButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CardTitle;
class OnboardingModel;
class QHBoxLayout;
class QLabel;

class FirstCaptureCard : public QWidget {
    Q_OBJECT

public:
    // "Take your first screenshot": finishes the guide with a capture.
    class TakeButton : public BPButton {
    public:
        explicit TakeButton(OnboardingModel &model, QWidget *parent = nullptr);
    };

    // Why nothing can be captured yet, and the button that fixes it.
    class Blocked : public QWidget {
    public:
        Blocked(const QString &note, const QString &button, std::function<void()> action, QWidget *parent = nullptr);
        QLabel *noteLabel() const { return noteText; }
        BPButton *button() const { return fix; }

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        QLabel *noteText;
        BPButton *fix;
    };

    static QString subtitle(bool shortcutEnabled, const QString &shortcut);

    explicit FirstCaptureCard(OnboardingModel &model, QWidget *parent = nullptr);

    CardTitle *heading() const { return title; }
    // The Take button, or the blocked note's button.
    BPButton *defaultButton() const { return mainButton; }
    BPButton *backButton() const { return back; }
    BPButton *laterButton() const { return later; }
    Blocked *blocked() const { return blockedArea; }

protected:
    // The card's place in a window moves its controls in the focus chain: their order is set again there.
    void showEvent(QShowEvent *event) override;

private:
    // Entering the step refreshes access and the shortcut's switch after the card is made: both follow.
    void showAction();
    void showSubtitle();
    void orderFocus();

    QPointer<OnboardingModel> model;
    CardTitle *title;
    QHBoxLayout *actionRow;
    QWidget *action = nullptr;
    BPButton *mainButton = nullptr;
    Blocked *blockedArea = nullptr;
    BPButton *back = nullptr;
    BPButton *later;
};
