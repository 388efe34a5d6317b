// A font face at one size, as every measurement and every drawn glyph uses it: unhinted outlines
// and unrounded advances (so sub-pixel pen positions add up exactly as they are drawn) and
// greyscale antialiasing.
#pragma once

#include "annotation/render/font_face.h"

#include <cairo.h>

#include <cstdint>

namespace vantle::annotation {

class Font {
 public:
  Font() = default;
  // A negative, zero or not-a-number size gives a font that measures every glyph as 0.
  Font(const FontFace* face, float size);
  ~Font();
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontFace* face() const { return face_; }
  float size() const { return size_; }
  // Null when the font has no size or cairo could not make it.
  cairo_scaled_font_t* scaled_font() const { return scaled_font_; }

  // Horizontal advance of one glyph, in pixels.
  float advance(uint16_t glyph) const;
  // Distance from the baseline up to the top of the font and down to its bottom, both positive.
  float ascent() const;
  float descent() const;

 private:
  const FontFace* face_ = nullptr;
  float size_ = 0;
  cairo_scaled_font_t* scaled_font_ = nullptr;
};

Font make_font(const FontFace* face, float size);

}  // namespace vantle::annotation
