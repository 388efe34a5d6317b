// Secure redactions re-read the covered pixels only when the pixel rectangle, the image or the seed change,
// and rebuild their picture only when the analysis, the strength or the size change; an ordinary frame
// draws the cached picture with sharp cells.
#include "annotation/render/redaction_drawer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_picture.h"
#include "annotation/render/redaction_seed.h"
#include "annotation/render/round_rect_path.h"

namespace vantle::annotation {
namespace {

// Draws one redaction. The place function finds the shape's rectangle and its part on the base
// image; the box style then fills a rounded rectangle, while the secure style works through a
// per-shape cache entry. There refresh_analysis updates palette and layout, a changed render key
// updates the texture plan, and either can force a new picture, which draw_picture scales onto the
// canvas. Rectangles move between document and image space by the crop origin, but the cached
// layout counts from the shape's top-left. When the analysis, the picture or its drawing fails,
// the visible part is filled grey.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;

  // The negated comparisons make a box with a NaN side count as empty.
  bool empty() const { return !(right > left) || !(bottom > top); }
  Box moved(double dx, double dy) const { return Box{left + dx, top + dy, right + dx, bottom + dy}; }
};

// Where a redaction draws: its own rectangle R and the part V of it on the base image.
struct Placement {
  Box shape;
  Box visible;
  bool clipped = false;  // V is cut to a base image
};

// Nothing when the shape is empty, not finite, or lies wholly outside the base image.
std::optional<Placement> place(const BlurShape& blur, Point origin, const std::optional<ImageSize>& image) {
  // Widening to double before the addition keeps a small width from being rounded away next to a
  // large coordinate.
  const Box r{blur.x, blur.y, static_cast<double>(blur.x) + blur.w, static_cast<double>(blur.y) + blur.h};
  if (!(blur.w > 0) || !(blur.h > 0) || !std::isfinite(r.left) || !std::isfinite(r.top) ||
      !std::isfinite(r.right) || !std::isfinite(r.bottom)) {
    return std::nullopt;
  }
  // With no known image size the placement stays unclipped, which draw_secure_style treats as a
  // failure.
  if (!image) return Placement{r, r, false};
  // With origin 100, a shape from 120 to 180 and an image 50 wide, the shape lies at 20 to 80 on
  // the image, is cut to 20 to 50 and returns as 120 to 150 in the document.
  const Box on_image = r.moved(-origin.x, -origin.y);
  const Box cut{std::max(on_image.left, 0.0), std::max(on_image.top, 0.0),
                std::min(on_image.right, static_cast<double>(image->width)),
                std::min(on_image.bottom, static_cast<double>(image->height))};
  if (cut.empty()) return std::nullopt;
  return Placement{r, cut.moved(origin.x, origin.y), true};
}

void fill_box(cairo_t* cr, const Box& box, std::uint32_t argb) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Without antialiasing an edge pixel is either filled or left alone, so no half-blended rim
  // mixes the fill with what lies under it.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_source_argb(cr, argb);
  cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
  cairo_fill(cr);
  cairo_restore(cr);
}

void draw_box_style(cairo_t* cr, const Shape& shape, const BlurShape& blur, const Placement& placement) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // The hard clip cuts at the image edge, while the outline inside it is smooth. The outline uses
  // the whole shape, so a shape hanging over the edge is cut straight there and gets no new
  // rounded corners.
  if (placement.clipped) {
    const Box& v = placement.visible;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, v.left, v.top, v.right - v.left, v.bottom - v.top);
    cairo_clip(cr);
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  const Box& r = placement.shape;
  append_round_rect(cr, r.left, r.top, r.right, r.bottom, redaction_box_radius(blur.w, blur.h, blur.strength));
  // Forcing the alpha makes a translucent shape colour cover fully.
  set_source_argb(cr, argb_of(shape.color) | 0xFF000000u);
  cairo_fill(cr);
  cairo_restore(cr);
}

std::int32_t to_int32(double v) {
  // Converting an out-of-range double to an integer is undefined behaviour, so the value is
  // clamped first.
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                              static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

PixelRect pixel_rect_of(const Box& on_image) {
  // Rounds outward so partly covered pixels count too: 10.3 to 20.2 becomes 10 to 21. Moves that
  // stay within the same whole pixels therefore keep the same analysis key.
  return PixelRect{to_int32(std::floor(on_image.left)), to_int32(std::floor(on_image.top)),
                   to_int32(std::ceil(on_image.right)), to_int32(std::ceil(on_image.bottom))};
}

void shift_layout(RedactionLayout& layout, float dx, float dy) {
  for (RedactionLine& line : layout.lines) {
    line.left += dx;
    line.right += dx;
    line.top += dy;
    line.bottom += dy;
    line.baseline += dy;
  }
  for (RedactionBlock& block : layout.blocks) {
    block.left += dx;
    block.right += dx;
    block.top += dy;
    block.bottom += dy;
  }
  for (RedactionBox& element : layout.elements) {
    element.left += dx;
    element.right += dx;
    element.top += dy;
    element.bottom += dy;
  }
}

// Analyses the covered pixels when they may have changed. False when they cannot be read; `rebuild` is
// set when the analysis differs from the stored one.
bool refresh_analysis(RedactionCacheEntry& entry, const BlurShape& blur, Point origin, const Box& on_image,
                      cairo_surface_t* base_image, std::uint64_t seed, const RedactionRasters& rasters,
                      bool& rebuild) {
  const PixelRect rect = pixel_rect_of(on_image);
  const std::uint64_t image_id = base_image_id(base_image);
  const RedactionAnalysisKey key{rect.left, rect.top, rect.right, rect.bottom, image_id, seed};
  // An image id of 0 does not match the cache here, so such an image is read again on each draw.
  if (image_id != 0 && entry.analysis_key == key) return true;

  std::vector<std::uint8_t> pixels;
  if (!rasters.read_pixels(base_image, rect, pixels)) return false;
  const auto width = static_cast<std::int32_t>(rect.width());
  const auto height = static_cast<std::int32_t>(rect.height());
  const std::int64_t row_bytes = std::int64_t{width} * 4;
  RedactionPalette palette = analyze_palette(pixels.data(), row_bytes, 0, 0, width, height, seed);
  RedactionLayout layout = find_redaction_layout(pixels.data(), row_bytes, width, height, palette);
  // The analysis counts from the pixel rectangle's corner and the cache from the shape's. With
  // origin 100, a shape at 120.5 and rect.left 20 the shift is -0.5, because the rectangle starts
  // half a pixel before the shape.
  shift_layout(layout, static_cast<float>(origin.x - blur.x + rect.left),
               static_cast<float>(origin.y - blur.y + rect.top));
  // Stored only after a successful read, so a failed one is tried again on the next draw. If the
  // new analysis equals the old, just the key moves on and the picture is kept.
  entry.analysis_key = key;
  if (palette != entry.palette || layout != entry.layout) {
    entry.palette = palette;
    entry.layout = std::move(layout);
    rebuild = true;
  }
  return true;
}

// Draws the cached picture's part under V, each picture pixel a sharp cell.
bool draw_picture(cairo_t* cr, RedactionCacheEntry& entry, const Placement& placement) {
  PixelGrid& image = entry.image;
  // The surface borrows the entry's pixels without copying, so the vector must not change until
  // the pattern and the surface are gone.
  const CairoSurface surface(cairo_image_surface_create_for_data(image.pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                 image.width, image.height, image.width * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
  cairo_matrix_t matrix;
  const double per_document_pixel = 1.0 / entry.document_pixels_per_pixel;
  // A pattern matrix maps canvas to picture, and cairo applies the later translate before this
  // scale. With the shape at 100 and 4 document pixels per picture pixel, canvas x 108 becomes
  // (108 - 100) / 4 = 2.
  cairo_matrix_init_scale(&matrix, per_document_pixel, per_document_pixel);
  cairo_matrix_translate(&matrix, -placement.shape.left, -placement.shape.top);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // Samples just past the picture's border repeat its last pixels; without this they would be
  // transparent and show the content below.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);

  const Box& v = placement.visible;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, v.left, v.top, v.right - v.left, v.bottom - v.top);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
  return true;
}

void draw_secure_style(cairo_t* cr, const Shape& shape, const BlurShape& blur, Point origin,
                       cairo_surface_t* base_image, const Placement& placement, RedactionCache& cache,
                       const RedactionRasters& rasters) {
  const std::uint64_t seed = redaction_seed(blur.seed, shape.id);
  RedactionCacheEntry& entry = cache.use(shape.id);
  bool rebuild = false;
  // The order of the test matters: an unclipped placement has no image bounds, so the pixels must
  // not be read for it.
  if (!placement.clipped ||
      !refresh_analysis(entry, blur, origin, placement.visible.moved(-origin.x, -origin.y), base_image, seed,
                        rasters, rebuild)) {
    // The keys may still match on the next draw and leave rebuild false; the empty picture is what
    // then forces a new one.
    entry.image = PixelGrid{};
    fill_box(cr, placement.visible, kRedactionFailureGrey);
    return;
  }
  // The key holds the full size and no position, so moving a shape or changing its visible part
  // keeps the plan.
  const RedactionRenderKey render_key{blur.strength, blur.w, blur.h};
  if (entry.render_key != render_key) {
    entry.plan = plan_texture(seed, blur.strength, blur.w, blur.h);
    entry.render_key = render_key;
    rebuild = true;
  }
  if (entry.palette.color_count == 0) return;
  if (entry.image.pixels.empty() || rebuild) {
    RedactionPicture picture = build_redaction_picture(entry.palette, entry.layout, entry.plan, blur.strength,
                                                       blur.w, blur.h, seed, rasters);
    entry.image = std::move(picture.image);
    entry.document_pixels_per_pixel = picture.document_pixels_per_pixel;
  }
  if (entry.image.pixels.empty() || !draw_picture(cr, entry, placement)) {
    fill_box(cr, placement.visible, kRedactionFailureGrey);
  }
}

}  // namespace

float redaction_box_radius(float width, float height, float strength) {
  // A 200 × 40 box at strength 10 gets min(6, 5) = 5. Strengths below 2 count as 2, so that term
  // does not fall below 1.
  return std::min(0.15f * std::min(width, height), 0.5f * std::max(2.0f, strength));
}

void draw_redaction(cairo_t* canvas, const Shape& shape, Point crop_origin, cairo_surface_t* base_image,
                    RedactionCache& cache, const RedactionRasters& rasters) {
  const BlurShape* payload = shape.kind.as<BlurShape>();
  if (!canvas || !payload) return;
  const BlurShape& blur = *payload;
  // The secure style has nothing to imitate without an image and draws nothing; the box style goes
  // on.
  if (blur.style != RedactionStyle::kBox && !base_image) return;
  // A base image whose size cannot be known cannot clip: the box then draws whole, the secure style grey.
  const std::optional<ImageSize> size = base_image ? base_image_size(base_image) : std::nullopt;
  const std::optional<Placement> placement = place(blur, crop_origin, size);
  if (!placement) return;
  if (blur.style == RedactionStyle::kBox) {
    draw_box_style(canvas, shape, blur, *placement);
  } else {
    draw_secure_style(canvas, shape, blur, crop_origin, base_image, *placement, cache, rasters);
  }
}

void draw_redaction(cairo_t* canvas, const Shape& shape, Point crop_origin, cairo_surface_t* base_image) {
  draw_redaction(canvas, shape, crop_origin, base_image, redaction_cache(), system_redaction_rasters());
}

}  // namespace vantle::annotation
