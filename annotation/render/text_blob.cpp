// Glyph runs drawn through cairo-ft. Outline glyphs go through cairo_glyph_path and one fill,
// which keeps their sub-pixel positions; colour glyphs have no outline and are shown as images.
#include "annotation/render/text_blob.h"

namespace vantle::annotation {
namespace {

std::vector<cairo_glyph_t> placed_glyphs(const TextBlobRun& run, double x, double baseline) {
  std::vector<cairo_glyph_t> placed = run.glyphs;
  for (cairo_glyph_t& glyph : placed) {
    glyph.x += x;
    glyph.y += baseline;
  }
  return placed;
}

// The alpha of a solid source; other sources count as opaque.
double source_alpha(cairo_t* cr) {
  double red = 0, green = 0, blue = 0, alpha = 1;
  if (cairo_pattern_get_rgba(cairo_get_source(cr), &red, &green, &blue, &alpha) !=
      CAIRO_STATUS_SUCCESS) {
    return 1;
  }
  return alpha;
}

void show_color_runs(cairo_t* cr, const TextBlob& blob, double x, double baseline) {
  const double alpha = source_alpha(cr);
  const bool translucent = alpha < 1;
  if (translucent) cairo_push_group(cr);
  for (const TextBlobRun& run : blob.runs) {
    if (!run.color || run.font.scaled_font() == nullptr) continue;
    const std::vector<cairo_glyph_t> placed = placed_glyphs(run, x, baseline);
    cairo_set_scaled_font(cr, run.font.scaled_font());
    cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
  }
  if (translucent) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
}

}  // namespace

std::optional<TextBlob> make_text_blob(const ShapedText& shaped, float font_size) {
  if (shaped.runs.empty()) return std::nullopt;
  TextBlob blob;
  blob.runs.reserve(shaped.runs.size());
  for (const GlyphRun& run : shaped.runs) {
    TextBlobRun blob_run;
    blob_run.font = make_font(run.typeface, font_size);
    blob_run.color = run.typeface != nullptr && run.typeface->is_color();
    blob_run.glyphs.reserve(run.glyphs.size());
    for (size_t i = 0; i < run.glyphs.size() && i < run.positions.size(); ++i) {
      blob_run.glyphs.push_back(cairo_glyph_t{run.glyphs[i], run.positions[i], 0});
    }
    blob.runs.push_back(std::move(blob_run));
  }
  return blob;
}

void append_text_blob_path(cairo_t* cr, const TextBlob& blob, double x, double baseline) {
  cairo_save(cr);
  for (const TextBlobRun& run : blob.runs) {
    if (run.color || run.font.scaled_font() == nullptr) continue;
    const std::vector<cairo_glyph_t> placed = placed_glyphs(run, x, baseline);
    cairo_set_scaled_font(cr, run.font.scaled_font());
    cairo_glyph_path(cr, placed.data(), static_cast<int>(placed.size()));
  }
  cairo_restore(cr);
}

void fill_text_blob(cairo_t* cr, const TextBlob& blob, double x, double baseline) {
  cairo_save(cr);
  cairo_new_path(cr);
  append_text_blob_path(cr, blob, x, baseline);
  cairo_fill(cr);
  show_color_runs(cr, blob, x, baseline);
  cairo_restore(cr);
}

}  // namespace vantle::annotation
