#include "ShortcutsSettingsTab.h"

#include "AppSettings.h"
#include "SettingsPane.h"
#include "SettingsRule.h"
#include "ShortcutEditor.h"
#include "ShortcutEditorRow.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>

ShortcutsSettingsTab::ShortcutsSettingsTab(const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , services(services)
{
    for (const HotKeySlot slot : HotKeySlots::all)
        editors[static_cast<size_t>(slot)] = new ShortcutEditor(slot, services.settings.defaults(), services.clock,
                                                                services.desktopShortcuts, this);
    auto *pane = new SettingsPane(this);
    for (const HotKeySlot slot : HotKeySlots::all) {
        if (slot != HotKeySlots::all.front())
            pane->add(new SettingsRule(22));
        // Only one row records at a time.
        auto stopOthers = [this, slot] {
            for (const HotKeySlot other : HotKeySlots::others(slot))
                editor(other).setRecording(false);
        };
        rows[static_cast<size_t>(slot)] =
            new ShortcutEditorRow(editor(slot), services.opener, std::move(stopOthers));
        pane->add(rows[static_cast<size_t>(slot)]);
        connect(rows[static_cast<size_t>(slot)], &ShortcutEditorRow::capsChanged, this,
                &ShortcutsSettingsTab::matchCapSizes);
    }
    matchCapSizes();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    connect(&services.settings.defaults(), &vantle::platform::SettingsStore::valueChanged, this, [this] {
        for (ShortcutEditor *each : editors)
            each->refresh();
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ShortcutsSettingsTab::followActivation);
    // Qt gives up the active window only a moment after the focus went elsewhere, in case it comes back; a
    // shortcut pressed in another program's window in that moment is a capture, not a test press here.
    otherActivated = services.windowSystem.onOtherActivated([this](const auto &) {
        for (ShortcutEditor *each : editors)
            each->setFrontmost(false);
    });
}

// Every row's caps at the size of the row that needs the most shrinking.
void ShortcutsSettingsTab::matchCapSizes()
{
    double scale = 1;
    for (const ShortcutEditorRow *row : rows) {
        if (row && row->naturalCapsWidth() > 0)
            scale = std::min(scale, double(ShortcutEditorRow::comboWidth) / row->naturalCapsWidth());
    }
    for (ShortcutEditorRow *row : rows) {
        if (row)
            row->setCapsScale(scale);
    }
}

ShortcutsSettingsTab::~ShortcutsSettingsTab()
{
    stopEditors();
}

ShortcutEditor::Hooks ShortcutsSettingsTab::hooks() const
{
    // The delegate is looked up on each call; without one the answers are "not live" and "switched".
    const SettingsDelegateLookup lookup = services.delegate;
    return ShortcutHooks::editorHooks([lookup]() -> ShortcutHooks * { return lookup ? lookup() : nullptr; });
}

void ShortcutsSettingsTab::followActivation()
{
    const bool front = isVisible() && window()->isActiveWindow();
    for (ShortcutEditor *each : editors)
        each->setFrontmost(front);
}

void ShortcutsSettingsTab::configureEditors()
{
    const bool front = window()->isActiveWindow();
    for (ShortcutEditor *each : editors) {
        const ShortcutEditor::Hooks installed = hooks();
        each->setHooks(installed);
        each->setFrontmost(front);
        each->refresh();
        installed.installSink(each->slot(), each->owner(), each->testSink());
    }
}

void ShortcutsSettingsTab::stopEditors()
{
    for (ShortcutEditor *each : editors)
        each->stop();
}

void ShortcutsSettingsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    configureEditors();
}

void ShortcutsSettingsTab::hideEvent(QHideEvent *event)
{
    stopEditors();
    QWidget::hideEvent(event);
}
