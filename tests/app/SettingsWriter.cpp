// A second process for the settings tests: opens the settings file, writes one string and exits, failing when
// the store logged a problem.
#include "platform/JsonSettingsStore.h"
#include "platform/MemoryLog.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: settings_writer <settings file> <key> <string>\n");
        return 2;
    }
    vantle::platform::MemoryLog log;
    {
        vantle::platform::JsonSettingsStore store(arguments[1], log);
        store.setString(arguments[2], arguments[3]);
    }
    for (const QString &line : log.lines())
        std::fprintf(stderr, "%s\n", qPrintable(line));
    return log.lines().isEmpty() ? 0 : 1;
}
