/*
 * Paints a named symbol across a widget of fixed size, asking the tint function for its colour at
 * every paint, so a changed palette takes effect with the next repaint.
 */
#include "TintedSymbol.h"

#include "BlueprintEnvironment.h"
#include "SymbolImage.h"

#include <QPainter>

TintedSymbol::TintedSymbol(const QString &name, const QSize &size, Tint tint, QWidget *parent)
    : QWidget(parent)
    , symbol(name)
    , frame(size)
    , tint(std::move(tint))
{
    setFixedSize(size);
}

QColor TintedSymbol::colour() const
{
    return tint(BlueprintEnvironment::palette(this));
}

void TintedSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, symbol, QRectF(rect()), colour());
}
