// Glyph-by-glyph shaping: one glyph per character and its advance in the face's font, with no
// ligatures or kerning, so every caret offset has a well-defined x.
#include "annotation/render/text_shaper.h"

#include "annotation/render/emoji_presentation.h"
#include "annotation/render/font.h"
#include "annotation/render/font_manager.h"
#include "annotation/text/utf16.h"

#include <algorithm>
#include <type_traits>

namespace vantle::annotation {
namespace {

struct Character {
  char32_t code_point;
  size_t units;  // 1 or 2
};

Character character_at(const char16_t* units, size_t count, size_t offset) {
  const char16_t unit = units[offset];
  if (is_high_surrogate(unit) && offset + 1 < count && is_low_surrogate(units[offset + 1])) {
    const char32_t code_point =
        0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[offset + 1] - 0xDC00);
    return {code_point, 2};
  }
  if (is_high_surrogate(unit) || is_low_surrogate(unit)) return {kReplacementCharacter, 1};
  return {unit, 1};
}

struct GlyphChoice {
  const FontFace* face;
  uint16_t glyph;
};

// How the text asks a character to look: by its default, or as text (U+FE0E after it) or as
// emoji (U+FE0F after it).
enum class Presentation { standard, text, emoji };

constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;

bool is_variation_selector(char32_t code_point) {
  return code_point >= 0xFE00 && code_point <= kEmojiSelector;
}

Presentation presentation_before(const char16_t* units, size_t count, size_t offset) {
  if (offset >= count) return Presentation::standard;
  const char32_t next = character_at(units, count, offset).code_point;
  if (next == kEmojiSelector) return Presentation::emoji;
  if (next == kTextSelector) return Presentation::text;
  return Presentation::standard;
}

// The primary face when it has the character, else the first fallback face that does, else the
// primary face's missing-glyph shape. Emoji are the exception: faces such as DejaVu Sans carry
// monochrome emoticons, and a colour face wins over them, also for a character that is text by
// default ("☀", "❤") but asked for as emoji.
GlyphChoice choose_glyph(FontManager& fonts, const FontFace* primary, const char* family,
                         char32_t code_point, Presentation presentation) {
  const uint16_t own = primary->glyph_for(code_point);
  const bool emoji = presentation == Presentation::emoji ||
                     (presentation == Presentation::standard && is_emoji_presentation(code_point));
  const bool wants_color = !primary->is_color() && emoji;
  if (own != 0 && !wants_color) return {primary, own};
  if (const FontFace* fallback = fonts.fallback_face(family, code_point, emoji)) {
    const uint16_t glyph = fallback->glyph_for(code_point);
    if (glyph != 0 && (own == 0 || fallback->is_color())) return {fallback, glyph};
  }
  return {primary, own};
}

}  // namespace

ShapedText shape_text(const char16_t* units, size_t count, const char* font_family,
                      float font_size) {
  ShapedText shaped;
  if (units == nullptr) count = 0;
  shaped.caret_x.assign(count + 1, 0.0f);
  FontManager& fonts = shared_font_manager();
  const FontFace* primary = fonts.primary_face(font_family);
  if (primary == nullptr) return shaped;

  const Font primary_font = make_font(primary, font_size);
  shaped.ascent = primary_font.ascent();
  shaped.descent = primary_font.descent();

  Font run_font;
  float pen_x = 0;
  for (size_t offset = 0; offset < count;) {
    const Character character = character_at(units, count, offset);
    if (is_variation_selector(character.code_point)) {
      // A selector only chooses how the character before it looks: no glyph, no advance.
      offset += character.units;
      shaped.caret_x[offset] = pen_x;
      continue;
    }
    const Presentation presentation = presentation_before(units, count, offset + character.units);
    const GlyphChoice choice =
        choose_glyph(fonts, primary, font_family, character.code_point, presentation);
    if (shaped.runs.empty() || shaped.runs.back().typeface != choice.face) {
      shaped.runs.push_back(GlyphRun{choice.face, {}, {}});
      run_font = make_font(choice.face, font_size);
    }
    GlyphRun& run = shaped.runs.back();
    run.glyphs.push_back(choice.glyph);
    run.positions.push_back(pen_x);
    if (character.units == 2) shaped.caret_x[offset + 1] = pen_x;
    pen_x += run_font.advance(choice.glyph);
    offset += character.units;
    shaped.caret_x[offset] = pen_x;
  }
  return shaped;
}

static_assert(std::is_same_v<decltype(&measure_text_run), TextMeasureFn>);

void measure_text_run(const char16_t* units, size_t count, const char* font_family, float* out_x,
                      TextMetrics* out_metrics, void* /*context*/, float font_size) {
  const ShapedText shaped = shape_text(units, count, font_family, font_size);
  if (out_x != nullptr) {
    std::copy_n(shaped.caret_x.begin(), std::min(count + 1, shaped.caret_x.size()), out_x);
  }
  if (out_metrics != nullptr) {
    out_metrics->ascent = shaped.ascent;
    out_metrics->descent = shaped.descent;
  }
}

}  // namespace vantle::annotation
