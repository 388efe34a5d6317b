// The settings store kept as one JSON object in a file, written atomically on every change and watched, so a
// write by another process reaches this one. A file that cannot be read is logged and set aside before the
// first write replaces it, never overwritten unseen, nor is a file set aside before.
#pragma once

#include "platform/SettingsStore.h"

#include <QFileSystemWatcher>

namespace vantle::platform {

class Log;

class JsonSettingsStore final : public SettingsStore {
    Q_OBJECT

public:
    // Reads the file now (a missing file is an empty store) and starts watching it.
    JsonSettingsStore(const QString &path, Log &log, QObject *parent = nullptr);

    // $XDG_CONFIG_HOME/software.vantleworks.screenshot/defaults.json
    static QString standardPath();
    // Where an unreadable file is moved before the store writes a new one: "<path>.broken" for the first,
    // "<path>.broken-2", "<path>.broken-3", … when those before are taken.
    static QString setAsidePath(const QString &path, int number = 1);

    QString path() const;
    bool storedValuesWereUnreadable() const override;

    // Reads the file again and reports every key whose value changed; the watcher calls it.
    void reload();

protected:
    QJsonValue storedValue(const QString &key) const override;
    void storeValue(const QString &key, const QJsonValue &value) override;

private:
    std::optional<QJsonObject> readFile(QString *error) const;
    void persist();
    bool setBrokenFileAside();
    void watch();

    QString filePath;
    Log &log;
    QJsonObject stored;
    bool fileIsBroken = false;
    bool unreadableAtStart = false;
    // A failed write is said once, until a write succeeds again.
    bool writeFailureSaid = false;
    QFileSystemWatcher watcher;
};

}
