// Filler lines are drawn in synthetic bold (outlines grown by a stroke) so they carry about as much ink as
// UI text of the same size; the horizontal stretch keeps the line's length within 20 % either way.
#include "annotation/render/redaction_filler_line.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "annotation/render/canvas_color.h"
#include "annotation/render/filler_words.h"
#include "annotation/render/font_manager.h"
#include "annotation/render/text_blob.h"

namespace vantle::annotation {
namespace {

// Sets filler words in the place of one hidden text line. draw_filler_line derives a font size
// from the line's baseline or height, has fit_filler_words choose words for the width, stretches
// them towards that width and paints the outlines filled and stroked. Measuring and glyph
// placement both add up the same per-character advances, so the fitted length is the drawn length
// before stretching. The face and its cap ratio are worked out at first use and kept for the
// process.
constexpr float kDefaultCapRatio = 0.72f;
constexpr int32_t kFillerWeight = 400;
constexpr float kOverflowAllowance = 1.1f;

// Stroke width of the synthetic bold per font size: 1/24 at 9 px and below, 1/32 at 36 px and above.
double bold_stroke_width(double size) {
  // At 22.5 px t is 0.5, so the ratio is halfway between the two, about 0.0365, and the stroke
  // about 0.82 px wide.
  const double t = std::clamp((size - 9.0) / (36.0 - 9.0), 0.0, 1.0);
  return size * (1.0 / 24.0 + t * (1.0 / 32.0 - 1.0 / 24.0));
}

std::vector<cairo_glyph_t> glyphs_of(const Font& font, const std::string& text) {
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(text.size());
  double x = 0;
  for (const char c : text) {
    // The cast keeps bytes above 127 from turning negative. Each byte becomes one glyph, so the
    // text has to be ASCII.
    const uint16_t glyph = font.face()->glyph_for(static_cast<unsigned char>(c));
    glyphs.push_back(cairo_glyph_t{glyph, x, 0});
    x += font.advance(glyph);
  }
  return glyphs;
}

std::uint32_t opaque_argb(std::uint32_t color) { return color | 0xFF000000u; }

}  // namespace

const FontFace* filler_typeface() {
  static const FontFace* const face = [] {
    // The weight is a shared text setting: it is changed just for this lookup and then restored
    // from the low 16 bits of the saved style.
    const uint32_t style = text_font_style();
    set_text_font_weight(kFillerWeight);
    const FontFace* found = shared_font_manager().primary_face(nullptr);
    set_text_font_weight(static_cast<int32_t>(style & 0xFFFF));
    return found;
  }();
  return face;
}

float filler_cap_ratio() {
  static const float ratio = [] {
    const float cap = filler_typeface() ? make_font(filler_typeface(), 100).cap_height() / 100.0f : 0.0f;
    return cap > 0 && std::isfinite(cap) ? cap : kDefaultCapRatio;
  }();
  return ratio;
}

float filler_text_width(const Font& font, const std::string& text) {
  if (!font.face()) return 0;
  float width = 0;
  for (const char c : text) width += font.advance(font.face()->glyph_for(static_cast<unsigned char>(c)));
  return width;
}

std::string fit_filler_words(const Font& font, std::uint64_t seed, float line_width) {
  // Sets the word budget: size 20 and width 200 give a unit of 5 and a budget of 40 + 40 = 80. The
  // clamp below bounds it for very wide lines.
  const float unit = std::max(1.0f, 0.25f * font.size());
  const double words_fit = std::clamp(static_cast<double>(line_width) / unit, 0.0, 1.0e6);
  const std::string words = filler_words(seed, static_cast<std::int64_t>(words_fit) + 40);
  std::string text;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string_view word(words.data() + start, end - start);
    std::string candidate = text;
    if (!candidate.empty()) candidate += ' ';
    candidate += word;
    if (text.empty() || filler_text_width(font, candidate) <= kOverflowAllowance * line_width) {
      text = std::move(candidate);
    }
    start = end + 1;
  }
  return text;
}

void draw_filler_line(cairo_t* cr, const RedactionLine& line, std::uint64_t seed, std::size_t index) {
  const FontFace* face = filler_typeface();
  const float lh = line.bottom - line.top;
  const float b = line.baseline - line.top;
  const float width = line.right - line.left;
  if (!face || !(lh > 0) || !(width > 0)) return;
  // A baseline in the lower half is trusted as the capitals' height: b = 18 at ratio 0.72 gives
  // size 25. Otherwise the height decides, 17 giving size 20, and the text is centred vertically.
  const bool on_baseline = lh / 2 <= b;
  const float size = on_baseline ? b / filler_cap_ratio() : lh / 0.85f;
  if (!(size > 0) || !std::isfinite(size)) return;
  Font font = make_font(face, size);
  if (!font.scaled_font()) return;
  const float baseline =
      on_baseline ? line.baseline : (line.top + line.bottom + font.ascent() - font.descent()) / 2;

  // Adding the index gives each line its own word seed, repeatable from frame to frame.
  const std::string text = fit_filler_words(font, seed + index, width);
  const float text_width = filler_text_width(font, text);
  // Text 90 wide on a line of 100 is stretched by 1.11, but a lone word 40 wide stops at 1.2 and
  // ends at 48.
  const double stretch = text_width > 0 ? std::clamp(static_cast<double>(width) / text_width, 0.8, 1.2) : 1.0;

  std::vector<cairo_glyph_t> glyphs = glyphs_of(font, text);
  TextBlob blob;
  // The font is moved away here, so the baseline and widths have to be computed above.
  blob.runs.push_back(TextBlobRun{std::move(font), std::move(glyphs), false});

  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The clip is strict at the line's ends but leaves one line height above and below for ascenders
  // and descenders.
  cairo_rectangle(cr, line.left, line.top - lh, width, 3 * lh);
  cairo_clip(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  set_source_argb(cr, opaque_argb(line.color));
  cairo_translate(cr, line.left, baseline);
  // Scaling before the path is built and stroked stretches the glyphs, their spacing and the pen
  // alike. The fill below preserves the path so that the stroke can grow the same outline.
  cairo_scale(cr, stretch, 1.0);
  append_text_blob_path(cr, blob, 0, 0);
  cairo_set_line_width(cr, bold_stroke_width(size));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace vantle::annotation
