// Glyph runs drawn through cairo-ft. Outline glyphs go through cairo_glyph_path and one fill,
// which keeps their sub-pixel positions; colour glyphs have no outline and are shown as images, each
// run on a layer of its own. Runs too small to cover any part of a pixel are skipped.
#include "annotation/render/text_blob.h"

#include <optional>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/device_layer.h"
#include "annotation/render/render_log.h"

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

// A glyph whose em is below this many device pixels covers under 1/256 of a pixel: it draws nothing,
// and cairo cannot always render a colour glyph that small (its target then fails for good).
constexpr double kMinDrawnEm = 1.0 / 16;

bool drawable(cairo_t* cr, const TextBlobRun& run) {
  return run.font.scaled_font() != nullptr && !run.glyphs.empty() && run.font.size() * device_scale(cr) >= kMinDrawnEm;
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

// The device pixels the run's glyphs cover near the clip.
std::optional<DeviceRect> glyph_rect(cairo_t* cr, const TextBlobRun& run, double x, double baseline) {
  const std::optional<GlyphBox> box = glyph_box(run, x, baseline);
  if (!box) return std::nullopt;
  return device_layer_rect(cr, device_box(cr, box->x0, box->y0, box->x1, box->y1), 0, 0, 0);
}

// Colour glyphs are images cairo renders from the font. Each run is rendered on a layer of its own, so
// a glyph cairo fails to render spoils only that layer: it is logged and left out, and the target
// stays drawable. The layer is painted under the source's alpha, which colour glyphs otherwise ignore.
void show_color_run(cairo_t* cr, const TextBlobRun& run, double x, double baseline, double alpha) {
  const std::optional<DeviceRect> rect = glyph_rect(cr, run, x, baseline);
  if (!rect) return;
  const std::vector<cairo_glyph_t> placed = placed_glyphs(run, x, baseline);
  const DeviceLayer layer = make_device_layer(*rect);
  if (!layer.surface) return log_render_failure("a colour glyph run", CAIRO_STATUS_NO_MEMORY);
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  {
    CairoContext lc = layer_context(cr, layer);
    cairo_set_source(lc.get(), cairo_get_source(cr));
    cairo_set_scaled_font(lc.get(), run.font.scaled_font());
    cairo_show_glyphs(lc.get(), placed.data(), static_cast<int>(placed.size()));
    status = cairo_status(lc.get());
  }
  cairo_surface_flush(layer.surface.get());
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(layer.surface.get());
  if (status != CAIRO_STATUS_SUCCESS) return log_render_failure("a colour glyph run", status);
  composite_layer(cr, layer, alpha);
}

void show_color_runs(cairo_t* cr, const TextBlob& blob, double x, double baseline) {
  const double alpha = source_alpha(cr);
  for (const TextBlobRun& run : blob.runs) {
    if (run.color && drawable(cr, run)) show_color_run(cr, run, x, baseline, alpha);
  }
}

}  // namespace

std::optional<GlyphBox> glyph_box(const TextBlobRun& run, double x, double baseline) {
  if (run.font.scaled_font() == nullptr || run.glyphs.empty()) return std::nullopt;
  cairo_text_extents_t ink;
  cairo_scaled_font_glyph_extents(run.font.scaled_font(), run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                                  &ink);
  if (!(ink.width > 0 && ink.height > 0)) return std::nullopt;
  // Cairo gives the bearings from the first glyph's position, not from the run's origin.
  const double left = x + run.glyphs.front().x + ink.x_bearing;
  const double top = baseline + run.glyphs.front().y + ink.y_bearing;
  return GlyphBox{left, top, left + ink.width, top + ink.height};
}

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
    if (run.color || !drawable(cr, run)) continue;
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
