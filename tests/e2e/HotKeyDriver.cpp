// A program the end-to-end tests drive through its standard input: the three global shortcuts on the X server's
// root window, a shortcut editor and a recorder for each slot in one window, and stand-in capture actions that
// report each press. It prints one line a thing that happened.
//
// Commands: "apply SLOT KEYCODE MODIFIERS" (the editor applies the binding), "enable SLOT on|off" (the row's
// switch), "record SLOT" (shows the recorder window, in front, with that slot's recorder armed), "quit".
// Reports: "ready", "press SLOT", "applied SLOT", "enabled SLOT on|off", "refused TEXT", "taken TEXT",
// "armed SLOT", "rejected TEXT", "recorded SLOT STORED-JSON", "cancelled SLOT".
#include "HotKeyRecorderField.h"
#include "ShortcutEditor.h"
#include "StandardInputLines.h"
#include "StandInShortcutOwner.h"

#include "platform/GnomeSystemShortcuts.h"
#include "platform/JsonSettingsStore.h"
#include "platform/MemoryLog.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SystemClock.h"
#include "platform/X11HotKeys.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

using vantle::platform::GnomeSystemShortcuts;
using vantle::platform::MemoryLog;
using vantle::platform::MemorySettingsStore;
using vantle::platform::SystemClock;
using vantle::platform::X11HotKeys;

namespace {

void report(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

class Driver {
public:
    Driver()
        : hotKeys(log)
        , owner(hotKeys, defaults)
        , input([this](const QString &line) { run(line.split(' ', Qt::SkipEmptyParts)); })
    {
        owner.start([](HotKeySlot slot) { report("press " + HotKeySlots::name(slot)); });
        window.setWindowTitle("Shortcut recorder");
        auto *layout = new QFormLayout(&window);
        for (const HotKeySlot slot : HotKeySlots::all)
            addRow(slot, *layout);
        window.resize(420, 200);
        for (const QString &line : log.lines())
            report("log " + line);
    }

private:
    struct Row {
        std::unique_ptr<ShortcutEditor> editor;
        HotKeyRecorderField *field = nullptr;
    };

    void addRow(HotKeySlot slot, QFormLayout &layout)
    {
        Row &row = rows[static_cast<size_t>(slot)];
        row.editor = std::make_unique<ShortcutEditor>(slot, defaults, clock, desktop);
        row.editor->setHooks(owner.hooks());
        row.editor->setRegisteredLive(owner.hotKey(slot).isLive());
        owner.installSink(slot, row.editor->owner(), row.editor->testSink());
        row.field = new HotKeyRecorderField(&window);
        row.field->setBinding(row.editor->registered());
        layout.addRow(HotKeySlots::title(slot), row.field);
        ShortcutEditor *editor = row.editor.get();
        HotKeyRecorderField *field = row.field;
        QObject::connect(field, &HotKeyRecorderField::recordingChanged, editor,
                         [editor](bool on) { editor->setRecording(on); });
        QObject::connect(field, &HotKeyRecorderField::cancelled, [slot] { report("cancelled " + HotKeySlots::name(slot)); });
        QObject::connect(editor, &ShortcutEditor::recordingChanged, field,
                         [editor, field] { field->setRecording(editor->recording()); });
        field->setOnRejected([editor](std::optional<QString> text) {
            editor->setRejection(text);
            if (text)
                report("rejected " + *text);
        });
        QObject::connect(field, &HotKeyRecorderField::recorded, editor, [this, editor, field, slot](const HotKeyBinding &binding) {
            editor->apply(binding);
            if (reportOutcome(*editor))
                report("recorded " + HotKeySlots::name(slot) + ' '
                       + QString::fromUtf8(defaults.data(HotKeySlots::storageKey(slot)).value_or("none")));
        });
    }

    // Reports a refusal or a clash; true when there was neither.
    static bool reportOutcome(const ShortcutEditor &editor)
    {
        if (editor.registerFailed()) {
            report("refused " + editor.refusalText());
            return false;
        }
        if (editor.taken()) {
            report("taken " + *editor.taken());
            return false;
        }
        return true;
    }


    void run(const QStringList &words)
    {
        const QString command = words.value(0);
        if (command == "quit") {
            QApplication::quit();
            return;
        }
        const auto slot = HotKeySlots::fromName(words.value(1));
        if (!slot)
            return;
        Row &row = rows[static_cast<size_t>(*slot)];
        if (command == "apply" && words.size() == 4) {
            row.editor->apply({words[2].toUInt(), words[3].toUInt()});
            row.field->setBinding(row.editor->registered());
            if (reportOutcome(*row.editor))
                report("applied " + words[1]);
        } else if (command == "enable" && words.size() == 3) {
            row.editor->setEnabled(words[2] == "on");
            if (reportOutcome(*row.editor))
                report("enabled " + words[1] + ' ' + words[2]);
        } else if (command == "record") {
            window.show();
            window.raise();
            window.activateWindow();
            row.field->setRecording(true);
            report("armed " + words[1]);
        }
    }

    MemoryLog log;
    MemorySettingsStore defaults;
    SystemClock clock;
    GnomeSystemShortcuts desktop;
    X11HotKeys hotKeys;
    StandInShortcutOwner owner;
    QWidget window;
    std::array<Row, 3> rows;
    StandardInputLines input;
};

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Driver driver;
    report("ready");
    return QApplication::exec();
}
