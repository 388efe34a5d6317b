#include "ShortcutEditorRow.h"

#include "BPButton.h"
#include "BPKeyCombo.h"
#include "BPLinkButtonStyle.h"
#include "BPQuietButtonStyle.h"
#include "BPSwitch.h"
#include "BlueprintPalette.h"
#include "HotKeyRecorderField.h"
#include "RowStatus.h"
#include "ShortcutEditor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

ShortcutEditorRow::ShortcutEditorRow(ShortcutEditor &editor, vantle::platform::SettingsOpener &opener,
                                     std::function<void()> willRecord, QWidget *parent)
    : QWidget(parent)
    , editor(editor)
    , willRecord(std::move(willRecord))
    , toggle(new BPSwitch(this))
    , title(new QLabel(HotKeySlots::title(editor.slot()), this))
    , field(new HotKeyRecorderField(this))
    , capsFrame(new QWidget(this))
    , change(new BPButton(tr("Change"), std::make_unique<BPQuietButtonStyle>(false), this))
    , test(new BPButton(tr("Test"), std::make_unique<BPQuietButtonStyle>(false), this))
    , reset(new BPButton(QString(), std::make_unique<BPLinkButtonStyle>(12), this))
    , statusLine(new RowStatus(editor, opener, this))
{
    toggle->setAccessibleName(title->text());
    field->setFixedSize(comboWidth, HotKeyRecorderField::minimumHeight);
    capsFrame->setFixedWidth(comboWidth);
    auto *capsLayout = new QHBoxLayout(capsFrame);
    capsLayout->setContentsMargins(0, 0, 0, 0);
    capsLayout->addStretch(1);

    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(toggle);
    first->addWidget(title);
    first->addSpacing(8);
    first->addStretch(1);
    first->addWidget(field);
    first->addWidget(capsFrame);
    first->addWidget(change);
    first->addWidget(test);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->setContentsMargins(46, 0, 0, 0);
    second->addWidget(statusLine, 1);
    second->addSpacing(8);
    second->addWidget(reset, 0, Qt::AlignTop);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addLayout(first);
    stack->addLayout(second);
    setTabOrder(toggle, change);
    setTabOrder(change, test);
    setTabOrder(test, reset);

    connect(toggle, &QAbstractButton::clicked, &editor, &ShortcutEditor::setEnabled);
    connect(change, &QAbstractButton::clicked, this, &ShortcutEditorRow::toggleRecording);
    connect(test, &QAbstractButton::clicked, &editor, &ShortcutEditor::startTest);
    connect(reset, &QAbstractButton::clicked, &editor, &ShortcutEditor::resetToDefault);
    connect(field, &HotKeyRecorderField::recorded, &editor, &ShortcutEditor::apply);
    connect(field, &HotKeyRecorderField::recordingChanged, &editor, [&editor](bool on) {
        if (editor.recording() != on)
            editor.setRecording(on);
    });
    field->setOnRejected([&editor](std::optional<QString> text) { editor.setRejection(text); });
    for (const auto changed : {&ShortcutEditor::bindingChanged, &ShortcutEditor::registeredChanged,
                               &ShortcutEditor::testChanged, &ShortcutEditor::enabledChanged,
                               &ShortcutEditor::recordingChanged, &ShortcutEditor::registerFailedChanged})
        connect(&editor, changed, this, &ShortcutEditorRow::update);
    update();
}

int ShortcutEditorRow::naturalCapsWidth() const
{
    return caps ? caps->sizeHint().width() : 0;
}

void ShortcutEditorRow::setCapsScale(double scale)
{
    if (scale == capsScale)
        return;
    capsScale = scale;
    if (caps)
        caps->setFixedWidth(std::min(comboWidth, int(std::floor(caps->sizeHint().width() * capsScale))));
}

void ShortcutEditorRow::toggleRecording()
{
    if (!editor.recording() && willRecord)
        willRecord();
    editor.setRecording(!editor.recording());
}

void ShortcutEditorRow::update()
{
    const bool on = editor.enabled();
    const bool recording = editor.recording();
    const BlueprintPalette &bp = BlueprintPalette::forAppearance(palette());
    toggle->setChecked(on);
    toggle->setToolTip(on ? tr("Turn this shortcut off") : tr("Turn this shortcut on"));
    QPalette colours = title->palette();
    colours.setColor(QPalette::WindowText, (on ? bp.txt : bp.txt2).toQColor());
    title->setPalette(colours);

    if (field->binding() != editor.binding())
        field->setBinding(editor.binding());
    if (field->isRecording() != recording)
        field->setRecording(recording);
    field->setVisible(recording);
    capsFrame->setVisible(!recording);
    delete caps;
    caps = new BPKeyCombo(editor.registered().keycaps(), on, capsFrame);
    // Key names are words here, so four of them outgrow the column; they are drawn smaller rather than cut.
    caps->setFixedWidth(std::min(comboWidth, int(std::floor(caps->sizeHint().width() * capsScale))));
    auto *fade = new QGraphicsOpacityEffect(caps);
    fade->setOpacity(on ? 1.0 : 0.55);
    caps->setGraphicsEffect(fade);
    capsFrame->layout()->addWidget(caps);
    emit capsChanged();

    change->setText(recording ? tr("Cancel") : tr("Change"));
    change->setEnabled(on);
    test->setEnabled(editor.canTest());
    reset->setText(tr("Reset to %1").arg(HotKeySlots::defaultBinding(editor.slot()).text()));
    reset->setVisible(!editor.isDefault());
    reset->setEnabled(on);
    reset->adjustSize();
}
