// File handling of the JSON settings store: reading, atomic writing, setting a broken file aside, watching.
#include "platform/JsonSettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {

namespace {

// Far above any settings file this program writes, far below what would hurt to read at start.
constexpr qint64 maximumFileBytes = 8 * 1024 * 1024;
// A bound on the numbered set-aside names tried, so a folder full of them cannot keep the store searching.
constexpr int maximumSetAsideFiles = 1000;

struct FileBytes {
    bool missing = false;
    QByteArray bytes;
    QString error;
};

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads to the end into result.bytes, which starts with room for one byte more than the file held when it was
// opened: a file that grows while it is read may grow up to the limit, and one byte past it is refused.
void readToEnd(int descriptor, qint64 size, FileBytes &result)
{
    result.bytes.resize(size + 1);
    qint64 filled = 0;
    while (filled <= maximumFileBytes) {
        if (filled == result.bytes.size())
            result.bytes.resize(std::min(2 * filled, maximumFileBytes + 1));
        const ssize_t count = ::read(descriptor, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            result.error = lastError();
        if (count <= 0)
            break;
        filled += count;
    }
    if (filled > maximumFileBytes)
        result.error = QStringLiteral("grew past the limit of %1 bytes while read; refused").arg(maximumFileBytes);
    result.bytes.resize(result.error.isEmpty() ? filled : 0);
}

// Opened without blocking and read only when it is a regular file of a sane size: a named pipe, a device or a
// huge file planted at the settings path must not hang or swamp the program before it has shown anything.
FileBytes readRegularFile(const QString &path)
{
    FileBytes result;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.error = lastError();
        return result;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        result.error = lastError();
    else if (!S_ISREG(status.st_mode))
        result.error = QStringLiteral("not a regular file; refused");
    else if (status.st_size > maximumFileBytes)
        result.error = QStringLiteral("%1 bytes, over the limit of %2; refused").arg(status.st_size).arg(maximumFileBytes);
    else
        readToEnd(descriptor, status.st_size, result);
    ::close(descriptor);
    return result;
}

}

JsonSettingsStore::JsonSettingsStore(const QString &path, Log &log, QObject *parent)
    : SettingsStore(parent)
    , filePath(path)
    , log(log)
{
    QString error;
    if (auto values = readFile(&error)) {
        stored = *values;
    } else {
        fileIsBroken = true;
        unreadableAtStart = true;
        log.write(QStringLiteral("[settings] cannot read %1 (%2); using the defaults, and the file is set aside "
                                 "before the next change is written")
                      .arg(filePath, error));
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        writeFailureSaid = true;
        log.write(QStringLiteral("[settings] cannot make the settings folder %1 (a file may stand where a folder "
                                 "belongs): settings changed now are lost at Quit; move that file away")
                      .arg(folder));
    }
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &JsonSettingsStore::reload);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &JsonSettingsStore::reload);
    watch();
}

QString JsonSettingsStore::standardPath()
{
    return XdgPaths::settingsFile();
}

QString JsonSettingsStore::setAsidePath(const QString &path, int number)
{
    if (number <= 1)
        return path + QStringLiteral(".broken");
    return path + QStringLiteral(".broken-%1").arg(number);
}

QString JsonSettingsStore::path() const
{
    return filePath;
}

bool JsonSettingsStore::storedValuesWereUnreadable() const
{
    return unreadableAtStart;
}

void JsonSettingsStore::reload()
{
    watch();
    QString error;
    const auto values = readFile(&error);
    if (!values) {
        if (!fileIsBroken)
            log.write(QStringLiteral("[settings] cannot read %1 (%2); keeping the values read before")
                          .arg(filePath, error));
        fileIsBroken = true;
        return;
    }
    fileIsBroken = false;
    QSet<QString> keys;
    for (const QString &key : stored.keys())
        keys.insert(key);
    for (const QString &key : values->keys())
        keys.insert(key);
    QHash<QString, QJsonValue> before;
    for (const QString &key : keys)
        before.insert(key, value(key));
    stored = *values;
    for (const QString &key : keys) {
        if (value(key) != before.value(key))
            emit valueChanged(key);
    }
}

QJsonValue JsonSettingsStore::storedValue(const QString &key) const
{
    return stored.value(key);
}

void JsonSettingsStore::storeValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        stored.remove(key);
    else
        stored.insert(key, value);
    persist();
}

std::optional<QJsonObject> JsonSettingsStore::readFile(QString *error) const
{
    const FileBytes file = readRegularFile(filePath);
    if (file.missing)
        return QJsonObject();
    if (!file.error.isEmpty()) {
        *error = file.error;
        return std::nullopt;
    }
    const QByteArray &bytes = file.bytes;
    if (bytes.trimmed().isEmpty())
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

void JsonSettingsStore::persist()
{
    if (fileIsBroken && !setBrokenFileAside())
        return;
    QString error;
    const bool written = AtomicFile::write(filePath, QJsonDocument(stored).toJson(QJsonDocument::Indented), &error);
    if (!written && !writeFailureSaid)
        log.write(QStringLiteral("[settings] cannot write %1 (%2): settings changed now are lost at Quit")
                      .arg(filePath, error));
    writeFailureSaid = !written;
    watch();
}

// The rename itself refuses a taken name (RENAME_NOREPLACE), so a file set aside earlier, by this run or another
// process, is never written over; a file system without that flag gets a check just before the rename.
bool JsonSettingsStore::setBrokenFileAside()
{
    struct stat status {};
    const QByteArray from = QFile::encodeName(filePath);
    if (::lstat(from.constData(), &status) != 0) {
        fileIsBroken = false;
        return true;
    }
    QString aside;
    QString error;
    for (int number = 1; number <= maximumSetAsideFiles; ++number) {
        aside = setAsidePath(filePath, number);
        const QByteArray to = QFile::encodeName(aside);
        int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat taken {};
            if (::lstat(to.constData(), &taken) == 0) {
                errno = EEXIST;
            } else {
                result = ::rename(from.constData(), to.constData());
            }
        }
        if (result == 0) {
            log.write(QStringLiteral("[settings] moved the unreadable %1 to %2").arg(filePath, aside));
            fileIsBroken = false;
            return true;
        }
        if (errno != EEXIST) {
            error = lastError();
            break;
        }
        error = QStringLiteral("%1 names are taken").arg(maximumSetAsideFiles);
    }
    log.write(QStringLiteral("[settings] cannot move the unreadable %1 to %2 (%3); not writing over it")
                  .arg(filePath, aside, error));
    return false;
}

void JsonSettingsStore::watch()
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir() && !watcher.directories().contains(folder))
        watcher.addPath(folder);
    // An atomic write replaces the file, which ends the old file's watch; the new file needs a watch of its own.
    if (QFileInfo::exists(filePath) && !watcher.files().contains(filePath))
        watcher.addPath(filePath);
}

}
