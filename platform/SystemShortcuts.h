// The desktop's own keyboard shortcuts, read afresh on each call, so that a shortcut test that never saw its press
// can say which desktop shortcut takes the keys first. Each switched-on accelerator is one entry, in the stored
// form of our own shortcuts.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vantle::platform {

struct SystemShortcut {
    QString schema;         // where the desktop keeps it, e.g. "org.gnome.shell.keybindings"
    QString key;            // its name there, e.g. "show-screenshot-ui"
    quint32 keyCode = 0;    // virtual key code
    quint32 carbonModifiers = 0;

    bool operator==(const SystemShortcut &) const = default;
};

class SystemShortcuts {
public:
    virtual ~SystemShortcuts() = default;
    // Everything switched on now; empty when nothing can be learnt.
    virtual std::vector<SystemShortcut> shortcuts() = 0;
};

}
