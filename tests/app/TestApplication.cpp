// One application object for the whole test process: Qt allows only one, and some tests need its event loop.
#include "TestApplication.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QInputDevice>
#include <csignal>
#include <sys/resource.h>

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // A key or mouse event registers Qt's primary devices in a process-wide list, which must outlive the
    // application below: touching the list first makes it so (else the process crashes at exit).
    QInputDevice::devices();
    // The same for the cache of the desktop theme's icons, whose clean-up the application runs as it ends: an
    // absolute path is looked up in the cache and then read as a file, without asking the theme.
    QIcon::fromTheme(QStringLiteral("/"));
    static int argc = 1;
    static char name[] = "app_tests";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

ScopedEnvironment::ScopedEnvironment(const char *name, const QString &value)
    : name(name)
{
    if (qEnvironmentVariableIsSet(name))
        previous = qgetenv(name);
    qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous)
        qputenv(name, *previous);
    else
        qunsetenv(name);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(long bytes)
{
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
}
