// What a secure redaction keeps between frames, per shape: the analysis of the pixels it covers, the
// texture plan of its size and the picture built from both, so an unchanged shape over an unchanged image
// costs one image draw a frame.
#pragma once

#include <cstdint>
#include <optional>

#include "annotation/render/pixelation.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_texture.h"
#include "annotation/render/shape_cache.h"

namespace vantle::annotation {

// The base-image pixels an analysis was made from: [left, right) × [top, bottom), the image and the seed.
struct RedactionAnalysisKey {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint64_t image_id = 0;
  std::uint64_t seed = 0;

  bool operator==(const RedactionAnalysisKey&) const = default;
};

// The size and strength a texture plan was made for.
struct RedactionRenderKey {
  float strength = 0.0f, width = 0.0f, height = 0.0f;

  bool operator==(const RedactionRenderKey&) const = default;
};

struct RedactionCacheEntry {
  std::optional<RedactionAnalysisKey> analysis_key;  // none until the first analysis
  RedactionPalette palette;
  RedactionLayout layout;  // positions relative to the shape's top-left, in document pixels

  std::optional<RedactionRenderKey> render_key;
  TexturePlan plan;

  // The picture: opaque packed BGRA; empty when there is none (the region is then filled grey).
  PixelGrid image;
  float document_pixels_per_pixel = 1.0f;
};

using RedactionCache = ShapeCache<RedactionCacheEntry>;

// The process's cache, used by the scene renderer on the drawing thread only and swept by it right
// after the redactions of each frame.
RedactionCache& redaction_cache();

// Set only to check how filler text fits its lines: the picture is then built at full sharpness, without
// down-scaling or pixelation. Never set in a build that hides anything.
extern bool g_redaction_fit_check;

}  // namespace vantle::annotation
