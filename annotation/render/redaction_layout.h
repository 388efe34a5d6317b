// What a secure redaction keeps of the layout it hides: the background colour, the text lines (where they
// run, how tall, their baseline and ink colour), solid blocks and compact round elements, snapped to a
// coarse grid so that small changes in the capture do not change the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "annotation/render/redaction_palette.h"

namespace vantle::annotation {

struct RedactionLine {
  float top = 0.0f, bottom = 0.0f, baseline = 0.0f, left = 0.0f, right = 0.0f;
  std::uint32_t color = 0;  // 0xFFRRGGBB ink colour

  bool operator==(const RedactionLine&) const = default;
};

struct RedactionBlock {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  std::uint32_t color = 0;

  bool operator==(const RedactionBlock&) const = default;
};

struct RedactionBox {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

  bool operator==(const RedactionBox&) const = default;
};

struct RedactionLayout {
  std::uint32_t background = 0;  // 0xFFRRGGBB; 0 when not found
  std::uint8_t solid = 0;        // 1 when the background covers at least half of the opaque pixels
  std::vector<RedactionLine> lines;      // by top, then left
  std::vector<RedactionBlock> blocks;    // in component order
  std::vector<RedactionBox> elements;    // by top, then left

  bool operator==(const RedactionLayout&) const = default;
};

// Finds the layout of width × height premultiplied BGRA pixels, judging contrast by the region's palette.
// Regions with fewer than two palette colours, no opaque pixel, or a side past the raster limit give the
// empty layout (background 0).
RedactionLayout find_redaction_layout(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t width,
                                      std::int32_t height, const RedactionPalette& palette);

// The palette of a redaction's background texture: the palette without the colours of its text lines and
// blocks, keeping the one nearest to the background colour.
RedactionPalette background_palette(const RedactionPalette& palette, const RedactionLayout& layout);

}  // namespace vantle::annotation
