// The angle label: the text is shaped in the default family like any other text, so its box fits
// the glyphs actually drawn.
#include "annotation/render/angle_label_view.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "annotation/render/canvas_color.h"
#include "annotation/render/text_blob.h"
#include "annotation/render/text_shaper.h"

namespace vantle::annotation {
namespace {

// Draws an angle as white text in a rounded box near a given point. The drawing routine builds the
// text, shapes it, and passes the measured advance, ascent and descent to the layout, which
// returns the box and the pen position. Sizes are constants in points, converted through the
// render options so that they share the unit of the label's position.
constexpr float kFontPoints = 24;
constexpr float kPaddingXPoints = 8;
constexpr float kPaddingYPoints = 4;
constexpr float kDistancePoints = 18;
constexpr float kCornerPoints = 5;

// Four clockwise quarter arcs starting at the top right; cairo_arc adds the straight edges between
// them. The new sub-path keeps an earlier current point from being joined to the first arc.
void append_rounded_rect(cairo_t* cr, const Rect& r, double radius) {
  const double half_pi = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - radius, r.y + radius, radius, -half_pi, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, half_pi);
  cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, half_pi, 2 * half_pi);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, 2 * half_pi, 3 * half_pi);
  cairo_close_path(cr);
}

}  // namespace

std::u16string angle_label_text(int32_t degrees) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", static_cast<int>(degrees));
  std::u16string text;
  // Digits and the minus sign are ASCII, so each char is one UTF-16 unit.
  for (const char* c = digits; *c; ++c) text.push_back(static_cast<char16_t>(*c));
  text.push_back(u'\u00B0');
  return text;
}

AngleLabelLayout angle_label_layout(const AngleLabel& label, float advance, float ascent, float descent,
                                    const RenderOptions& options) {
  const float pad_x = points(options, kPaddingXPoints);
  const float pad_y = points(options, kPaddingYPoints);
  const float distance = points(options, kDistancePoints);
  const float width = 2 * pad_x + advance;
  const float height = 2 * pad_y + ascent + descent;
  const int32_t degrees = label.degrees;
  // With one pixel per point, position (100, 100), 135 degrees, advance 40, ascent 22 and descent
  // 6, the box is 56 by 36 with left = 100 - 18 - 56 = 26, top = 118 and baseline = 118 + 4 + 22 =
  // 144.
  const float left = degrees >= 91 && degrees <= 269 ? label.position.x - distance - width
                                                     : label.position.x + distance;
  // y grows downwards. At exactly 0 or 180 degrees the box goes above the point.
  const float top = degrees >= 1 && degrees <= 179 ? label.position.y + distance
                                                   : label.position.y - distance - height;
  return {{left, top, width, height}, left + pad_x, top + pad_y + ascent};
}

void draw_angle_label(cairo_t* cr, const AngleLabel& label, const RenderOptions& options) {
  if (!std::isfinite(label.position.x) || !std::isfinite(label.position.y)) return;
  const std::u16string text = angle_label_text(label.degrees);
  const float font_size = points(options, kFontPoints);
  const ShapedText shaped = shape_text(text.data(), text.size(), nullptr, font_size);
  // The last caret position serves as the text's width; without carets the box shrinks to its
  // padding.
  const float advance = shaped.caret_x.empty() ? 0 : shaped.caret_x.back();
  const AngleLabelLayout layout = angle_label_layout(label, advance, shaped.ascent, shaped.descent, options);

  cairo_save(cr);
  // cairo_save does not cover the path, so a path left by the caller would otherwise be filled
  // with the box.
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  append_rounded_rect(cr, layout.box, points(options, kCornerPoints));
  set_source_argb(cr, black_at(210));
  cairo_fill(cr);
  // Without a blob the box is still drawn, just empty.
  if (const std::optional<TextBlob> blob = make_text_blob(shaped, font_size)) {
    set_source_argb(cr, white_at(255));
    fill_text_blob(cr, *blob, layout.text_x, layout.baseline);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace vantle::annotation
