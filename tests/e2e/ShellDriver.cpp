// The application delegate on the real desktop, as the end-to-end tests drive it: it starts up as the program
// does (the single-copy guard, the shortcuts, the overlay), shows each capture in a plain editor window holding
// the canvas, and quits on a signal or a command. There is no tray. Arguments are the program's own.
//
// Reports, one line each on standard output:
//   "ready"            start-up has run in the copy that owns the session
//   "overlay WINDOW"   a capture started; WINDOW is the overlay's X id
//   "editor"           a capture is shown in the editor window
//   "status TEXT"      the capture status changed
//   "arrow"            the arrow of the "arrow" command is drawn
//   "exited CODE"      the event loop ended with CODE (last)
// Commands on standard input: "arrow" (an arrow drawn through the engine across the open capture), "quit".
#include "AppDelegate.h"
#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CanvasView.h"
#include "CropBarState.h"
#include "DesktopServices.h"
#include "Diagnostics.h"
#include "LaunchTiming.h"
#include "RecentsStore.h"
#include "RegionSelectWindow.h"
#include "StandardInputLines.h"
#include "ToolState.h"
#include "WindowPresentation.h"

#include "platform/LocalSingleInstance.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <unistd.h>

namespace {

void report(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

class Shell {
public:
    explicit Shell(const ShellCommandLine &commandLine)
        : instance(log)
        , desktop({log, defaults, loginItem, instance})
        , delegate(desktop.shellServices(), hooks(), commandLine)
        , readout(desktop.clock)
        , tools(defaults)
        , container(desktop.canvasServices(),
                    CanvasContainer::Models{state, tools, readout, cropBar, &delegate.recents()})
        , input([this](const QString &line) { run(line); }, [] {})
    {
        desktop.setProcessWide(true);
        // Setup is finished: start-up goes straight to its notices, and a capture makes no sound or copy.
        defaults.setBoolean("onboarding.completed", true);
        delegate.settings().setShutterSoundMode(AppSettings::ShutterSoundMode::Off);
        delegate.settings().setCopyToClipboardOnCapture(false);
        editor.setWindowTitle(WindowPresentation::editorWindowTitle());
        editor.setMinimumSize(820, 480);
        auto *layout = new QVBoxLayout(&editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&container);
        QObject::connect(&delegate.capture(), &CaptureService::statusChanged,
                         [this] { report(QStringLiteral("status ") + delegate.capture().status()); });
        QObject::connect(&delegate.capture(), &CaptureService::isCapturingChanged, [this] {
            if (!delegate.capture().isCapturing())
                return;
            QTimer::singleShot(0, [] {
                if (RegionSelectWindow *overlay = RegionSelectWindow::warmWindow())
                    report(QStringLiteral("overlay %1").arg(overlay->winId()));
            });
        });
        delegate.installTerminationSignals();
    }

    ~Shell() { desktop.setProcessWide(false); }

    void start()
    {
        delegate.runStartup();
        if (delegate.isLaunched())
            report(QStringLiteral("ready"));
    }

private:
    ShellHooks hooks()
    {
        ShellHooks shellHooks;
        shellHooks.showEditor = [this](const CapturedImage &capture) {
            container.setCapture(capture);
            container.presentWindow();
            report(QStringLiteral("editor"));
        };
        return shellHooks;
    }

    void run(const QString &line)
    {
        if (line == QLatin1String("arrow"))
            drawArrow();
        else if (line == QLatin1String("quit"))
            delegate.requestQuit();
    }

    void drawArrow()
    {
        CanvasView *view = container.view();
        if (view == nullptr || view->document() == nullptr) {
            report(QStringLiteral("arrow none"));
            return;
        }
        VantleDoc doc = view->document();
        vantle_doc_set_tool(doc, VantleToolArrow);
        const QSizeF image = view->imageSize();
        vantle_doc_pointer_down(doc, float(image.width() * 0.2), float(image.height() * 0.2), 0);
        vantle_doc_pointer_dragged(doc, float(image.width() * 0.5), float(image.height() * 0.5), 0);
        vantle_doc_pointer_up(doc, float(image.width() * 0.8), float(image.height() * 0.7), 0);
        report(QStringLiteral("arrow"));
    }

    vantle::platform::MemoryLog log;
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::LocalSingleInstance instance;
    DesktopServices desktop;
    AppDelegate delegate;
    CanvasState state;
    CanvasReadout readout;
    ToolState tools;
    CropBarState cropBar;
    QWidget editor;
    CanvasContainer container;
    StandardInputLines input;
};

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    LaunchTiming::takeAppInitStamps();
    int result = 0;
    {
        Shell shell(ShellCommandLine::parse(application.arguments().mid(1), QDir::currentPath()));
        QTimer::singleShot(0, [&shell] { shell.start(); });
        result = QApplication::exec();
    }
    report(QStringLiteral("exited %1").arg(result));
    return result;
}
