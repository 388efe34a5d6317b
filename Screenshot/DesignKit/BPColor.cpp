// Packing and conversion of kit colours.
#include "BPColor.h"

#include <cmath>

namespace {

std::uint32_t byteOf(double component)
{
    return static_cast<std::uint32_t>(std::round(component * 255));
}

}

const BPColor &BPColor::clear()
{
    static const BPColor transparent{0, 0, 0, 0};
    return transparent;
}

std::uint32_t BPColor::argb() const
{
    return byteOf(a) << 24 | byteOf(r) << 16 | byteOf(g) << 8 | byteOf(b);
}

QColor BPColor::toQColor() const
{
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}

QColor BPColor::withOpacity(double opacity) const
{
    return BPColor{r, g, b, opacity}.toQColor();
}
