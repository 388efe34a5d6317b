#include "FirstCaptureCard.h"

#include "BPFont.h"
#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "OnboardingModel.h"
#include "TabOrder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Indents the action area so that it lines up with the heading's text.
constexpr int textIndent = CardTitle::iconWidth + CardTitle::spacing;

}

FirstCaptureCard::TakeButton::TakeButton(OnboardingModel &guide, QWidget *parent)
    : BPButton(QStringLiteral("Take your first screenshot"), std::make_unique<BPPrimaryButtonStyle>(true), parent)
{
    QPointer<OnboardingModel> model(&guide);
    connect(this, &QAbstractButton::clicked, this, [model] {
        if (model)
            model->finish(true);
    });
}

FirstCaptureCard::Blocked::Blocked(const QString &note, const QString &button, std::function<void()> action,
                                   QWidget *parent)
    : QWidget(parent)
    , noteText(new QLabel(note, this))
    , fix(new BPButton(button, std::make_unique<BPPrimaryButtonStyle>(true), this))
{
    noteText->setTextFormat(Qt::PlainText);
    noteText->setWordWrap(true);
    noteText->setFont(BPFont::system(13));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(noteText);
    column->addWidget(fix, 0, Qt::AlignLeft);
    connect(fix, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void FirstCaptureCard::Blocked::paintEvent(QPaintEvent *event)
{
    QPalette colours = noteText->palette();
    const QColor colour = BlueprintEnvironment::palette(this).txt2.toQColor();
    if (colours.color(QPalette::WindowText) != colour) {
        colours.setColor(QPalette::WindowText, colour);
        noteText->setPalette(colours);
    }
    QWidget::paintEvent(event);
}

QString FirstCaptureCard::subtitle(bool shortcutEnabled, const QString &shortcut)
{
    if (shortcutEnabled)
        return QStringLiteral("From now on, press ") + shortcut
            + QStringLiteral(" anytime, or click Vantle Screenshot in the system tray. Either one here takes the "
                             "first.");
    return QStringLiteral("That shortcut is switched off, so capturing starts from Vantle Screenshot in the system "
                          "tray. Here's one to start.");
}

FirstCaptureCard::FirstCaptureCard(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , title(new CardTitle(QStringLiteral("camera.viewfinder"), BlueprintEnvironment::palette(this).acc.toQColor(),
                          QStringLiteral("Take your first screenshot"),
                          subtitle(guide.shortcutEnabled(), guide.binding().text()), this))
    , actionRow(new QHBoxLayout)
    , later(BPLinkButtonStyle::button(QStringLiteral("I'll try it later"), this))
{
    if (guide.stepIndex() > 0) {
        back = BPLinkButtonStyle::button(QStringLiteral("Back"), this);
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (model)
                model->back();
        });
    }
    connect(later, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->finish(false);
    });
    actionRow->setContentsMargins(textIndent, 0, 0, 0);
    actionRow->addStretch();
    connect(&guide, &OnboardingModel::grantedChanged, this, &FirstCaptureCard::showAction);
    connect(&guide, &OnboardingModel::shortcutEnabledChanged, this, &FirstCaptureCard::showSubtitle);
    connect(&guide, &OnboardingModel::bindingChanged, this, &FirstCaptureCard::showSubtitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(24);
    layout->addWidget(title);
    layout->addSpacing(24);
    layout->addLayout(actionRow);
    layout->addStretch();
    layout->addWidget(new CardFooter(back, later, this));
    // Once the footer holds the links, so that their place in the Tab order stays.
    showAction();
}

void FirstCaptureCard::showSubtitle()
{
    if (model)
        title->setSubtitle(subtitle(model->shortcutEnabled(), model->binding().text()));
}

void FirstCaptureCard::showAction()
{
    if (!model)
        return;
    if (action) {
        actionRow->removeWidget(action);
        action->hide();
        action->deleteLater();
    }
    blockedArea = nullptr;
    if (model->granted()) {
        mainButton = new TakeButton(*model, this);
        action = mainButton;
    } else {
        QPointer<OnboardingModel> weak(model);
        blockedArea = new Blocked(QStringLiteral("Screen Recording isn't on yet, so there's nothing to capture."),
                                  QStringLiteral("Turn on Screen Recording"),
                                  [weak] {
                                      if (weak)
                                          weak->go(OnboardingStep::Permission);
                                  },
                                  this);
        mainButton = blockedArea->button();
        action = blockedArea;
    }
    actionRow->insertWidget(0, action, 0, Qt::AlignLeft);
    action->show();
    orderFocus();
}

void FirstCaptureCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    orderFocus();
}

void FirstCaptureCard::orderFocus()
{
    // Tab runs top to bottom, the footer last; the main button has the focus when the card shows.
    TabOrder::chain({mainButton, back, later});
    setFocusProxy(mainButton);
}
