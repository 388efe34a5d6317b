// Turns a colour and the analysis of what lies beneath it into the outline, glow and shadow of a text shape
// and the drop shadow of a shape, for the adaptive, always and off modes. Colours out are 0xAARRGGBB words.
#pragma once

#include <cstdint>

#include "annotation/render/background_analysis.h"

namespace vantle::annotation {

// How outlines and shadows are chosen; any value other than kAlways and kOff is adaptive.
enum class TextOutlineMode : std::uint8_t { kAdaptive = 0, kAlways = 1, kOff = 2 };

struct TextOutlineParams {
  float outline_width = 0.0f;       // 0 = no outline
  std::uint32_t outline_color = 0;  // 0xAARRGGBB
  float glow_sigma = 0.0f;          // below 0.15 = no glow
  std::uint32_t glow_color = 0;
  float shadow_dx = 0.0f;
  float shadow_dy = 0.0f;
  float shadow_sigma = 0.0f;
  std::uint32_t shadow_color = 0;   // alpha 0 = no shadow
  std::uint8_t outline_first = 0;   // 1 for dark text: outline, glow, shadow; else shadow, glow, outline
};

struct ShadowParams {
  float dx = 0.0f;
  float dy = 0.0f;
  float sigma = 0.0f;
  std::uint32_t color = 0;  // 0xAARRGGBB; alpha 0 = no shadow
  // Drawn quickly, at a reduced resolution: the shape is moving and a full shadow follows once it stops.
  bool quick = false;
};

// Text colour and shape colour are engine colour words (red in the lowest byte).
TextOutlineParams adaptive_text_outline(std::uint32_t text_color, const BackgroundStats& analysis,
                                        TextOutlineMode mode);
TextOutlineParams fallback_text_outline(std::uint32_t text_color);
TextOutlineParams always_text_outline();
TextOutlineParams no_text_outline();
TextOutlineParams apply_shadow_flag(TextOutlineParams params, bool shadow);

ShadowParams fixed_shape_shadow(float stroke_width);
ShadowParams adaptive_shape_shadow(std::uint32_t shape_color, const BackgroundStats& analysis, TextOutlineMode mode,
                                   float stroke_width);

}  // namespace vantle::annotation
