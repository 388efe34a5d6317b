#include "PermissionCard.h"

#include "BPButton.h"
#include "BPFont.h"
#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "NumberedStep.h"
#include "OnboardingModel.h"
#include "OptionDetail.h"
#include "OtherCopiesNote.h"
#include "RelaunchLine.h"
#include "SettingsRowHint.h"
#include "Spinner.h"
#include "StepLine.h"
#include "TabOrder.h"
#include "TroubleNote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

struct Texts {
    QString icon;
    QString title;
    QString subtitle;
    QString button;
};

Texts texts(PermissionCard::State state, bool accessLost)
{
    switch (state) {
    case PermissionCard::State::AccessOn:
        if (accessLost)
            return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Screen capture works again"),
                    QStringLiteral("Vantle Screenshot can capture again. If the next capture doesn't work, quit and "
                                   "reopen the app."),
                    QStringLiteral("Done")};
        // An X11 desktop lets every program read the screen: there is no permission to give, only this to say.
        return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Screen capture works here"),
                QStringLiteral("Your desktop lets Vantle Screenshot capture the screen without asking: there is "
                               "no permission to give."),
                QStringLiteral("Continue")};
    case PermissionCard::State::FirstTime:
        return {QStringLiteral("lock.shield"), QStringLiteral("Allow screen capture"),
                QStringLiteral("To take screenshots, Vantle Screenshot needs permission to capture your screen. It's "
                               "the only permission it needs. Next, your desktop will ask you to allow Screen "
                               "Recording."),
                QStringLiteral("Continue")};
    case PermissionCard::State::Steps:
        break;
    }
    if (accessLost)
        return {QStringLiteral("lock.shield"), QStringLiteral("Screen Recording was turned off"),
                QStringLiteral("It was switched off in Settings, or Vantle Screenshot was removed from the list "
                               "there. Capturing works again once it's back on. Nothing else has changed."),
                QStringLiteral("Open Settings")};
    return {QStringLiteral("lock.shield"), QStringLiteral("Turn on Screen Recording"),
            QStringLiteral("To take screenshots, Vantle Screenshot needs Screen Recording, and it's off. You can turn "
                           "it on in Settings."),
            QStringLiteral("Open Settings")};
}

}

PermissionCard::State PermissionCard::state(const OnboardingModel &model)
{
    if (model.granted())
        return State::AccessOn;
    if (!model.asked() && !model.isAccessLost())
        return State::FirstTime;
    return State::Steps;
}

PermissionCard::PermissionCard(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , layout(new QVBoxLayout(this))
{
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&guide, &OnboardingModel::grantedChanged, this, &PermissionCard::rebuild);
    connect(&guide, &OnboardingModel::askedChanged, this, &PermissionCard::rebuild);
    connect(&guide, &OnboardingModel::otherCopiesChanged, this, &PermissionCard::rebuild);
    connect(&guide, &OnboardingModel::waitingForGrantChanged, this, &PermissionCard::showWaiting);
    rebuild();
}

void PermissionCard::rebuild()
{
    if (!model)
        return;
    if (content) {
        layout->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    shown = state(*model);
    link = nullptr;
    waiting = nullptr;
    shownNote = nullptr;
    relaunch = nullptr;
    content = new QWidget(this);
    const Texts words = texts(shown, model->isAccessLost());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    title = new CardTitle(words.icon, BlueprintEnvironment::palette(this).acc.toQColor(), words.title,
                          words.subtitle, content);
    column->addWidget(title);
    mainButton = new BPButton(words.button, std::make_unique<BPPrimaryButtonStyle>(true), content);
    QPointer<OnboardingModel> weak = model;
    const State current = shown;
    connect(mainButton, &QAbstractButton::clicked, content, [weak, current] {
        if (!weak)
            return;
        if (current == State::AccessOn)
            weak->next();
        else if (current == State::FirstTime)
            weak->requestPermission();
        else
            weak->openSystemSettings();
    });
    if (shown == State::Steps) {
        column->addSpacing(22);
        column->addWidget(stepsArea(content));
        shownNote = noteFor(*model, content);
        if (shownNote) {
            column->addSpacing(18);
            column->addWidget(shownNote);
        }
        column->addStretch();
        const bool lost = model->isAccessLost();
        link = new BPButton(lost ? QStringLiteral("Not now") : QStringLiteral("Skip \u2014 try the annotations editor first"),
                            std::make_unique<BPLinkButtonStyle>(12), content);
        connect(link, &QAbstractButton::clicked, content, [weak, lost] {
            if (!weak)
                return;
            if (lost)
                weak->finish(false);
            else
                weak->startDemo();
        });
        column->addWidget(new CardFooter(link, nullptr, content));
    } else {
        column->addSpacing(20);
        column->addWidget(mainButton, 0, Qt::AlignLeft);
        column->addStretch();
    }
    layout->addWidget(content);
    content->show();
    showWaiting();
    orderFocus();
}

void PermissionCard::orderFocus()
{
    // Tab runs top to bottom, the footer last; the main button has the focus when the card shows.
    auto *copies = qobject_cast<OtherCopiesNote *>(shownNote);
    TabOrder::chain({mainButton, relaunch, copies ? copies->revealButton() : nullptr, link});
    setFocusProxy(mainButton);
    // A new state on screen is a new card to the user: its first control takes the focus.
    if (isVisible())
        mainButton->setFocus();
}

QWidget *PermissionCard::stepsArea(QWidget *parent)
{
    auto *steps = new QWidget(parent);
    auto *list = new QVBoxLayout(steps);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(18);

    auto *first = new NumberedStep(1, 9, steps);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(10);
    buttonRow->addWidget(mainButton);
    waiting = new QWidget(first);
    auto *waitingRow = new QHBoxLayout(waiting);
    waitingRow->setContentsMargins(0, 0, 0, 0);
    waitingRow->addWidget(new Spinner(waiting));
    waitingRow->addWidget(new OptionDetail(QStringLiteral("Waiting for you in Settings\u2026"), waiting));
    buttonRow->addWidget(waiting);
    buttonRow->addStretch();
    first->content()->addLayout(buttonRow);
    first->content()->addWidget(
        new OptionDetail(QStringLiteral("Your desktop may ask first \u2014 choose Open Settings there too."), first));
    list->addWidget(first);

    auto *second = new NumberedStep(2, 1, steps);
    second->content()->addWidget(new StepLine(QStringLiteral("Turn Screen Recording on for Vantle Screenshot."), second));
    second->content()->addWidget(new SettingsRowHint(second), 0, Qt::AlignLeft);
    list->addWidget(second);

    auto *third = new NumberedStep(3, 1, steps);
    QPointer<OnboardingModel> weak = model;
    relaunch = new RelaunchLine(model->isReturningUser(), [weak] {
        if (weak)
            weak->quitAndReopen();
    }, third);
    third->content()->addWidget(relaunch);
    list->addWidget(third);
    return steps;
}

QWidget *PermissionCard::noteFor(OnboardingModel &guide, QWidget *parent)
{
    const QStringList copies = guide.otherCopies();
    if (!copies.isEmpty()) {
        QPointer<OnboardingModel> weak(&guide);
        return new OtherCopiesNote(copies, [weak] {
            if (weak)
                weak->revealOtherCopies();
        }, parent);
    }
    if (guide.askedBefore())
        return new TroubleNote(TroubleNote::permissionText(), parent);
    return nullptr;
}

void PermissionCard::showWaiting()
{
    if (waiting && model)
        waiting->setVisible(model->waitingForGrant());
}
