// Launch at login through an XDG autostart entry. Its command carries a marker argument, so the program can
// tell a start by the session at login from a start by the user.
#pragma once

#include "platform/LoginItem.h"

#include <QStringList>

namespace vantle::platform {

class AutostartEntry final : public LoginItem {
public:
    // The entry file and the program it starts; by default XdgPaths::autostartEntry() and this executable.
    explicit AutostartEntry(QString entryPath = QString(), QString executablePath = QString());

    static QString launchedAtLoginArgument();
    static bool wasLaunchedAtLogin(const QStringList &arguments);

    // An Exec argument quoted by the desktop-entry rules, before the value is escaped as a string.
    static QString quoteExecArgument(const QString &argument);
    // A string value escaped by the desktop-entry rules (backslash, line breaks, tabs, a leading blank).
    static QString escapeValue(const QString &value);
    // The whole entry as it is written.
    QString contents() const;

    QString entryPath() const;

    // True while the entry exists and is neither hidden nor switched off by the desktop's own autostart settings.
    bool isRegistered() const override;
    // Writes the entry atomically, replacing an older one.
    bool registerItem(QString *error) override;
    // Removes the entry; an entry that is not there counts as removed.
    bool unregisterItem(QString *error) override;

private:
    QString path;
    QString executable;
};

}
