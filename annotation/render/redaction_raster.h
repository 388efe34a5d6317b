// Sizing and final pixelation of a secure redaction's picture: how coarse its cells are (driven by the
// height of the text it hides), how large its raster is, and the pixelation that leaves no detail finer
// than a cell. The drawing in between (texture, blocks, elements, filler text) is the renderer's.
#pragma once

#include <cstdint>
#include <vector>

#include "annotation/render/pixelation.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_texture.h"

namespace vantle::annotation {

// Cell sizes are in document pixels; the raster is scale × the region's size, at least 1 × 1.
struct RedactionRaster {
  float base_cell = 0.0f;       // cell of the whole picture
  float minimum_line_cell = 0.0f;
  float smallest_cell = 0.0f;   // the finest cell of any line
  float scale = 1.0f;           // raster pixels per document pixel
  std::int32_t width = 0;       // 0 when the raster would pass the size limit: draw the grey fill instead
  std::int32_t height = 0;
};

// For a region of width × height document pixels whose layout has lines, blocks or round elements
// (positions relative to the region's top-left). `sharp` skips the detail-driven down-scaling.
RedactionRaster plan_redaction_raster(const RedactionLayout& layout, float strength, float width, float height,
                                      bool sharp);

// Pixelates the drawn raster (packed BGRA, raster.width × raster.height) into `target` of the same size:
// the whole picture with the base cell, then every text line again from `drawn` with its own finer cell.
void pixelate_redaction(const std::uint8_t* drawn, std::uint8_t* target, const RedactionLayout& layout,
                        const RedactionRaster& raster);

// The picture of a region with no lines, blocks or elements: the palette's texture, one average per cell.
struct CoarseRedaction {
  PixelGrid image;                       // empty when it could not be made: draw the grey fill instead
  float document_pixels_per_pixel = 1.0f;
};

CoarseRedaction render_coarse_redaction(const TexturePlan& plan, const RedactionPalette& palette, float strength);

}  // namespace vantle::annotation
