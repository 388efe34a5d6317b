// Nothing of the covered pixels reaches this file but the palette and the snapped layout; the pixelation at
// the end leaves no detail finer than a cell of the drawn picture either.
#include "annotation/render/redaction_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/redaction_cache.h"
#include "annotation/render/redaction_filler_line.h"
#include "annotation/render/redaction_raster.h"
#include "annotation/render/round_rect_path.h"

namespace vantle::annotation {
namespace {

// A texture (packed BGRA, cols × rows) as a surface of its own; null when it cannot be made.
CairoSurface texture_surface(const std::vector<std::uint8_t>& texture, const TexturePlan& plan,
                             const RedactionRasters& rasters) {
  if (texture.empty()) return nullptr;
  CairoSurface surface(rasters.make_surface(plan.cols, plan.rows));
  if (!surface) return nullptr;
  // Cairo requires a flush before its pixels are written directly and a mark-dirty afterwards, or
  // it may work from stale contents.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Cairo may pad its rows, so the surface advances by its stride while the packed texture
  // advances by cols × 4.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  const std::size_t row_bytes = static_cast<std::size_t>(plan.cols) * 4;
  for (std::int32_t y = 0; y < plan.rows; ++y) {
    std::memcpy(data + stride * static_cast<std::size_t>(y), texture.data() + row_bytes * static_cast<std::size_t>(y),
                row_bytes);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Fills the current path with the texture stretched over (0, 0, width, height), sampled linearly; the edge
// texels repeat outwards so the picture's border does not fade.
void fill_with_texture(cairo_t* cr, cairo_surface_t* texture, const TexturePlan& plan, double width,
                       double height) {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(texture);
  cairo_matrix_t matrix;
  // A pattern matrix maps from user space to the texture, hence texels over size and not the
  // reverse. With 8 columns over a width of 200, x = 200 maps to 8. Width and height must not be
  // zero.
  cairo_matrix_init_scale(&matrix, plan.cols / width, plan.rows / height);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this releases only the local one.
  cairo_pattern_destroy(pattern);
}

// Runs before the context is scaled, so width and height are raster pixels here, unlike in
// draw_elements. Returns false when the texture surface cannot be made.
bool draw_background(cairo_t* cr, const RedactionPalette& palette, const RedactionLayout& layout,
                     const TexturePlan& plan, float strength, std::int32_t width, std::int32_t height,
                     const RedactionRasters& rasters) {
  cairo_save(cr);
  // SOURCE replaces what is on the surface instead of blending with it. The restore below brings
  // back the previous operator for the later layers, on failure too.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  bool ok = true;
  if (layout.solid) {
    set_source_argb(cr, layout.background | 0xFF000000u);
    cairo_paint(cr);
  } else {
    const CairoSurface texture =
        texture_surface(render_texture(plan, background_palette(palette, layout), strength), plan, rasters);
    ok = texture != nullptr;
    if (ok) {
      cairo_rectangle(cr, 0, 0, width, height);
      fill_with_texture(cr, texture.get(), plan, width, height);
    }
  }
  cairo_restore(cr);
  return ok;
}

void draw_blocks(cairo_t* cr, const RedactionLayout& layout) {
  for (const RedactionBlock& block : layout.blocks) {
    const double side = std::min(block.right - block.left, block.bottom - block.top);
    cairo_new_path(cr);
    // The corner radius is a fifth of the shorter side, at most 10: a 40 × 20 block gets 4, and
    // one with a shorter side of 80 gets 10 instead of 16.
    append_round_rect(cr, block.left, block.top, block.right, block.bottom, std::min(0.2 * side, 10.0));
    set_source_argb(cr, block.color | 0xFF000000u);
    cairo_fill(cr);
  }
}

// One texture, stretched over the whole picture, serves all elements, and each shows the part
// beneath its own outline. Width and height are in layout units, since the context is already
// scaled.
bool draw_elements(cairo_t* cr, const RedactionPalette& palette, const RedactionLayout& layout,
                   const TexturePlan& plan, float strength, float width, float height,
                   const RedactionRasters& rasters) {
  if (layout.elements.empty()) return true;
  const CairoSurface texture =
      texture_surface(render_texture(plan, element_palette(palette, layout.background), strength), plan, rasters);
  if (!texture) return false;
  for (const RedactionBox& element : layout.elements) {
    const double side = std::min(element.right - element.left, element.bottom - element.top);
    // Cairo clips can only shrink, so each element needs its own save and restore; otherwise the
    // second would be cut to its overlap with the first.
    cairo_save(cr);
    cairo_new_path(cr);
    // Half the shorter side as radius turns a square box into a circle and a longer one into a
    // capsule.
    append_round_rect(cr, element.left, element.top, element.right, element.bottom, 0.5 * side);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    fill_with_texture(cr, texture.get(), plan, width, height);
    cairo_restore(cr);
  }
  return true;
}

// The drawn raster as packed BGRA; empty when the surface is in an error state.
std::vector<std::uint8_t> read_back(cairo_surface_t* surface, std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> pixels;
  cairo_surface_flush(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return pixels;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return pixels;
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  pixels.resize(row_bytes * static_cast<std::size_t>(height));
  // Copying row by row drops any stride padding, leaving rows of exactly width × 4 bytes.
  for (std::int32_t y = 0; y < height; ++y) {
    std::memcpy(pixels.data() + row_bytes * static_cast<std::size_t>(y), data + stride * static_cast<std::size_t>(y),
                row_bytes);
  }
  return pixels;
}

RedactionPicture coarse_picture(const RedactionPalette& palette, const TexturePlan& plan, float strength) {
  CoarseRedaction coarse = render_coarse_redaction(plan, palette, strength);
  return RedactionPicture{std::move(coarse.image), coarse.document_pixels_per_pixel};
}

}  // namespace

// Layers are painted from back to front: background, blocks, elements, then lines, so a later one
// covers an earlier one. A failed step returns a default picture, never a partly drawn one.
RedactionPicture build_redaction_picture(const RedactionPalette& palette, const RedactionLayout& layout,
                                         const TexturePlan& plan, float strength, float width, float height,
                                         std::uint64_t seed, const RedactionRasters& rasters) {
  // With no lines, blocks or elements to draw, the texture alone is the picture, and no Cairo
  // surface is needed.
  if (layout.lines.empty() && layout.blocks.empty() && layout.elements.empty()) {
    return coarse_picture(palette, plan, strength);
  }
  const RedactionRaster raster = plan_redaction_raster(layout, strength, width, height, g_redaction_fit_check);
  if (raster.width == 0 || raster.height == 0) return {};
  const CairoSurface surface(rasters.make_surface(raster.width, raster.height));
  if (!surface) return {};
  const CairoContext context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // cairo_create reports failure through the context's status, not through a null pointer.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};
  if (!draw_background(cr, palette, layout, plan, strength, raster.width, raster.height, rasters)) return {};
  // From here on, drawing uses layout coordinates. At a scale of 0.5, an edge at x = 100 lands on
  // raster column 50. The background is already down, sized in raster pixels.
  cairo_scale(cr, raster.scale, raster.scale);
  draw_blocks(cr, layout);
  if (!draw_elements(cr, palette, layout, plan, strength, width, height, rasters)) return {};
  for (std::size_t i = 0; i < layout.lines.size(); ++i) draw_filler_line(cr, layout.lines[i], seed, i);
  // A Cairo context keeps its first error and ignores later drawing, so this one check covers the
  // blocks, elements and lines above.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return {};

  std::vector<std::uint8_t> drawn = read_back(surface.get(), raster.width, raster.height);
  if (drawn.empty()) return {};
  RedactionPicture picture;
  // The inverse of the drawing scale: a raster at scale 0.5 has 2 document pixels to each of its
  // own.
  picture.document_pixels_per_pixel = 1.0f / raster.scale;
  picture.image.width = raster.width;
  picture.image.height = raster.height;
  // With this flag set, the drawn raster is returned as it is, before the pixelation step. The
  // same flag is passed to plan_redaction_raster above.
  if (g_redaction_fit_check) {
    picture.image.pixels = std::move(drawn);
    return picture;
  }
  // pixelate_redaction gets a bare pointer, so the output must have its full size first. It is a
  // second buffer, separate from the drawn pixels being read.
  picture.image.pixels.resize(drawn.size());
  pixelate_redaction(drawn.data(), picture.image.pixels.data(), layout, raster);
  return picture;
}

}  // namespace vantle::annotation
