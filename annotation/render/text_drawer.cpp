// Text is drawn from the same layout the editor measures with, so the caret, the selection and the
// pointer's hit test line up with the glyphs. Offsets of the edit overlay past a line's end are
// clamped to the line, never read beyond its caret positions.
#include "annotation/render/text_drawer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/legibility_passes.h"
#include "annotation/render/round_rect_path.h"
#include "annotation/render/text_analysis_cache.h"
#include "annotation/render/text_box_layout.h"
#include "annotation/render/text_outline_cache.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {
namespace {

// draw_text_shape picks the edit's units or the stored text, lays them out and works out one set
// of outline parameters for the whole box. Each line then goes through draw_line to
// draw_text_line, which puts the legibility passes down before the glyphs. During an edit
// draw_edited_lines runs the loop instead and layers selection, glyphs, composing underline and
// caret in that order on each line. BlobInk and RectInk let glyphs and caret share the same pass
// code. The mask tint stands apart and reads only an analysis that is already cached.
constexpr uint32_t kSelectionTint = 0xC80A84FF;
constexpr uint32_t kMaskTint = 0x9600DCFF;

// Keeps a reference to the blob, so the blob must outlive it; draw_text_line builds one on the
// stack for a single call.
class BlobInk : public PassInk {
 public:
  BlobInk(const TextBlob& blob, double x, double baseline) : blob_(blob), x_(x), baseline_(baseline) {}

  void append_path(cairo_t* cr) const override { append_text_blob_path(cr, blob_, x_, baseline_); }
  void fill(cairo_t* cr) const override { fill_text_blob(cr, blob_, x_, baseline_); }

  std::optional<InkBox> extents(cairo_t* cr) const override {
    // Starts inside out, so the first box added replaces it and a blob that covers nothing can be
    // recognised at the end.
    InkBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    auto add = [&box](double x0, double y0, double x1, double y1) {
      // An empty path gives extents of all zeros; without this test the point (0, 0) would stretch
      // the box to the origin.
      if (!(x1 > x0 && y1 > y0)) return;
      box = {std::min(box.x0, x0), std::min(box.y0, y0), std::max(box.x1, x1), std::max(box.y1, y1)};
    };
    cairo_save(cr);
    // cairo_save does not keep the path, so it is cleared by hand before and after; the caller's
    // own path is lost here.
    cairo_new_path(cr);
    append_path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    add(x0, y0, x1, y1);
    cairo_new_path(cr);
    cairo_restore(cr);
    for (const TextBlobRun& run : blob_.runs) {
      // Colour runs add nothing to the path measured above, so their boxes come from the font
      // metrics instead.
      if (!run.color) continue;
      if (const std::optional<GlyphBox> glyphs = glyph_box(run, x_, baseline_)) {
        add(glyphs->x0, glyphs->y0, glyphs->x1, glyphs->y1);
      }
    }
    if (!(box.x1 > box.x0)) return std::nullopt;
    return box;
  }

 private:
  const TextBlob& blob_;
  double x_, baseline_;
};

class RectInk : public PassInk {
 public:
  RectInk(double x, double y, double w, double h) : x_(x), y_(y), w_(w), h_(h) {}

  void append_path(cairo_t* cr) const override { cairo_rectangle(cr, x_, y_, w_, h_); }
  void fill(cairo_t* cr) const override {
    cairo_new_path(cr);
    append_path(cr);
    cairo_fill(cr);
  }
  std::optional<InkBox> extents(cairo_t*) const override {
    if (!(w_ > 0 && h_ > 0)) return std::nullopt;
    return InkBox{x_, y_, x_ + w_, y_ + h_};
  }

 private:
  double x_, y_, w_, h_;
};

// Tests before adding, because an unsigned sum that wrapped would turn a range running to the end
// of the text into a tiny one.
size_t saturating_add(size_t a, size_t b) {
  return a > std::numeric_limits<size_t>::max() - b ? std::numeric_limits<size_t>::max() : a + b;
}

// The caret x of the offset, clamped to the line's positions.
double caret_x_at(const ShapedText& shaped, size_t index) {
  if (shaped.caret_x.empty()) return 0;
  return shaped.caret_x[std::min(index, shaped.caret_x.size() - 1)];
}

// The part of [location, location + length) that lies on the line [s, e], as caret indices into
// the line; nothing when the range is empty or misses the line.
std::optional<std::pair<size_t, size_t>> range_on_line(size_t location, size_t length, size_t s, size_t e) {
  if (length == 0 || location > e || s >= saturating_add(location, length)) return std::nullopt;
  const size_t n = e - s;
  const size_t from = std::min(n, location > s ? location - s : 0);
  const size_t to = std::min(n, saturating_add(location, length) - s);
  return std::make_pair(from, to);
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, uint32_t argb) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, w, h);
  set_source_argb(cr, argb);
  cairo_fill(cr);
  cairo_restore(cr);
}

void fill_rounded_rect(cairo_t* cr, double x0, double y0, double x1, double y1, double radius, uint32_t argb) {
  cairo_save(cr);
  cairo_new_path(cr);
  append_round_rect(cr, x0, y0, x1, y1, radius);
  set_source_argb(cr, argb);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Borrows the overlay, layout and shape for the length of one draw_edited_lines call, so they must
// outlive it.
struct EditDrawing {
  const TextEditOverlay& edit;
  const TextBoxLayout& box;
  const TextShape& text;
  uint32_t argb;
  TextOutlineParams params;
  TextOutlineParams caret_params;
  double points;  // 2.5 points in document pixels
};

void draw_line(cairo_t* cr, const TextBoxLine& line, float font_size, uint32_t argb, const TextOutlineParams& params,
               double left, double baseline) {
  const std::optional<TextBlob> blob = make_text_blob(line.shaped, font_size);
  if (blob) draw_text_line(cr, *blob, argb, params, left, baseline);
}

void draw_edited_lines(cairo_t* cr, const EditDrawing& d) {
  const TextEditOverlay& edit = d.edit;
  const size_t caret_line = d.box.layout.line_at(edit.caret);
  const float size = drawn_font_size(d.text.font_size);
  for (size_t i = 0; i < d.box.lines.size(); ++i) {
    const TextBoxLine& line = d.box.lines[i];
    const double top = double{d.text.y} + double(i) * d.box.line_height;
    const double left = double{d.text.x} + line.align_offset;
    const double baseline = top + line.shaped.ascent;
    const ShapedText& shaped = line.shaped;
    if (auto sel = range_on_line(edit.sel_location, edit.sel_length, line.start, line.end)) {
      fill_rounded_rect(cr, left + caret_x_at(shaped, sel->first), top, left + caret_x_at(shaped, sel->second),
                        top + d.box.line_height, d.points, kSelectionTint);
    }
    draw_line(cr, line, size, d.argb, d.params, left, baseline);
    if (auto marked = range_on_line(edit.marked_location, edit.marked_length, line.start, line.end)) {
      const double x0 = left + caret_x_at(shaped, marked->first), x1 = left + caret_x_at(shaped, marked->second);
      fill_rect(cr, x0, baseline + 2, x1 - x0, 2, d.argb);
    }
    // Where one line ends at the offset the next one starts at, both contain the caret, and the
    // line index keeps it from being drawn twice. A caret past the end of the text fits no line
    // and is not drawn.
    if (edit.caret_visible && i == caret_line && line.start <= edit.caret && edit.caret <= line.end) {
      const double x = left + caret_x_at(shaped, edit.caret - line.start);
      const RectInk caret(x - d.points / 2, top, d.points, d.box.line_height);
      draw_legibility_passes(cr, caret, d.caret_params);
      set_source_argb(cr, d.argb);
      caret.fill(cr);
    }
  }
}

}  // namespace

void draw_text_mask_tint(cairo_t* cr, const Shape& shape) {
  const auto* text = shape.kind.as<TextShape>();
  const TextAnalysis* analysis = find_text_analysis(shape.id);
  if (text == nullptr || analysis == nullptr || analysis->mask.empty()) return;
  CairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, analysis->width, analysis->height));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
  // Cairo wants a flush before its pixels are written directly and a mark_dirty afterwards, or it
  // may paint from stale contents.
  cairo_surface_flush(mask.get());
  uint8_t* data = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  for (int32_t y = 0; y < analysis->height; ++y) {
    // Rows are copied one by one because cairo pads A8 rows to a multiple of four bytes: a 10-byte
    // mask row goes into a 12-byte stride.
    std::copy_n(analysis->mask.data() + size_t(y) * size_t(analysis->width), analysis->width,
                data + int64_t{y} * stride);
  }
  cairo_surface_mark_dirty(mask.get());
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  set_source_argb(cr, kMaskTint);
  // The move comes before the scaling, so the margin counts in document pixels and not in mask
  // cells. With text x 100, margin 4 and scale 2, cell column 3 covers 102 to 104.
  cairo_translate(cr, double{text->x} - analysis->margin, double{text->y} - analysis->margin);
  cairo_scale(cr, analysis->scale, analysis->scale);
  CairoPattern cells(cairo_pattern_create_for_surface(mask.get()));
  cairo_pattern_set_filter(cells.get(), CAIRO_FILTER_NEAREST);
  cairo_mask(cr, cells.get());
  cairo_restore(cr);
}

void draw_text_line(cairo_t* cr, const TextBlob& blob, uint32_t argb, const TextOutlineParams& params, double x,
                    double baseline) {
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  const BlobInk ink(blob, x, baseline);
  draw_legibility_passes(cr, ink, params);
  set_source_argb(cr, argb);
  ink.fill(cr);
  cairo_restore(cr);
}

void draw_text_shape(cairo_t* cr, const Shape& shape, const RenderOptions& options, cairo_surface_t* base_image,
                     float ox, float oy) {
  const auto* text = shape.kind.as<TextShape>();
  if (text == nullptr || !std::isfinite(text->x) || !std::isfinite(text->y)) return;
  const TextEditOverlay* edit =
      options.text_edit != nullptr && options.text_edit->shape_id == shape.id ? options.text_edit : nullptr;
  // Declared out here because units points into it until the layout is done.
  std::u16string stored;
  const char16_t* units = nullptr;
  size_t count = 0;
  // A null text with length 0 means the edited text is empty, so nothing stored is drawn; a null
  // text with another length falls back to the stored text.
  if (edit != nullptr && (edit->text != nullptr || edit->length == 0)) {
    units = edit->text;
    count = edit->text != nullptr ? edit->length : 0;
  } else {
    stored = utf8_to_utf16(text->text);
    units = stored.data();
    count = stored.size();
  }
  const TextBoxLayout box = lay_out_text_box(units, count, *text);
  const uint32_t argb = argb_of(shape.color);
  const TextOutlineParams params =
      text_outline_params(shape, *text, base_image, options.text_outline_mode, ox, oy, options.analyze_in_full != 0);

  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  if (edit == nullptr) {
    const float size = drawn_font_size(text->font_size);
    for (size_t i = 0; i < box.lines.size(); ++i) {
      const TextBoxLine& line = box.lines[i];
      const double top = double{text->y} + double(i) * box.line_height;
      // The line at index 2 of a box at y 50, with line height 20 and ascent 15, has its baseline
      // at 50 + 40 + 15 = 105.
      draw_line(cr, line, size, argb, params, double{text->x} + line.align_offset, top + line.shaped.ascent);
    }
  } else {
    // With outlines off the text stands bare, but the caret keeps the fallback outline so it can
    // be found on any background.
    const bool off = options.text_outline_mode == static_cast<uint8_t>(TextOutlineMode::kOff);
    const TextOutlineParams caret_params =
        off ? apply_shadow_flag(fallback_text_outline(shape.color.to_word()), shape.shadow) : params;
    const EditDrawing drawing{*edit, box, *text, argb, params, caret_params, points(options, 2.5f)};
    draw_edited_lines(cr, drawing);
  }
  cairo_restore(cr);
}

}  // namespace vantle::annotation
