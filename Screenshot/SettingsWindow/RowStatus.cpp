#include "RowStatus.h"

#include "BPButton.h"
#include "BPLinkButtonStyle.h"
#include "BlueprintPalette.h"
#include "ShortcutEditor.h"
#include "WarningMark.h"

#include "platform/SettingsOpener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

BPButton *link(const QString &title, QWidget *parent)
{
    auto *button = new BPButton(title, std::make_unique<BPLinkButtonStyle>(12), parent);
    button->hide();
    return button;
}

void setColor(QWidget *widget, const BPColor &color)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, color.toQColor());
    widget->setPalette(colours);
}

}

RowStatus::RowStatus(ShortcutEditor &editor, vantle::platform::SettingsOpener &opener, QWidget *parent)
    : QWidget(parent)
    , editor(editor)
    , symbol(new QLabel(this))
    , busy(new QProgressBar(this))
    , message(new QLabel(this))
    , didNothing(link(tr("It did nothing"), this))
    , keyboardSettings(link(tr("Keyboard Settings"), this))
    , tryAgain(link(tr("Try again"), this))
{
    setMinimumHeight(16);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    busy->setRange(0, 0);
    busy->setFixedSize(16, 8);
    busy->setTextVisible(false);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    QFont small = message->font();
    small.setPointSizeF(small.pointSizeF() * 0.92);
    message->setFont(small);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    layout->addWidget(busy, 0, Qt::AlignVCenter);
    layout->addWidget(message, 1);
    layout->addWidget(didNothing);
    layout->addWidget(keyboardSettings);
    layout->addWidget(tryAgain);
    connect(didNothing, &QAbstractButton::clicked, &editor, &ShortcutEditor::failTest);
    connect(tryAgain, &QAbstractButton::clicked, &editor, &ShortcutEditor::startTest);
    connect(keyboardSettings, &QAbstractButton::clicked, this, [&opener] { opener.openKeyboardSettings(); });
    for (const auto changed : {&ShortcutEditor::takenChanged, &ShortcutEditor::rejectionChanged,
                               &ShortcutEditor::registerFailedChanged, &ShortcutEditor::bindingChanged,
                               &ShortcutEditor::registeredChanged, &ShortcutEditor::testChanged,
                               &ShortcutEditor::enabledChanged, &ShortcutEditor::recordingChanged})
        connect(&editor, changed, this, &RowStatus::update);
    update();
}

QString RowStatus::text() const
{
    return message->text();
}

bool RowStatus::isWarning() const
{
    return shownMark == Mark::Warning;
}

void RowStatus::show(Mark mark, const QString &text)
{
    const BlueprintPalette &bp = BlueprintPalette::forAppearance(palette());
    shownMark = mark;
    symbol->setVisible(mark == Mark::Warning || mark == Mark::Passed);
    symbol->setPixmap(mark == Mark::Passed ? WarningMark::passed(bp.acc.toQColor())
                                           : WarningMark::warning(bp.warn.toQColor()));
    busy->setVisible(mark == Mark::Busy);
    message->setText(text);
    // Warnings and results read in the primary colour, prompts and notes in the secondary one.
    setColor(message, mark == Mark::Warning || mark == Mark::Passed ? bp.txt : bp.txt2);
    didNothing->hide();
    keyboardSettings->hide();
    tryAgain->hide();
}

void RowStatus::update()
{
    if (const std::optional<QString> taken = editor.taken())
        return show(Mark::Warning, *taken);
    if (const std::optional<QString> rejection = editor.rejection())
        return show(Mark::Warning, *rejection);
    if (editor.registerFailed())
        return show(Mark::Warning, editor.refusalText());
    if (!editor.enabled())
        return show(Mark::None, tr("Off: the keys do nothing until you switch this back on."));
    const ShortcutTestState test = editor.test();
    switch (test.kind) {
    case ShortcutTestState::Kind::Listening:
        show(Mark::Busy, tr("Press %1 now…").arg(editor.registered().text()));
        didNothing->show();
        return;
    case ShortcutTestState::Kind::Passed:
        return show(Mark::Passed, tr("%1 works.").arg(editor.registered().text()));
    case ShortcutTestState::Kind::Failed:
        show(Mark::Warning, test.explanation.message);
        keyboardSettings->setVisible(test.explanation.remedy == HotKeyConflict::Remedy::OpenKeyboardSettings);
        tryAgain->show();
        return;
    case ShortcutTestState::Kind::Idle:
        break;
    }
    show(Mark::None, editor.recording() ? tr("Press the combo you want.") : QString());
}
