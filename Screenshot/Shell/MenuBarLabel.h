// The tray icon: the application's icon while idle, the seconds left while a timed capture counts down, and the
// one place that opens the editor when a new capture is published. Trays draw no template images, so the icon
// and the digits take the palette's text colour with a thin halo of its chrome colour, readable on any panel.
#pragma once

#include <QImage>
#include <QObject>
#include <QUuid>
#include <functional>

class BlueprintPalette;
class CaptureService;
class CaptureTimer;
class QMenu;
class QSystemTrayIcon;

class MenuBarLabel : public QObject {
    Q_OBJECT

public:
    static constexpr QSize fallbackIconSize{22, 22};

    // showEditor brings the editor window up (creating it or raising the open one).
    MenuBarLabel(CaptureService &capture, CaptureTimer &timer, std::function<void()> showEditor,
                 QObject *parent = nullptr);
    ~MenuBarLabel() override;

    // Puts the icon into the tray (Qt docks it whenever a tray appears); left and right click open the menu.
    void show(QMenu *menu);
    QSystemTrayIcon &trayIcon() const { return *tray; }
    // What the icon shows now.
    QImage currentImage() const;

    // The tray icon tinted; an empty image of the fallback size when the icon file cannot be read.
    static QImage idleIcon(const QString &path, double pixelRatio, const BlueprintPalette &palette);
    // The seconds in decimal digits of a monospaced face, centred in an image of the idle icon's size.
    static QImage countdownIcon(int seconds, QSize points, double pixelRatio, const BlueprintPalette &palette);

private:
    void captureChanged();
    void refreshIcon();

    CaptureService &capture;
    CaptureTimer &timer;
    std::function<void()> showEditor;
    QSystemTrayIcon *tray;
    QUuid lastCapture;
};
