// Reads what is there each time the input is readable; a line split across two reads waits for its end.
#include "StandardInputLines.h"

#include <QCoreApplication>
#include <unistd.h>

StandardInputLines::StandardInputLines(std::function<void(const QString &)> line, std::function<void()> ended)
    : onLine(std::move(line))
    , onEnd(std::move(ended))
    , notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    QObject::connect(&notifier, &QSocketNotifier::activated, [this] { read(); });
}

std::function<void()> StandardInputLines::defaultEnd()
{
    return [] { QCoreApplication::quit(); };
}

void StandardInputLines::read()
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        // An ended input stays readable: without this the notifier would fire on every turn of the loop.
        notifier.setEnabled(false);
        if (onEnd)
            onEnd();
        return;
    }
    pending.append(buffer, static_cast<size_t>(count));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const QString line = QString::fromStdString(pending.substr(0, end));
        pending.erase(0, end + 1);
        onLine(line);
    }
}
