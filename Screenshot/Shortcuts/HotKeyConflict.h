// Why a shortcut test never saw its press: the desktop may own the combination (its screenshot shortcuts first,
// then any other of its key bindings), or another program holds it. Gives the message and the remedy the views
// offer; reads the desktop's shortcuts, never changes them.
#pragma once

#include "HotKeyBinding.h"

#include <QString>
#include <optional>

namespace vantle::platform {
class SystemShortcuts;
}

class HotKeyConflict {
public:
    // OpenKeyboardSettings: the message names a desktop shortcut, so the view links to the keyboard settings.
    enum class Remedy { OpenKeyboardSettings, None };

    struct Explanation {
        QString message;
        Remedy remedy = Remedy::None;
        bool operator==(const Explanation &) const = default;
    };

    explicit HotKeyConflict(vantle::platform::SystemShortcuts &desktop);

    // The description of the desktop shortcut that uses exactly this binding, or nothing.
    std::optional<QString> systemConflict(const HotKeyBinding &binding) const;
    Explanation explain(const HotKeyBinding &binding) const;

    // Our own description of one of the desktop's screenshot shortcuts; nothing for any other key.
    static std::optional<QString> screenshotShortcutName(const QString &schema, const QString &key);
    static QString otherShortcutName();

private:
    vantle::platform::SystemShortcuts &desktop;
};
