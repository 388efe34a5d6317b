// One global shortcut in the Shortcuts tab: its switch and title, its combination as key caps (or the recorder
// while recording), Change or Cancel, Test, and under them the status line with the reset link.
#pragma once

#include <QWidget>
#include <functional>

class BPButton;
class BPKeyCombo;
class BPSwitch;
class HotKeyRecorderField;
class QLabel;
class RowStatus;
class ShortcutEditor;

namespace vantle::platform {
class SettingsOpener;
}

class ShortcutEditorRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int comboWidth = 146;

    // willRecord runs before this row starts recording, to stop the others.
    ShortcutEditorRow(ShortcutEditor &editor, vantle::platform::SettingsOpener &opener,
                      std::function<void()> willRecord, QWidget *parent = nullptr);

    BPSwitch *enabledSwitch() const { return toggle; }
    QLabel *titleLabel() const { return title; }
    HotKeyRecorderField *recorder() const { return field; }
    BPKeyCombo *keyCaps() const { return caps; }
    BPButton *changeButton() const { return change; }
    BPButton *testButton() const { return test; }
    BPButton *resetLink() const { return reset; }
    RowStatus *status() const { return statusLine; }
    // The key caps' width at their full size, and the size all rows draw them at (1 is full): rows whose words
    // outgrow the column draw smaller, and the tab has every row draw at the smallest, so the caps match.
    int naturalCapsWidth() const;
    void setCapsScale(double scale);

signals:
    void capsChanged();

private:
    void update();
    void toggleRecording();

    ShortcutEditor &editor;
    std::function<void()> willRecord;
    BPSwitch *toggle;
    QLabel *title;
    HotKeyRecorderField *field;
    QWidget *capsFrame;
    BPKeyCombo *caps = nullptr;
    double capsScale = 1;
    BPButton *change;
    BPButton *test;
    BPButton *reset;
    RowStatus *statusLine;
};
