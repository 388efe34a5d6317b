// A small program the end-to-end tests drive through its standard input: a tray icon, tray toasts and windows
// brought to the front or shown plainly, on the real window system. It reports the tray icon's geometry and
// what it did on standard output, one line each.
//
// Commands: "icon" (reports the tray icon's geometry as Qt knows it), "toast TITLE<TAB>DETAIL", "window TITLE" (shown without bringing it to the front),
// "front TITLE" (shown through bringToFront), "bare TITLE" (an 820 × 720 pixel window Qt never paints, shown;
// reports "bare shown" once exposed), "direct" (draws into that window, past any backing store, two parts of an
// 800 × 700 image whose pixel (x, y) is (x mod 256, y mod 256, 128) with its corner at (10, 20): rows 0 to 399
// whole, and x 100 to 299 of rows 500 to 649; reports "direct 1", or "direct 0" when it could not), "quit". A
// window that leaves the screen returns the application to the system tray, as the application's own windows do.
#include "StandardInputLines.h"
#include "ToastCard.h"
#include "TrayToast.h"
#include "WindowPresentation.h"

#include "platform/SystemClock.h"
#include "platform/X11WindowSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

using vantle::platform::ActivationPolicy;

namespace {

void report(const std::string &line)
{
    std::cout << line << std::endl;
}

std::string describe(const QRect &rect)
{
    return std::to_string(rect.x()) + ' ' + std::to_string(rect.y()) + ' ' + std::to_string(rect.width()) + ' '
        + std::to_string(rect.height());
}

QIcon trayIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(79, 209, 255), 2));
    painter.drawRoundedRect(QRectF(3, 5, 16, 12), 2, 2);
    painter.drawEllipse(QPointF(11, 11), 3, 3);
    return QIcon(pixmap);
}

// A window that hands the application back to the tray once it has left the screen.
class DriverWindow : public QWidget {
public:
    DriverWindow(const QString &title, WindowPresentation &presentation)
        : presentation(presentation)
    {
        setWindowTitle(title);
        resize(360, 220);
    }

protected:
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        QTimer::singleShot(0, [&presentation = presentation] { presentation.returnToMenuBarOnly(); });
    }

private:
    WindowPresentation &presentation;
};

class Driver {
public:
    explicit Driver(std::chrono::milliseconds toastTime)
        : presentation(windowSystem, clock)
        , toast(windowSystem, clock, [this] { return tray.isVisible() ? tray.geometry() : QRect(); }, toastTime)
        , input([this](const QString &line) { run(line.toStdString()); })
    {
        windowSystem.setActivationPolicy(ActivationPolicy::Accessory);
        tray.setIcon(trayIcon());
        tray.show();
        QObject::connect(&toast, &TrayToast::toastShown,
                         [](ToastCard *card) { report("toast shown " + describe(card->geometry())); });
        QObject::connect(&toast, &TrayToast::toastRemoved, [] { report("toast removed"); });
    }

private:

    void run(const std::string &line)
    {
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const QString argument = space == std::string::npos ? QString() : QString::fromStdString(line.substr(space + 1));
        if (command == "icon") {
            report("icon " + describe(tray.geometry()));
        } else if (command == "toast") {
            const auto parts = argument.split('\t');
            toast.showToast(parts.value(0), parts.value(1));
        } else if (command == "window") {
            window(argument).show();
            report("window shown");
        } else if (command == "front") {
            presentation.bringToFront([this, argument] {
                QWidget &shown = window(argument);
                shown.show();
                shown.raise();
                shown.activateWindow();
                report("front done");
            });
        } else if (command == "bare") {
            showBareWindow(argument);
        } else if (command == "direct") {
            drawPatternDirectly();
        } else if (command == "quit") {
            QApplication::quit();
        }
    }

    void showBareWindow(const QString &title)
    {
        bare = std::make_unique<QWindow>();
        bare->setTitle(title);
        bare->resize(820, 720);
        bare->show();
        QElapsedTimer waited;
        waited.start();
        while (!bare->isExposed() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        report(bare->isExposed() ? "bare shown" : "bare not shown");
    }

    void drawPatternDirectly()
    {
        QImage pattern(800, 700, QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgb(x & 255, y & 255, 128));
        const QRegion part = QRegion(0, 0, 800, 400) + QRegion(100, 500, 200, 150);
        const bool drawn = bare && windowSystem.drawDirectly(bare.get(), QPoint(10, 20), pattern, part);
        report(std::string("direct ") + (drawn ? "1" : "0"));
    }

    QWidget &window(const QString &title)
    {
        auto &slot = windows[title];
        if (!slot)
            slot = std::make_unique<DriverWindow>(title, presentation);
        return *slot;
    }

    vantle::platform::X11WindowSystem windowSystem;
    vantle::platform::SystemClock clock;
    WindowPresentation presentation;
    QSystemTrayIcon tray;
    TrayToast toast;
    StandardInputLines input;
    std::map<QString, std::unique_ptr<DriverWindow>> windows;
    std::unique_ptr<QWindow> bare;
};

}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    std::chrono::milliseconds toastTime = TrayToast::defaultShowTime;
    const QStringList arguments = QApplication::arguments();
    const auto option = arguments.indexOf("--toast-milliseconds");
    if (option >= 0 && option + 1 < arguments.size())
        toastTime = std::chrono::milliseconds(arguments[option + 1].toInt());
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        report("no tray");
    Driver driver(toastTime);
    report("ready");
    return QApplication::exec();
}
