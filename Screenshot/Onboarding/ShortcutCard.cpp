/*
 * Builds three choice rows, a test strip and a footer, and keeps them in step with the guide's
 * model. Clicks and recordings go to the model, whose change signals then run showChoice,
 * showBinding and showReady to refresh the controls. Handlers check the model pointer first,
 * because it becomes null if the model is destroyed before the card.
 */
#include "ShortcutCard.h"

#include "BPButton.h"
#include "BPKeyCombo.h"
#include "BPLinkButtonStyle.h"
#include "BPPrimaryButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "CardFooter.h"
#include "CardTitle.h"
#include "ChoiceRow.h"
#include "HotKeyRecorderField.h"
#include "OnboardingModel.h"
#include "OptionDetail.h"
#include "OptionTitle.h"
#include "TabOrder.h"
#include "TestStrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using Choice = OnboardingModel::ShortcutChoice;

namespace {

ChoiceRow *choiceRow(const QString &name, QPointer<OnboardingModel> model, Choice choice, QWidget *parent)
{
    return makeChoiceRow(name, model, [choice](OnboardingModel &guide) { guide.choose(choice); }, parent);
}

}

QString ShortcutCard::skipText(const QString &shortcut)
{
    return QStringLiteral("Keep ") + shortcut
        + QStringLiteral(" without testing it \u2014 test or change it later in Settings.");
}

// The initialisers run in the order the members are declared: model has to stay ahead of the rows,
// which are given it. The strip is also made here, so its connections to the guide come before the
// card's own and its slots run first on a shared signal.
ShortcutCard::ShortcutCard(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , title(new CardTitle(QStringLiteral("keyboard"), BlueprintEnvironment::palette(this).acc.toQColor(),
                          QStringLiteral("Pick your capture shortcut"), std::nullopt, this))
    , appDefault(choiceRow(QStringLiteral("App default"), model, Choice::AppDefault, this))
    , custom(choiceRow(QStringLiteral("Record your own"), model, Choice::Custom, this))
    , skip(choiceRow(QStringLiteral("Skip"), model, Choice::Skip, this))
    , strip(new TestStrip(guide, this))
    , next(new BPButton(QStringLiteral("Continue"), std::make_unique<BPPrimaryButtonStyle>(true), this))
{
    defaultKeys = new BPKeyCombo(OnboardingModel::defaultBinding().keycaps(), false, appDefault);
    appDefault->content()->addWidget(defaultKeys, 0, Qt::AlignLeft);
    appDefault->content()->addWidget(
        new OptionDetail(QStringLiteral("Vantle Screenshot's own shortcut. Your desktop doesn't use it."), appDefault));

    custom->content()->addWidget(new OptionTitle(QStringLiteral("Record your own"), custom));
    field = new HotKeyRecorderField(custom);
    field->setFixedWidth(recorderWidth);
    field->setMinimumHeight(recorderHeight);
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(recorderIndent, 0, 0, 0);
    indented->addWidget(field, 0, Qt::AlignLeft);
    indented->addStretch();
    custom->content()->addLayout(indented);

    skip->content()->addWidget(new OptionTitle(QStringLiteral("Skip"), skip));
    skipLine = new OptionDetail(QString(), skip);
    skip->content()->addWidget(skipLine);

    // On the first step back stays null; TabOrder::chain later drops that entry.
    if (guide.stepIndex() > 0) {
        back = new BPButton(QStringLiteral("Back"), std::make_unique<BPLinkButtonStyle>(12), this);
        connect(back, &QAbstractButton::clicked, this, [this] {
            if (model)
                model->back();
        });
    }
    connect(next, &QAbstractButton::clicked, this, [this] {
        // Readiness is asked again at the click, because the button's enabled state is only as
        // fresh as the last showReady.
        if (model && model->shortcutReady())
            model->next();
    });
    // The field and the model's recording flag mirror each other; a recorded combination is applied.
    connect(field, &HotKeyRecorderField::recordingChanged, this, [this](bool on) {
        // This and the connection from recorderArmedChanged form a loop, which ends only if a
        // setter stays silent when its value is unchanged.
        if (model)
            model->setRecorderArmed(on);
    });
    connect(field, &HotKeyRecorderField::recorded, this, [this](const HotKeyBinding &binding) {
        if (model)
            model->apply(binding);
    });
    connect(&guide, &OnboardingModel::recorderArmedChanged, this, [this] {
        if (model)
            field->setRecording(model->recorderArmed());
    });
    connect(&guide, &OnboardingModel::choiceChanged, this, &ShortcutCard::showChoice);
    connect(&guide, &OnboardingModel::bindingChanged, this, &ShortcutCard::showBinding);
    // The skip line names the registered shortcut, not the chosen binding, so this change
    // refreshes the text too.
    connect(&guide, &OnboardingModel::registeredChanged, this, &ShortcutCard::showBinding);
    connect(&guide, &OnboardingModel::testChanged, this, &ShortcutCard::showReady);
    // A passed test leaves the strip without a control: the focus goes where Return now goes.
    connect(strip, &TestStrip::focusHandedOn, this, [this](Qt::FocusReason reason) {
        // The strip hears testChanged before the card does, so Continue may still be disabled at
        // this point. A disabled button takes no focus, hence the refresh before the check. If
        // Continue stays disabled, focusing the card passes the focus to its proxy, the first row.
        showReady();
        if (next->isEnabled())
            next->setFocus(reason);
        else
            setFocus(reason);
    });
    connect(&guide, &OnboardingModel::choiceChanged, this, &ShortcutCard::showReady);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(12);
    rows->addWidget(appDefault);
    rows->addWidget(custom);
    rows->addWidget(skip);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(24);
    layout->addWidget(title);
    layout->addSpacing(18);
    layout->addLayout(rows);
    layout->addSpacing(16);
    layout->addWidget(strip);
    layout->addStretch();
    layout->addWidget(new CardFooter(back, next, this));

    // Signals report only later changes, so the present state is copied in once by hand.
    field->setBinding(guide.binding());
    field->setRecording(guide.recorderArmed());
    showChoice();
    showBinding();
    showReady();
    // Comes last because the chain needs the field, the strip's controls and, past the first step,
    // Back.
    orderFocus();
}

// May return null, for example while Skip is chosen and Continue is disabled. It asks isHidden()
// rather than isVisible(), so the answer doesn't depend on the card being on screen already.
BPButton *ShortcutCard::defaultButton() const
{
    if (next->isEnabled())
        return next;
    return strip->isHidden() ? nullptr : strip->defaultButton();
}

void ShortcutCard::showChoice()
{
    if (!model)
        return;
    const Choice choice = model->choice();
    appDefault->setSelected(choice == Choice::AppDefault);
    custom->setSelected(choice == Choice::Custom);
    skip->setSelected(choice == Choice::Skip);
    defaultKeys->setActive(choice == Choice::AppDefault);
    field->setVisible(choice == Choice::Custom);
    strip->setVisible(choice != Choice::Skip);
}

// The two texts can differ: the recorder shows the model's binding, while the skip line names what
// is registered.
void ShortcutCard::showBinding()
{
    if (!model)
        return;
    field->setBinding(model->binding());
    skipLine->setText(skipText(model->registered().text()));
}

void ShortcutCard::showReady()
{
    if (model)
        next->setEnabled(model->shortcutReady());
}

void ShortcutCard::orderFocus()
{
    // Tab runs top to bottom, the footer last; the first row has the focus when the card shows.
    QList<QWidget *> chain{appDefault, custom, field, skip};
    // Controls of hidden panels belong in the chain as well: Tab passes over hidden and disabled
    // widgets, so the order needn't be rebuilt when the panel or choice changes.
    chain << strip->focusChain();
    chain << back << next;
    TabOrder::chain(chain);
    setFocusProxy(appDefault);
}
