// The quiet button's wash deepens while pressed, a little less on the light palette.
#include "BPQuietButtonStyle.h"

#include "BPFont.h"
#include "BPRoundedShape.h"

#include <QPainter>

// Supplies the font, padding and colours of a bordered secondary button. The large flag sets type
// and padding; the pressed state changes only the background, as the label colour ignores it.
BPQuietButtonStyle::BPQuietButtonStyle(bool large)
    : large(large)
{
}

QFont BPQuietButtonStyle::font() const
{
    return BPFont::system(large ? 14 : 12.5, QFont::Medium);
}

QMarginsF BPQuietButtonStyle::padding() const
{
    const double horizontal = large ? 16 : 10;
    const double vertical = large ? 8 : 4;
    return {horizontal, vertical, horizontal, vertical};
}

QColor BPQuietButtonStyle::labelColor(const BlueprintPalette &bp, bool) const
{
    return bp.txt.toQColor();
}

void BPQuietButtonStyle::paintBackground(QPainter &painter, const QRectF &rect, const BlueprintPalette &bp,
                                         bool pressed) const
{
    // The opacity of the accent fill goes from 0.12 to 0.2 when pressed on the dark palette, and
    // from 0.1 to 0.16 on the light one.
    const double wash = pressed ? bp.choose(0.2, 0.16) : bp.choose(0.12, 0.1);
    BPRoundedShape::paint(painter, rect, cornerRadius, bp.acc.withOpacity(wash), bp.line.toQColor());
}
