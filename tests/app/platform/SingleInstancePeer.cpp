// Another copy of the program as the single-instance tests need it, run as a separate process:
//   peer FOLDER claim [HOLD_MS]   claims, prints "owner", "elsewhere" or "unguarded", keeps the claim HOLD_MS;
//                                 "held" for HOLD_MS keeps it until standard input ends
//   peer FOLDER send FILE...      hands the files over; exit 0 when the owner answered
//   peer FOLDER raw TEXT          writes TEXT as it stands (no newline added) and prints what comes back
//   peer FOLDER raw-bytes N       the same with N letters and no newline
//   peer FOLDER silent MS         connects and says nothing for MS milliseconds
#include "platform/LocalSingleInstance.h"
#include "platform/MemoryLog.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QThread>
#include <iostream>
#include <string>

using vantle::platform::LocalSingleInstance;
using vantle::platform::SingleInstance;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 2;
    vantle::platform::MemoryLog log;
    LocalSingleInstance instance(log, arguments[1]);
    const QString mode = arguments[2];
    if (mode == QLatin1String("claim")) {
        const SingleInstance::Claim claim = instance.claim();
        std::cout << (claim == SingleInstance::Claim::Owner         ? "owner"
                          : claim == SingleInstance::Claim::Unguarded ? "unguarded"
                                                                      : "elsewhere")
                  << std::endl;
        if (arguments.value(3) == QLatin1String("held")) {
            for (std::string line; std::getline(std::cin, line);) {
            }
        } else {
            QThread::msleep(arguments.value(3).toULong());
        }
        return 0;
    }
    if (mode == QLatin1String("send"))
        return instance.sendFiles(arguments.mid(3), std::chrono::milliseconds(2000)) ? 0 : 1;
    QLocalSocket socket;
    socket.connectToServer(instance.socketPath());
    if (!socket.waitForConnected(2000))
        return 1;
    if (mode == QLatin1String("raw") || mode == QLatin1String("raw-bytes")) {
        socket.write(mode == QLatin1String("raw") ? arguments.value(3).toUtf8()
                                                  : QByteArray(arguments.value(3).toLongLong(), 'x'));
        socket.waitForBytesWritten(2000);
        socket.waitForReadyRead(3000);
        std::cout << "answer[" << socket.readAll().toStdString() << "]" << std::endl;
        return 0;
    }
    if (mode == QLatin1String("silent")) {
        QThread::msleep(arguments.value(3).toULong());
        return 0;
    }
    return 2;
}
