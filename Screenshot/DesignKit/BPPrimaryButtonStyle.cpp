// The primary button dims its fill while pressed.
#include "BPPrimaryButtonStyle.h"

#include "BPFont.h"
#include "BPRoundedShape.h"


// Supplies the font, padding and colours of an accent-filled button. The large flag picks the
// bigger type and padding, while a fixed height, when given, replaces the vertical padding.
BPPrimaryButtonStyle::BPPrimaryButtonStyle(bool large, std::optional<double> height)
    : large(large)
    , fixedHeight(height)
{
}

QFont BPPrimaryButtonStyle::font() const
{
    return BPFont::system(large ? 14 : 12.5, QFont::DemiBold);
}

QMarginsF BPPrimaryButtonStyle::padding() const
{
    const double horizontal = large ? 18 : 11;
    // With a fixed height the padding adds nothing vertically, so the height alone decides;
    // otherwise it is 8 or 4 on each side.
    const double vertical = fixedHeight ? 0 : (large ? 8 : 4);
    return {horizontal, vertical, horizontal, vertical};
}

QColor BPPrimaryButtonStyle::labelColor(const BlueprintPalette &bp, bool) const
{
    return bp.accInk.toQColor();
}

void BPPrimaryButtonStyle::paintBackground(QPainter &painter, const QRectF &rect, const BlueprintPalette &bp,
                                           bool pressed) const
{
    BPRoundedShape::paint(painter, rect, cornerRadius, bp.acc.withOpacity(pressed ? 0.78 : 1), Qt::transparent);
}
