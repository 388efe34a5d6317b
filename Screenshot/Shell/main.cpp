// The program: X11 only, one running copy, a tray icon and the editor window it opens.
#include "AppResources.h"
#include "LaunchTiming.h"
#include "Relaunch.h"
#include "ScreenshotApp.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

bool canReachDisplay()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

}

int main(int argc, char **argv)
{
    // The launch stamps: taken first, before anything else is made.
    LaunchTiming::takeAppInitStamps();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Without a display Qt would abort with its own message; say plainly what is needed instead.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !canReachDisplay()) {
        std::fputs("Vantle Screenshot needs an X11 display.\n", stderr);
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Vantle Screenshot"));
    QApplication::setDesktopFileName(QStringLiteral("software.vantleworks.screenshot"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication application(argc, argv);
    loadAppResources();
    int result = 0;
    const ShellCommandLine commandLine = ShellCommandLine::parse(application.arguments().mid(1), QDir::currentPath());
    // A relaunched copy lets the one that started it end first, so the single-copy check finds it gone.
    if (commandLine.relaunchAfter)
        Relaunch::waitForProcessToEnd(*commandLine.relaunchAfter);
    {
        ScreenshotApp app(commandLine);
        QTimer::singleShot(0, [&app] { app.start(); });
        result = QApplication::exec();
    }
    return result;
}
