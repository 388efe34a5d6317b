// The Shortcuts tab: a row for each global shortcut over its editor. The editors reach the owner of the
// shortcuts through the delegate, looked up on every call; they re-read the settings whenever any value
// changes, count as frontmost while the settings window is active and no other program's window has taken over,
// and stop their tests and recordings when the tab leaves the screen.
#pragma once

#include "SettingsServices.h"

#include "platform/WindowSystem.h"

#include <QWidget>
#include <array>
#include <memory>

class ShortcutEditor;
class ShortcutEditorRow;

class ShortcutsSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsSettingsTab(const SettingsServices &services, QWidget *parent = nullptr);
    ~ShortcutsSettingsTab() override;

    ShortcutEditor &editor(HotKeySlot slot) const { return *editors[static_cast<size_t>(slot)]; }
    ShortcutEditorRow *row(HotKeySlot slot) const { return rows[static_cast<size_t>(slot)]; }

    // Installs the hooks and test sinks and reads the settings again; runs when the tab comes on screen.
    void configureEditors();
    // Ends every test and recording and removes the sinks; runs when the tab leaves the screen.
    void stopEditors();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ShortcutEditor::Hooks hooks() const;
    void followActivation();
    void matchCapSizes();

    SettingsServices services;
    std::array<ShortcutEditor *, 3> editors{};
    std::array<ShortcutEditorRow *, 3> rows{};
    std::unique_ptr<vantle::platform::WindowSystem::Subscription> otherActivated;
};
