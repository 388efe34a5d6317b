/*
 * Shows one card at a time for the model's current step, under progress dots that the access-lost
 * guide goes without. The model's stepChanged drives showStep(), which replaces the card and sets
 * cardDefault to reach the new card's default button. Return and Enter go through pressDefault(),
 * so the keyboard follows the same path as a click. The view changes no step itself; it only
 * follows the model.
 */
#include "OnboardingView.h"

#include "CardCrossFade.h"
#include "FirstCaptureCard.h"
#include "LaunchAtLoginCard.h"
#include "PermissionCard.h"
#include "ProgressDots.h"
#include "ShortcutCard.h"
#include "WelcomeCard.h"

#include "BPButton.h"

#include <QShortcut>
#include <QVBoxLayout>

OnboardingView::OnboardingView(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , cardArea(new QVBoxLayout)
    , fade(new CardCrossFade(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!guide.isAccessLost()) {
        dots = new ProgressDots(this);
        layout->addSpacing(16);
        layout->addWidget(dots, 0, Qt::AlignHCenter);
    }
    cardArea->setContentsMargins(32, 0, 32, 0);
    layout->addLayout(cardArea, 1);
    // Return and the keypad's Enter are separate keys in Qt. The window context lets them work
    // whichever control in the window has the focus.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::pressDefault);
    }
    connect(model, &OnboardingModel::stepChanged, this, &OnboardingView::showStep);
    // No signal announces the first step, so its card is built here.
    showStep();
}

void OnboardingView::pressDefault()
{
    QAbstractButton *button = defaultButton();
    // A disabled default button makes the keys do nothing, so they cannot pass a step the card
    // still holds back.
    if (button && button->isEnabled())
        button->click();
}

void OnboardingView::showStep()
{
    if (!model)
        return;
    if (dots)
        dots->setSteps(model->steps(), model->step());
    if (currentCard) {
        // The picture has to be taken while the old card is still laid out. A view not yet visible
        // changes cards without a fade.
        if (isVisible())
            fade->start(currentCard->grab(), currentCard->geometry());
        cardArea->removeWidget(currentCard);
        currentCard->hide();
        // Deleted later rather than now: the step change may come from a click on this very card,
        // whose handler is still running.
        currentCard->deleteLater();
    }
    // The old function holds a plain pointer to the leaving card, so it is dropped before the new
    // one is set.
    cardDefault = nullptr;
    if (model->step() == OnboardingStep::Welcome) {
        auto *welcome = new WelcomeCard(*model);
        cardDefault = [welcome] { return welcome->defaultButton(); };
        currentCard = welcome;
    } else if (model->step() == OnboardingStep::Permission) {
        auto *permission = new PermissionCard(*model);
        cardDefault = [permission] { return permission->defaultButton(); };
        currentCard = permission;
    } else if (model->step() == OnboardingStep::Shortcut) {
        auto *shortcut = new ShortcutCard(*model);
        cardDefault = [shortcut] { return shortcut->defaultButton(); };
        currentCard = shortcut;
    } else if (model->step() == OnboardingStep::LaunchAtLogin) {
        auto *launch = new LaunchAtLoginCard(*model);
        cardDefault = [launch] { return launch->defaultButton(); };
        currentCard = launch;
    } else {
        auto *firstCapture = new FirstCaptureCard(*model);
        cardDefault = [firstCapture] { return firstCapture->defaultButton(); };
        currentCard = firstCapture;
    }
    cardArea->addWidget(currentCard);
    currentCard->show();
    // The new card is the topmost child now: the leaving card's picture goes back over it.
    if (fade->isRunning())
        fade->raise();
    // A card gives the focus to its first control when it shows.
    currentCard->setFocus();
}
