/*
 * Carries a termination signal out of the handler, where very few calls are allowed, into ordinary
 * Qt code. The constructor has the pipe and its notifier ready before it installs the handlers,
 * and the destructor puts the previous handlers back before it closes the pipe. The handler can
 * reach no object, so it finds the pipe through the file-wide writeEnd.
 */
#include "TerminationSignals.h"

#include "Diagnostics.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int handled[3] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t writeEnd = -1;

void onSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeEnd >= 0) {
        // Nothing can be done about a full pipe here; one byte waiting is enough to wake the loop.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

}

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, so that the handler cannot stall on a full pipe and readPipe() stops at an
    // empty one.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        logDiagnostic(QStringLiteral("[signals] no pipe for the termination signals"));
        return;
    }
    writeEnd = pipeEnds[1];
    notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = true;
    // The call stands before "&& installed", so one failure does not keep the remaining signals
    // from being tried.
    for (int index = 0; index < 3; ++index)
        installed = ::sigaction(handled[index], &action, &previous[index]) == 0 && installed;
    if (!installed)
        logDiagnostic(QStringLiteral("[signals] a termination signal handler could not be installed"));
}

TerminationSignals::~TerminationSignals()
{
    for (int index = 0; index < 3; ++index)
        ::sigaction(handled[index], &previous[index], nullptr);
    writeEnd = -1;
    notifier.reset();
    for (const int end : pipeEnds) {
        if (end >= 0)
            ::close(end);
    }
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(byte);
}
