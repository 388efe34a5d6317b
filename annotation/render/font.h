// A font face at one size, as every measurement and every drawn glyph uses it: unhinted outlines
// and unrounded advances (so sub-pixel pen positions add up exactly as they are drawn) and
// greyscale antialiasing.
#pragma once

#include "annotation/render/font_face.h"

#include <cairo.h>

#include <cstdint>

namespace vantle::annotation {

// The largest size a font takes, in pixels: the largest side a surface can have. FreeType cannot
// size a face much beyond it (cairo then fails the font, and loses memory doing so).
inline constexpr float kMaxFontSize = 32767;

class Font {
 public:
  Font() = default;
  // A negative, zero or not-a-number size gives a font that measures every glyph as 0; a size
  // above kMaxFontSize (infinity included) measures and draws as kMaxFontSize.
  Font(const FontFace* face, float size);
  ~Font();
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontFace* face() const { return face_; }
  // The size in use, after the limits above.
  float size() const { return size_; }
  // Null when the font has no size or cairo could not make it.
  cairo_scaled_font_t* scaled_font() const { return scaled_font_; }

  // Horizontal advance of one glyph, in pixels.
  float advance(uint16_t glyph) const;
  // Distance from the baseline up to the top of the font and down to its bottom, both positive.
  float ascent() const;
  float descent() const;
  // Height of the capital letters above the baseline (of H, as drawn); 0 when the face has no H.
  float cap_height() const;

 private:
  const FontFace* face_ = nullptr;
  float size_ = 0;
  cairo_scaled_font_t* scaled_font_ = nullptr;
};

Font make_font(const FontFace* face, float size);

}  // namespace vantle::annotation
