#include "OnboardingView.h"

#include "OnboardingModel.h"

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

}

OnboardingView::OnboardingView(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , title(new QLabel(this))
    , backAction(new QPushButton(QStringLiteral("Back"), this))
    , continueAction(new QPushButton(QStringLiteral("Continue"), this))
{
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    continueAction->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backAction);
    buttons->addStretch();
    buttons->addWidget(continueAction);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(backAction, &QPushButton::clicked, this, [this] {
        if (model)
            model->back();
    });
    connect(continueAction, &QPushButton::clicked, this, [this] {
        if (model)
            model->next();
    });
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (continueAction->isEnabled())
                continueAction->click();
        });
    }
    connect(model, &OnboardingModel::stepChanged, this, &OnboardingView::update);
    update();
}

QString OnboardingView::stepText() const
{
    return title->text();
}

void OnboardingView::update()
{
    if (!model)
        return;
    title->setText(stepTitle(model->step()));
    backAction->setVisible(model->stepIndex() > 0);
}
