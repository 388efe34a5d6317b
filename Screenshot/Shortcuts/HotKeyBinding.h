// One global shortcut in its stored form: the key's virtual key code and Carbon modifier bits (Command is Ctrl,
// Option Alt, Control Super). It is stored as JSON data with an on/off flag beside it, named by key caps, and
// built from a key press when the combination may become a global shortcut.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <optional>
#include <set>

class QKeyEvent;

namespace vantle::platform {
class SettingsStore;
}

struct HotKeyBinding {
    quint32 keyCode = 0;
    quint32 carbonModifiers = 0;

    bool operator==(const HotKeyBinding &) const = default;

    // {"keyCode":19,"carbonModifiers":768}
    QByteArray toJson() const;
    // Both members as whole numbers in the unsigned 32-bit range, in any order; nothing otherwise.
    static std::optional<HotKeyBinding> fromJson(const QByteArray &json);

    void save(const QString &key, vantle::platform::SettingsStore &store) const;
    // Nothing when the key is absent, holds no data or data that does not decode; callers use the default.
    static std::optional<HotKeyBinding> load(const QString &key, const vantle::platform::SettingsStore &store);
    // The flag stored under key + ".enabled": a Boolean, or the number 0 or 1; anything else reads as on.
    static bool isEnabled(const QString &key, const vantle::platform::SettingsStore &store);

    // Super, Ctrl, Alt, Shift as held, then the key's name.
    QStringList keycaps() const;
    // The key caps joined for a message: "Ctrl+Shift+2".
    QString text() const;

    // The name on the key's cap; "key" and the number for a code outside the table.
    static QString keyName(quint32 keyCode);
    static const std::map<quint32, QString> &keyNames();
    static const std::set<quint32> &functionKeyCodes();

    // The stored bits of Qt's modifiers; Meta is the Super key.
    static quint32 modifiersOf(Qt::KeyboardModifiers modifiers);
    // The binding of a key press (its key position from the native scan code) when it may be a global shortcut:
    // Ctrl, Alt or Super held, or an F-key with any modifiers; and a key of the table.
    static std::optional<HotKeyBinding> fromKeyEvent(const QKeyEvent &event);
    // The virtual key code of the pressed key's position, if it is in the table.
    static std::optional<quint32> keyCodeOf(const QKeyEvent &event);
};
