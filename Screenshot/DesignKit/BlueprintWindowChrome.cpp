// The chrome is applied again once the event loop has run: a style or theme change that arrives with the same
// event may still repaint the window's palette after us.
#include "BlueprintWindowChrome.h"

#include "BlueprintPalette.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

BlueprintWindowChrome *BlueprintWindowChrome::install(QWidget *window)
{
    auto *chrome = new BlueprintWindowChrome(window);
    chrome->applyNowAndAgainLater();
    return chrome;
}

BlueprintWindowChrome::BlueprintWindowChrome(QWidget *window)
    : QObject(window)
    , window(window)
{
    window->installEventFilter(this);
}

void BlueprintWindowChrome::apply(QWidget *window)
{
    const BlueprintPalette &palette = BlueprintPalette::forDesktop();
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, palette.chrome.toQColor());
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    window->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BlueprintWindowChrome::applyNowAndAgainLater()
{
    if (!window)
        return;
    apply(window);
    QTimer::singleShot(0, this, [this] {
        if (window)
            apply(window);
    });
}

bool BlueprintWindowChrome::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ThemeChange:
        if (watched == window)
            applyNowAndAgainLater();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
