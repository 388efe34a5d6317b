// The picture of a secure redaction, built from its analysis alone: a background (solid colour or the
// palette's texture), rounded blocks, round textured elements and filler-word lines, drawn on a raster
// sized to the text and then pixelated; a region with no layout gets the coarse texture only.
#pragma once

#include <cstdint>

#include "annotation/render/pixelation.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_rasters.h"
#include "annotation/render/redaction_texture.h"

namespace vantle::annotation {

struct RedactionPicture {
  PixelGrid image;  // opaque packed BGRA; empty when it could not be made
  float document_pixels_per_pixel = 1.0f;
};

// `layout` is relative to the region's top-left, in document pixels; `plan` is the texture plan of the
// region's size. An empty image means a step failed: the caller fills the region grey.
RedactionPicture build_redaction_picture(const RedactionPalette& palette, const RedactionLayout& layout,
                                         const TexturePlan& plan, float strength, float width, float height,
                                         std::uint64_t seed, const RedactionRasters& rasters);

}  // namespace vantle::annotation
