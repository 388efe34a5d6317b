#include "LaunchAtLoginCard.h"

#include "BPButton.h"
#include "BPFont.h"
#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "ChoiceRow.h"
#include "OnboardingModel.h"
#include "OptionDetail.h"
#include "OptionTitle.h"
#include "TabOrder.h"

#include <QVBoxLayout>

namespace {

ChoiceRow *answerRow(const QString &text, QPointer<OnboardingModel> model, bool answer, QWidget *parent)
{
    ChoiceRow *row =
        makeChoiceRow(text, model, [answer](OnboardingModel &guide) { guide.setLaunchAtLogin(answer); }, parent);
    row->content()->addWidget(new OptionTitle(text, row));
    return row;
}

}

LaunchAtLoginCard::LaunchAtLoginCard(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , title(new CardTitle(QStringLiteral("power"), BlueprintEnvironment::palette(this).acc.toQColor(),
                          QStringLiteral("Start with your desktop?"), std::nullopt, this))
    , yes(answerRow(QStringLiteral("Yes"), model, true, this))
    , no(answerRow(QStringLiteral("No"), model, false, this))
    , next(new BPButton(QStringLiteral("Continue"), std::make_unique<BPPrimaryButtonStyle>(true), this))
{
    if (guide.stepIndex() > 0) {
        back = new BPButton(QStringLiteral("Back"), std::make_unique<BPLinkButtonStyle>(12), this);
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (model)
                model->back();
        });
    }
    connect(next, &QAbstractButton::clicked, this, [this] {
        if (model)
            model->next();
    });
    auto *rows = new QVBoxLayout;
    rows->setSpacing(12);
    rows->addWidget(yes);
    rows->addWidget(no);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(24);
    layout->addWidget(title);
    layout->addSpacing(20);
    layout->addLayout(rows);
    layout->addSpacing(14);
    layout->addWidget(new OptionDetail(QStringLiteral("Change this any time in Settings."), this));
    layout->addStretch();
    layout->addWidget(new CardFooter(back, next, this));
    connect(&guide, &OnboardingModel::launchAtLoginChanged, this, &LaunchAtLoginCard::showAnswer);
    showAnswer();
    // Tab runs top to bottom, the footer last; the first row has the focus when the card shows.
    TabOrder::chain({yes, no, back, next});
    setFocusProxy(yes);
}

BPButton *LaunchAtLoginCard::defaultButton() const
{
    return next->isEnabled() ? next : nullptr;
}

void LaunchAtLoginCard::showAnswer()
{
    if (!model)
        return;
    const std::optional<bool> answer = model->launchAtLogin();
    yes->setSelected(answer == true);
    no->setSelected(answer == false);
    next->setEnabled(answer.has_value());
}
