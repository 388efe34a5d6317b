// The desktop's appearance changes reach every widget as an application palette or theme change.
#include "BlueprintThemed.h"

#include "BlueprintEnvironment.h"

#include <QEvent>
#include <QWidget>

BlueprintThemed *BlueprintThemed::apply(QWidget *widget)
{
    auto *themed = new BlueprintThemed(widget);
    themed->follow();
    return themed;
}

BlueprintThemed::BlueprintThemed(QWidget *widget)
    : QObject(widget)
    , target(widget)
{
    widget->installEventFilter(this);
}

void BlueprintThemed::follow()
{
    applyPalette(target, BlueprintPalette::forDesktop());
}

void BlueprintThemed::applyPalette(QWidget *widget, const BlueprintPalette &palette)
{
    BlueprintEnvironment::setPalette(widget, palette);
}

bool BlueprintThemed::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target
        && (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange))
        follow();
    return QObject::eventFilter(watched, event);
}
