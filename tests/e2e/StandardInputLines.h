// The commands a test writes to a driver program's standard input, handed on a whole line at a time as they
// arrive, so each driver keeps only its table of commands.
#pragma once

#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <string>

class StandardInputLines {
public:
    // `line` gets each line without its newline. At the input's end (the test closed it or ended) nothing more is
    // read and `ended` runs: by default the application quits.
    explicit StandardInputLines(std::function<void(const QString &line)> line,
                                std::function<void()> ended = defaultEnd());

    static std::function<void()> defaultEnd();

private:
    void read();

    std::function<void(const QString &)> onLine;
    std::function<void()> onEnd;
    QSocketNotifier notifier;
    std::string pending;
};
