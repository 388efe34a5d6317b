// PNG encoding in bands of rows that run side by side: each band is filtered (the five row filters, chosen per
// row by the smallest sum of absolute differences) and deflated at zlib level 6 as its own piece of one zlib
// stream, primed with the previous band's last 32 KiB and ended with a sync flush, and the pieces' Adler-32
// sums are joined; every decoder reads one ordinary PNG. Helpers run through the installed hook; without one,
// or when helpers are late, the calling thread encodes the bands itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vantle::annotation {

using PngHelperTask = void (*)(void* context);
// Runs the task on another thread, some time later.
using PngHelperHook = void (*)(PngHelperTask task, void* context);

// Process-wide; null runs every band on the encoding thread.
void set_png_helper_hook(PngHelperHook hook);

// Rows per band: at most this many bands are made, and none smaller than minimum_band_rows.
inline constexpr int32_t maximum_png_bands = 64;
inline constexpr int32_t minimum_png_band_rows = 16;

// Premultiplied BGRA in, PNG bytes out (RGB when every pixel is opaque, else RGBA); no text chunks.
std::optional<std::vector<uint8_t>> encode_png_in_bands(const uint8_t* pixels, int32_t width, int32_t height,
                                                        int32_t stride, int32_t helpers);

}  // namespace vantle::annotation
