#include "OnboardingView.h"

#include "FirstCaptureCard.h"
#include "LaunchAtLoginCard.h"
#include "PermissionCard.h"
#include "ProgressDots.h"
#include "WelcomeCard.h"

#include "BPButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QString stepTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::Welcome:
        return QStringLiteral("Welcome");
    case OnboardingStep::Permission:
        return QStringLiteral("Screen Recording");
    case OnboardingStep::Shortcut:
        return QStringLiteral("Shortcut");
    case OnboardingStep::LaunchAtLogin:
        return QStringLiteral("Start with your desktop?");
    case OnboardingStep::FirstCapture:
        return QStringLiteral("Take your first screenshot");
    }
    return {};
}

// A card not drawn yet: the step's name, "Back" from the second step on, and "Continue".
QWidget *plainCard(OnboardingModel &guide, QAbstractButton **defaultButton)
{
    auto *card = new QWidget;
    auto *title = new QLabel(stepTitle(guide.step()), card);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    auto *back = new QPushButton(QStringLiteral("Back"), card);
    auto *next = new QPushButton(QStringLiteral("Continue"), card);
    back->setVisible(guide.stepIndex() > 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch();
    buttons->addWidget(next);
    auto *layout = new QVBoxLayout(card);
    layout->addStretch();
    layout->addWidget(title);
    layout->addStretch();
    layout->addLayout(buttons);
    QPointer<OnboardingModel> model(&guide);
    QObject::connect(back, &QPushButton::clicked, card, [model] {
        if (model)
            model->back();
    });
    QObject::connect(next, &QPushButton::clicked, card, [model] {
        if (model)
            model->next();
    });
    *defaultButton = next;
    return card;
}

}

OnboardingView::OnboardingView(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , cardArea(new QVBoxLayout)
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
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::pressDefault);
    }
    connect(model, &OnboardingModel::stepChanged, this, &OnboardingView::showStep);
    showStep();
}

void OnboardingView::pressDefault()
{
    QAbstractButton *button = defaultButton();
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
        cardArea->removeWidget(currentCard);
        currentCard->hide();
        currentCard->deleteLater();
    }
    cardDefault = nullptr;
    if (model->step() == OnboardingStep::Welcome) {
        auto *welcome = new WelcomeCard(*model);
        cardDefault = [welcome] { return welcome->defaultButton(); };
        currentCard = welcome;
    } else if (model->step() == OnboardingStep::Permission) {
        auto *permission = new PermissionCard(*model);
        cardDefault = [permission] { return permission->defaultButton(); };
        currentCard = permission;
    } else if (model->step() == OnboardingStep::LaunchAtLogin) {
        auto *launch = new LaunchAtLoginCard(*model);
        cardDefault = [launch] { return launch->defaultButton(); };
        currentCard = launch;
    } else if (model->step() == OnboardingStep::FirstCapture) {
        auto *firstCapture = new FirstCaptureCard(*model);
        cardDefault = [firstCapture] { return firstCapture->defaultButton(); };
        currentCard = firstCapture;
    } else {
        QAbstractButton *next = nullptr;
        currentCard = plainCard(*model, &next);
        cardDefault = [next] { return next; };
    }
    cardArea->addWidget(currentCard);
    currentCard->show();
    // A card gives the focus to its first control when it shows.
    currentCard->setFocus();
}
