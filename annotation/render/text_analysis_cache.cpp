// Glyph masks of text shapes, cached by shape id. The mask is drawn at the shape's own origin, so
// moving a text box keeps it; sizes are worked out in 64 bits and refused past the raster limit,
// leaving the entry without a mask (it is tried again on the next call).
#include "annotation/render/text_analysis_cache.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string_view>

#include "annotation/document/hit_test.h"
#include "annotation/render/background_analysis.h"
#include "annotation/render/buffer_limits.h"
#include "annotation/render/cairo_handles.h"
#include "annotation/render/hash_combine.h"
#include "annotation/render/packed_mask.h"
#include "annotation/render/shape_cache.h"
#include "annotation/render/text_blob.h"
#include "annotation/render/text_box_layout.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {
namespace {

// Coverage at or above this counts as ink for the pointer.
constexpr uint8_t kInkHitCoverage = 24;

ShapeCache<TextAnalysis>& text_analyses() {
  static ShapeCache<TextAnalysis> entries(SweepStep::kAfterShapes, SweepRule::kNotText);
  return entries;
}

uint64_t float_bits(float value) { return std::bit_cast<uint32_t>(value); }

uint64_t content_key(const TextShape& text) {
  uint64_t key = 0;
  key = hash_combine(key, std::hash<std::string_view>{}(text.text));
  key = hash_combine(key, std::hash<std::string_view>{}(text.font_family));
  key = hash_combine(key, float_bits(text.font_size));
  key = hash_combine(key, float_bits(text.box_w));
  key = hash_combine(key, text.sized ? 1 : 0);
  key = hash_combine(key, static_cast<uint64_t>(text.align));
  return key;
}

// Draws every line's glyphs in white onto an A8 raster of width × height cells of scale document
// pixels and returns its bytes packed row after row; empty when the raster cannot be made.
std::vector<uint8_t> draw_glyph_coverage(const TextBoxLayout& box, const TextShape& text, double margin,
                                         int32_t width, int32_t height, int32_t scale) {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  {
    CairoContext cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), 1.0 / scale, 1.0 / scale);
    cairo_set_source_rgba(cr.get(), 1, 1, 1, 1);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    const float size = drawn_font_size(text.font_size);
    for (size_t i = 0; i < box.lines.size(); ++i) {
      const TextBoxLine& line = box.lines[i];
      const std::optional<TextBlob> blob = make_text_blob(line.shaped, size);
      if (!blob) continue;
      fill_text_blob(cr.get(), *blob, margin + line.align_offset,
                     margin + double(i) * box.line_height + line.shaped.ascent);
    }
  }
  return packed_mask(surface.get(), width, height);
}

// A dilation radius in document pixels as whole cells.
int32_t cells_of(int32_t radius, int32_t scale) {
  return static_cast<int32_t>(std::lround(double(radius) / scale));
}

void rebuild(TextAnalysis& entry, const TextShape& text, uint64_t key) {
  const std::u16string units = utf8_to_utf16(text.text);
  const TextBoxLayout box = lay_out_text_box(units.data(), units.size(), text);
  const double margin = text_mask_margin(text.font_size);
  const double width = std::max(1.0, std::ceil(2 * margin + double{box.layout.content_width()}));
  const double height = std::max(1.0, std::ceil(2 * margin + double(box.lines.size()) * box.line_height));
  entry.key = key;
  entry.margin = static_cast<float>(margin);
  entry.mask.clear();
  entry.width = 1;
  entry.height = 1;
  entry.scale = 1;
  // Compared as doubles first: a size past the limit (or not a number) never reaches an integer.
  if (!(width <= double(kMaxRasterSide) && height <= double(kMaxRasterSide))) return;
  const int32_t scale = text_mask_scale(width, height);
  entry.scale = scale;
  entry.width = static_cast<int32_t>(std::ceil(width / scale));
  entry.height = static_cast<int32_t>(std::ceil(height / scale));
  entry.mask = draw_glyph_coverage(box, text, margin, entry.width, entry.height, scale);
  if (entry.mask.empty()) return;
  dilate_mask(entry.mask.data(), entry.width, entry.height, cells_of(text_mask_radius_x(text.font_size), scale),
              cells_of(text_mask_radius_y(text.font_size), scale));
}

// Where the mask cannot be made the character boxes stand in, so a text too large for a mask can
// still be picked.
bool hit_character_boxes(const TextShape& text, float x, float y) {
  for (const Rect& box : text_glyph_rects(text, measure_text_run, nullptr, 0)) {
    if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) return true;
  }
  return false;
}

}  // namespace

int32_t text_mask_scale(double width, double height) {
  const double budget = double(kMaxTextMaskCells);
  if (!(width * height > budget)) return 1;
  width = std::min(width, double(kMaxRasterSide));
  height = std::min(height, double(kMaxRasterSide));
  auto cells = [&](int32_t scale) { return std::ceil(width / scale) * std::ceil(height / scale); };
  auto scale = static_cast<int32_t>(std::ceil(std::sqrt(width * height / budget)));
  while (cells(scale) > budget) ++scale;
  return scale;
}

float text_mask_margin(float font_size) {
  const double s = drawn_font_size(font_size);
  return static_cast<float>(std::ceil(std::max(0.03 * s, 0.08 * s) + 0.35 * s) + 3);
}

int32_t text_mask_radius_x(float font_size) {
  return static_cast<int32_t>(std::lround(0.08 * drawn_font_size(font_size)));
}

int32_t text_mask_radius_y(float font_size) {
  return static_cast<int32_t>(std::lround(0.03 * drawn_font_size(font_size)));
}

const TextAnalysis& text_analysis(uint64_t shape_id, const TextShape& text) {
  TextAnalysis& entry = text_analyses().use(shape_id);
  const uint64_t key = content_key(text);
  if (entry.key != key || entry.mask.empty()) rebuild(entry, text, key);
  return entry;
}

bool text_ink_hit(uint64_t shape_id, const TextShape& text, float x, float y, void*) {
  const TextAnalysis& entry = text_analysis(shape_id, text);
  if (entry.mask.empty()) return hit_character_boxes(text, x, y);
  const double column = std::floor((double{x} - (double{text.x} - entry.margin)) / entry.scale);
  const double row = std::floor((double{y} - (double{text.y} - entry.margin)) / entry.scale);
  if (!(column >= 0 && column < entry.width && row >= 0 && row < entry.height)) return false;
  const size_t index = size_t(row) * size_t(entry.width) + size_t(column);
  return entry.mask[index] >= kInkHitCoverage;
}

const TextAnalysis* find_text_analysis(uint64_t shape_id) { return text_analyses().find(shape_id); }

size_t text_analysis_count() { return text_analyses().size(); }

}  // namespace vantle::annotation
