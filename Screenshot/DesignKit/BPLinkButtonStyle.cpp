// The link button has no background; only its label changes while pressed.
#include "BPLinkButtonStyle.h"

#include "BPFont.h"

BPLinkButtonStyle::BPLinkButtonStyle(double size)
    : size(size)
{
}

QFont BPLinkButtonStyle::font() const
{
    return BPFont::system(size, QFont::Medium);
}

QColor BPLinkButtonStyle::labelColor(const BlueprintPalette &bp, bool pressed) const
{
    return bp.acc.withOpacity(pressed ? 0.6 : 1);
}
