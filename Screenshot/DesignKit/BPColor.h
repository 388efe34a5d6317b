// A colour of the design kit: red, green and blue in sRGB and an alpha, each from 0 to 1, and the packed word
// the view renderer takes.
#pragma once

#include <QColor>
#include <cstdint>

struct BPColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // Built from bytes as the palette table gives them, with an opacity of 0 to 1.
    static constexpr BPColor fromBytes(int red, int green, int blue, double alpha = 1)
    {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    // Fully transparent.
    static const BPColor &clear();

    // 0xAARRGGBB, each component rounded to the nearest byte, halves away from zero.
    std::uint32_t argb() const;
    QColor toQColor() const;
    // The colour's red, green and blue with an opacity of the caller's own.
    QColor withOpacity(double opacity) const;

    bool operator==(const BPColor &) const = default;
};
