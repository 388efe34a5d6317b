// The tint is the accent with its own opacity, in the roles Qt's styles draw accents with.
#include "BlueprintTinted.h"

#include <QWidget>

BlueprintTinted *BlueprintTinted::apply(QWidget *widget)
{
    auto *tinted = new BlueprintTinted(widget);
    tinted->follow();
    return tinted;
}

void BlueprintTinted::applyPalette(QWidget *widget, const BlueprintPalette &palette)
{
    QPalette colours = widget->palette();
    const QColor accent = palette.acc.toQColor();
    colours.setColor(QPalette::Highlight, accent);
    colours.setColor(QPalette::HighlightedText, palette.accInk.toQColor());
    colours.setColor(QPalette::Link, accent);
    widget->setPalette(colours);
}
