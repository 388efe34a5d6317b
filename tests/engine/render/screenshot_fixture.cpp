// The screenshot is drawn, not loaded, so it is the same wherever the fonts are the project's fonts.
#include "screenshot_fixture.h"

#include <cmath>
#include <utility>

#include "annotation/render/text_blob.h"
#include "annotation/render/text_shaper.h"

namespace vantle::annotation::testing {
namespace {

void set_rgb(cairo_t* cr, unsigned rgb) {
  // The colour is packed as 0xRRGGBB and set fully opaque: 0xD9822B gives 217, 130 and 43, each
  // divided by 255.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void fill_round_rect(cairo_t* cr, double x, double y, double w, double h, double r, unsigned rgb) {
  // Starts without a current point; otherwise the first arc would be joined by a line to wherever
  // earlier drawing ended.
  cairo_new_sub_path(cr);
  // Only the corners are drawn: cairo_arc links each arc to the end of the one before, which makes
  // the straight edges.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  set_rgb(cr, rgb);
  cairo_fill(cr);
}

}  // namespace

Screenshot::~Screenshot() {
  if (surface) cairo_surface_destroy(surface);
}

// The source is left with a null surface, so its destructor skips it and the surface is destroyed
// once.
Screenshot::Screenshot(Screenshot&& other) noexcept
    : surface(std::exchange(other.surface, nullptr)), text(std::move(other.text)) {}

TextArea draw_test_text(cairo_t* cr, const std::string& text, double x, double baseline, double size,
                        unsigned rgb) {
  const std::u16string units(text.begin(), text.end());
  const ShapedText shaped = shape_text(units.data(), units.size(), nullptr, static_cast<float>(size));
  const auto blob = make_text_blob(shaped, static_cast<float>(size));
  set_rgb(cr, rgb);
  if (blob) fill_text_blob(cr, *blob, x, baseline);
  const double width = shaped.caret_x.empty() ? 0 : shaped.caret_x.back();
  // The box comes from the font's ascent and descent and the last caret position, not from the
  // inked pixels, and is returned even when there is no blob to draw.
  return TextArea{x, baseline - shaped.ascent, x + width, baseline + shaped.descent};
}

Screenshot make_screenshot(const std::vector<std::string>& words) {
  const std::vector<std::string> body =
      words.empty() ? std::vector<std::string>{"Account 4417-2203 balance 92,310.55", "Payee: Harriet Quill, Oslo",
                                               "Reference SECRET-PLAN-ZETA-9"}
                    : words;
  Screenshot shot;
  shot.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kScreenshotWidth, kScreenshotHeight);
  cairo_t* cr = cairo_create(shot.surface);
  set_rgb(cr, 0xF6F7F9);
  cairo_paint(cr);
  // Title bar with the avatar and the window title.
  set_rgb(cr, 0xE4E7EC);
  cairo_rectangle(cr, 0, 0, kScreenshotWidth, 44);
  cairo_fill(cr);
  cairo_arc(cr, 30, 22, 16, 0, 2 * M_PI);
  set_rgb(cr, 0xD9822B);
  cairo_fill(cr);
  shot.text.push_back(draw_test_text(cr, "Transfer confirmation", 58, 28, 15, 0x1F2328));
  // Baselines fall at 76, 100 and 124 for three lines. A fifth would land at 172, inside the
  // button's 150 to 184, and be painted over.
  double baseline = 76;
  for (const std::string& line : body) {
    shot.text.push_back(draw_test_text(cr, line, 16, baseline, 13, 0x30343A));
    baseline += 24;
  }
  // The button goes down before its label, which it would otherwise cover.
  fill_round_rect(cr, 16, 150, 120, 34, 6, 0x2F6FEB);
  shot.text.push_back(draw_test_text(cr, "Send now", 44, 172, 13, 0xFFFFFF));
  cairo_destroy(cr);
  // Finishes pending drawing so that the pixels can be read directly from the surface.
  cairo_surface_flush(shot.surface);
  return shot;
}

}  // namespace vantle::annotation::testing
