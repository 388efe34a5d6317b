// Written with POSIX calls rather than QSaveFile: QSaveFile (Qt 6.4) reports success when the file-size limit
// cuts a write short, leaving a truncated file in place of the old one.
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

bool writeAll(int fd, const QByteArray &contents)
{
    const char *next = contents.constData();
    qsizetype remaining = contents.size();
    while (remaining > 0) {
        const ssize_t written = ::write(fd, next, static_cast<size_t>(remaining));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        next += written;
        remaining -= written;
    }
    return true;
}

// A new file beside the target, created exclusively with the usual permissions (the umask applies).
int createTemporary(const QString &path, QByteArray *temporaryName)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temporaryName = QFile::encodeName(
            path + QStringLiteral(".tmp-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        const int fd = ::open(temporaryName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}

bool AtomicFile::write(const QString &path, const QByteArray &contents, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    QByteArray temporaryName;
    const int fd = createTemporary(path, &temporaryName);
    if (fd < 0)
        return fail(qt_error_string(errno));
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const QString why = qt_error_string(written ? errno : writeError);
        ::unlink(temporaryName.constData());
        return fail(why);
    }
    if (::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = qt_error_string(errno);
        ::unlink(temporaryName.constData());
        return fail(why);
    }
    syncFolder(folder);
    return true;
}

}
