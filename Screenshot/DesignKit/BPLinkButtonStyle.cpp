// The link button has no background; only its label changes while pressed.
#include "BPLinkButtonStyle.h"

#include "BPButton.h"
#include "BPFont.h"

#include <memory>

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

BPButton *BPLinkButtonStyle::button(const QString &text, QWidget *parent)
{
    return new BPButton(text, std::make_unique<BPLinkButtonStyle>(12), parent);
}
