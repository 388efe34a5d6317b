// SIGTERM, SIGINT and SIGHUP turned into a Qt signal on the main thread: the handler only writes the signal's
// number into a pipe, which a socket notifier reads in the event loop. One object at a time; the previous
// handlers come back when it is destroyed.
#pragma once

#include <QObject>
#include <csignal>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up (logged); the signals then keep their defaults.
    bool isInstalled() const { return installed; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    int pipeEnds[2] = {-1, -1};
    struct sigaction previous[3] = {};
    bool installed = false;
    std::unique_ptr<QSocketNotifier> notifier;
};
