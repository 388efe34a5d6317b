// Paints a window in the kit's window colour for the desktop's light or dark appearance, and keeps it so when
// the appearance changes. The window manager draws the title bar on X11, so only the background is ours.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class BlueprintWindowChrome : public QObject {
    Q_OBJECT

public:
    // Installs the chrome on the window (which owns it) and applies it now.
    static BlueprintWindowChrome *install(QWidget *window);

    // Sets the window's background to the chrome colour of the desktop's palette.
    static void apply(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BlueprintWindowChrome(QWidget *window);
    void applyNowAndAgainLater();

    QPointer<QWidget> window;
};
