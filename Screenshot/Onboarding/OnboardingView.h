// The guide's content: the progress dots (not in the access-lost guide) and the current step's card, which is
// rebuilt when the step changes, the old one cross-fading into the new while the view is on screen. Return and
// Enter press the card's default button wherever the focus is, nothing while it is disabled.
#pragma once

#include "OnboardingModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CardCrossFade;
class ProgressDots;
class QAbstractButton;
class QVBoxLayout;

class OnboardingView : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingView(OnboardingModel &model, QWidget *parent = nullptr);

    // None in the access-lost guide.
    ProgressDots *progressDots() const { return dots; }
    QWidget *card() const { return currentCard; }
    QAbstractButton *defaultButton() const { return cardDefault ? cardDefault() : nullptr; }
    CardCrossFade *crossFade() const { return fade; }

private:
    void showStep();
    void pressDefault();

    // The window may outlive its guide by a turn of the event loop.
    QPointer<OnboardingModel> model;
    ProgressDots *dots = nullptr;
    QVBoxLayout *cardArea;
    QWidget *currentCard = nullptr;
    CardCrossFade *fade;
    // The card's default button now: a card may change it while it shows.
    std::function<QAbstractButton *()> cardDefault;
};
