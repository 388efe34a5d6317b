// Placement of the tray toast in global coordinates (y grows downwards).
#include "ToastPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QPoint ToastPlacement::origin(QSize card, QRect iconGeometry, const QList<ToastScreen> &screens)
{
    if (iconGeometry.width() > 0 && iconGeometry.height() > 0) {
        const auto screen = std::find_if(screens.begin(), screens.end(), [&](const ToastScreen &candidate) {
            return candidate.geometry.intersects(iconGeometry);
        });
        if (screen != screens.end())
            return besideIcon(card, iconGeometry, *screen);
    }
    return fallback(card, screens);
}

QPoint ToastPlacement::besideIcon(QSize card, QRect icon, const ToastScreen &screen)
{
    const QRect &area = screen.available;
    // The right-hand limit is applied last: on a screen narrower than the card it wins.
    int x = icon.x() + icon.width() / 2 - card.width() / 2;
    x = std::max(x, area.x() + edgeMargin);
    x = std::min(x, area.x() + area.width() - card.width() - edgeMargin);

    const bool trayAtBottom = icon.center().y() > screen.geometry.center().y();
    int y = trayAtBottom ? icon.y() - iconGap - card.height() : icon.y() + icon.height() + iconGap;
    // The bottom limit is applied last as well.
    y = std::max(y, area.y());
    y = std::min(y, area.y() + area.height() - card.height());
    return {x, y};
}

QPoint ToastPlacement::fallback(QSize card, const QList<ToastScreen> &screens)
{
    if (screens.isEmpty())
        return {edgeMargin, iconGap};
    const QRect &area = screens.front().available;
    return {area.x() + area.width() - card.width() - edgeMargin, area.y() + iconGap};
}

QList<ToastScreen> ToastPlacement::desktopScreens()
{
    QList<ToastScreen> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}
