// The engine's picture of each arrowhead style, white for the dark appearance and black for the light one,
// made once per process on first use (six renders at most) and kept. A style the engine could not draw, or
// whose picture does not decode, has no picture.
#pragma once

#include "ArrowHeadStyle.h"

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

class ArrowHeadPreviews {
public:
    // The engine's preview function, in its argument order; replaceable so tests can count or fail renders.
    using Renderer = uint8_t *(*)(int32_t style, int32_t width, int32_t height, float stroke, uint32_t rgba,
                                  size_t *length);

    static constexpr int pixelWidth = 104;
    static constexpr int pixelHeight = 56;
    static constexpr float strokePixels = 6.0f;

    // 52 × 28 at pixel ratio 2.
    static std::optional<QImage> preview(ArrowHeadStyle style, bool dark);
    // "Sharp", "Stealth", "Stealth (narrow)".
    static QString title(ArrowHeadStyle style);

    // Uses the renderer from now on (the engine's for null) and forgets the pictures made so far.
    static void setRenderer(Renderer renderer);
};
