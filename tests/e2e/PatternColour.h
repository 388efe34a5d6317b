// The colour the pattern window paints at a pixel of its own: every pixel of a window up to 4096 px a side
// differs from its neighbours, and none is the capture driver's own colour.
#pragma once

#include <cstdint>

// 0xAARRGGBB, opaque.
inline uint32_t patternColour(int x, int y)
{
    const uint32_t red = static_cast<uint32_t>(x * 7) & 0xff;
    const uint32_t green = static_cast<uint32_t>(y * 5) & 0xff;
    const uint32_t blue = (static_cast<uint32_t>((x >> 8) * 16 + (y >> 8)) & 0x7f) | 0x80;
    return 0xff000000u | red << 16 | green << 8 | blue;
}
