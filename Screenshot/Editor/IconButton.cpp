// The glyph takes the accent when active and the primary ink under the pointer; the whole cell is drawn at
// 35 % opacity while disabled.
#include "IconButton.h"

#include "BPFont.h"
#include "BlueprintPalette.h"
#include "CellHighlight.h"
#include "KeyedGlyph.h"
#include "SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double labelPadding = 5;
constexpr double symbolSide = 17;

QFont labelFont()
{
    return BPFont::system(12, QFont::DemiBold);
}

}

IconButton::IconButton(QWidget *parent)
    : ToolbarCell(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action)
            action();
    });
}

void IconButton::setSymbol(const QString &systemName)
{
    symbolName = systemName;
    refresh();
}

void IconButton::setLabel(const QString &label)
{
    setText(label);
    refresh();
}

void IconButton::setKeyHint(const QString &newHint)
{
    if (hint == newHint)
        return;
    hint = newHint;
    refresh();
}

void IconButton::setActive(bool newActive)
{
    if (active == newActive)
        return;
    active = newActive;
    update();
}

void IconButton::setAction(std::function<void()> newAction)
{
    action = std::move(newAction);
}

QColor IconButton::glyphColor() const
{
    const BlueprintPalette &bp = blueprint();
    if (active)
        return bp.acc.toQColor();
    return (isHovering() ? bp.txt : bp.txt2).toQColor();
}

QColor IconButton::hintColor() const
{
    const BlueprintPalette &bp = blueprint();
    return active ? bp.acc.withOpacity(0.85) : bp.txt2.withOpacity(0.9);
}

QSize IconButton::sizeHint() const
{
    QSize size = KeyedGlyph::size(hint);
    if (!text().isEmpty()) {
        const double glyph = QFontMetricsF(labelFont()).horizontalAdvance(text()) + 2 * labelPadding;
        size.setWidth(std::max(size.width(), int(std::ceil(glyph))));
    }
    return size;
}

void IconButton::paintCell(QPainter &painter)
{
    const BlueprintPalette &bp = blueprint();
    const QRectF cell(rect());
    if (!isEnabled())
        painter.setOpacity(0.35);
    CellHighlight::paintBehind(painter, cell, bp, active, isHovering());
    paintGlyph(painter, KeyedGlyph::glyphRect(cell, hint));
    KeyedGlyph::paintHint(painter, cell, hint, hintColor());
    CellHighlight::paintOver(painter, cell, bp, active);
}

void IconButton::paintGlyph(QPainter &painter, const QRectF &glyph)
{
    if (!text().isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(glyphColor());
        painter.drawText(glyph, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    const QRectF icon(glyph.center().x() - symbolSide / 2, glyph.center().y() - symbolSide / 2, symbolSide,
                      symbolSide);
    SymbolImage::paint(painter, symbolName, icon, glyphColor());
}
