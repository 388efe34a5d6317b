// The offscreen export pipeline: the full-size render of a base image with the document drawn over
// it, the export's margin colour and reduced size, and copying a rectangle out of a pixel buffer.
#pragma once

#include <cstdint>

#include "annotation/render/view_frame.h"

namespace vantle::annotation {

// Renders the source (placed at offset × scale) and what callback draws over it onto a destination
// of the given size filled with background (0xAARRGGBB). A scale below 1 shrinks the drawing with a
// smoothing filter; scales of 1 or more draw at full size with nearest sampling. False on invalid
// arguments, a destination or source over 32767 pixels a side, or when a surface cannot be made.
// source_id, when not 0, is an id from new_image_id that the caller keeps for exactly these pixels: what the
// renderer learnt of them in an earlier export is then used again instead of being worked out anew.
bool export_image(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                  int32_t offset_x, int32_t offset_y, float scale, int32_t destination_width,
                  int32_t destination_height, uint32_t background, DrawCallback callback, void* context,
                  uint8_t* destination, int32_t destination_stride, uint64_t source_id = 0);

// The margin colour an export to path uses: a JPEG has no alpha, so its margin becomes opaque
// (white when the margin is fully transparent, else the same colour at full alpha).
uint32_t export_margin_color(uint32_t margin, const char* path);

struct ExportSize {
  int32_t width = 0;
  int32_t height = 0;
  bool resample = false;
};

// The size a canvas is written at: reduced by a scale strictly between 0 and 1 (each side rounded and
// at least 1), else unchanged without resampling.
ExportSize export_target_size(int32_t canvas_width, int32_t canvas_height, float scale);

// Writes a rendered export canvas to path in the format its extension names: reduced first with the
// cubic resampler when scale lies strictly between 0 and 1 (see export_target_size). False when the
// resampling, the encoding or the write fails; the file at path is then as it was.
bool write_export_file(const uint8_t* canvas, int32_t canvas_width, int32_t canvas_height, int32_t canvas_stride,
                       float scale, const char* path, int32_t quality, bool lossless);

// Copies the rectangle (x, y, w, h) of the source into destination rows destination_stride apart.
bool copy_bgra_rect(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                    int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* destination, int32_t destination_stride);

}  // namespace vantle::annotation
