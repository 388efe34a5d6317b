// Where the tray toast goes: just below the tray icon (just above it when the tray sits at the bottom of its
// screen), kept inside the screen's work area, or the work area's top-right corner when the tray tells no place.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

struct ToastScreen {
    QRect geometry;
    QRect available; // the work area: the screen without the panels that reserve space
};

class ToastPlacement {
public:
    static constexpr int edgeMargin = 8; // between the card and the work area's side edges
    static constexpr int iconGap = 6;    // between the card and the tray icon, or the work area's top

    // The card's top-left corner in global coordinates. The icon geometry is empty when the tray gives none;
    // the screens are in the desktop's order, the primary first.
    static QPoint origin(QSize card, QRect iconGeometry, const QList<ToastScreen> &screens);
    static QList<ToastScreen> desktopScreens();

private:
    static QPoint besideIcon(QSize card, QRect icon, const ToastScreen &screen);
    static QPoint fallback(QSize card, const QList<ToastScreen> &screens);
};
