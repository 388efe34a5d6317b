// The formulas behind adaptive legibility: how much the background hides a colour decides how strong its
// outline, glow and shadow become, and whether they are dark or light.
#include "annotation/render/adaptive_params.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/unit_curves.h"

namespace vantle::annotation {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;


// Rounds half away from zero into a byte.
std::uint32_t round_byte(double value) {
  return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 255.0));
}

std::uint32_t argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

struct Channels {
  double red, green, blue;
  double max() const { return std::max({red, green, blue}); }
  double chroma() const { return max() - std::min({red, green, blue}); }
};

Channels channels_of(std::uint32_t rgba_word) {
  return {static_cast<double>(rgba_word & 0xFF), static_cast<double>((rgba_word >> 8) & 0xFF),
          static_cast<double>((rgba_word >> 16) & 0xFF)};
}

// How strongly the background hides the colour, by the three ways it can: similar lightness, busy detail,
// and (for light text) a light background.
struct Hiding {
  double sp, sq, sr, nr;
};

Hiding hiding_of(const BackgroundStats& analysis) {
  const double p = clamp01(2.0 * (analysis.similar_share - 0.2));
  const double q = clamp01((analysis.edge_density - 0.04) / 0.16);
  const double r = clamp01((analysis.light_p75 - 50.0) / 40.0);
  const double sr = smoothstep(r);
  return {smoothstep(p), smoothstep(q), sr, 1.0 - sr};
}

// Red, green and blue of the outline of light text over an analysed background: a darkened grey or a
// darkened version of the text colour, so the outline reads as a deeper shade rather than a black rim.
std::uint32_t light_text_outline_rgb(const Channels& text, const Hiding& hiding, const BackgroundStats& analysis) {
  if (hiding.sr == 0.0) return 0;
  if (text.chroma() < 60.0) {
    const std::uint32_t grey = round_byte(std::min(text.max() * 0.5 * hiding.sr, 255.0));
    return argb(0, grey, grey, grey);
  }
  const double k = clamp01((analysis.hue_match - 0.15) / 0.35);
  const double f = hiding.sr * (0.7 - 0.28 * smoothstep(k));
  return argb(0, round_byte(std::min(text.red * f, 255.0)), round_byte(std::min(text.green * f, 255.0)),
              round_byte(std::min(text.blue * f, 255.0)));
}

TextOutlineParams adaptive_outline(std::uint32_t text_color, const BackgroundStats& analysis) {
  const Channels text = channels_of(text_color);
  const bool dark = lightness_of(text_color) < 40.0f;
  const std::uint32_t base = dark ? kOpaqueWhite : kOpaqueBlack;
  const bool valid = analysis.valid == 1;
  const Hiding hiding = hiding_of(analysis);
  const double need = valid ? std::max({dark ? 0.0 : hiding.nr, hiding.sq, hiding.sp}) : 1.0;

  TextOutlineParams params;
  params.outline_width = need < 0.04 ? 0.0f : static_cast<float>(2.0 + 0.25 * hiding.sp);
  const std::uint32_t alpha = round_byte(clamp01(need / 0.8) * 255.0);
  const std::uint32_t rgb = (!dark && valid) ? light_text_outline_rgb(text, hiding, analysis) : (base & 0xFFFFFF);
  params.outline_color = (alpha << 24) | rgb;

  const double d = clamp01((text.chroma() / 255.0 - 0.25) / 0.45);
  const double dim = 1.0 - 0.6 * smoothstep(d) * hiding.nr;
  params.glow_sigma = static_cast<float>(3.0 * hiding.sq * dim);
  params.glow_color = base;

  const double s = hiding.sq * hiding.nr;
  params.shadow_dx = static_cast<float>(1.0 + s);
  params.shadow_dy = static_cast<float>(2.0 + s);
  params.shadow_sigma = static_cast<float>(4.0 + 8.0 * s);
  params.shadow_color = round_byte(40.0 + s * (200.0 * dim - 40.0)) << 24;
  params.outline_first = dark ? 1 : 0;
  return params;
}

}  // namespace

TextOutlineParams adaptive_text_outline(std::uint32_t text_color, const BackgroundStats& analysis,
                                        TextOutlineMode mode) {
  switch (mode) {
    case TextOutlineMode::kOff:
      return no_text_outline();
    case TextOutlineMode::kAlways:
      return always_text_outline();
    default:
      return adaptive_outline(text_color, analysis);
  }
}

TextOutlineParams fallback_text_outline(std::uint32_t text_color) {
  return adaptive_text_outline(text_color, BackgroundStats{}, TextOutlineMode::kAdaptive);
}

TextOutlineParams always_text_outline() {
  TextOutlineParams params;
  params.outline_width = 2.0f;
  params.outline_color = kOpaqueBlack;
  params.glow_sigma = 3.0f;
  params.glow_color = kOpaqueBlack;
  params.shadow_dx = 2.0f;
  params.shadow_dy = 3.0f;
  params.shadow_sigma = 12.0f;
  params.shadow_color = 0xC8000000u;
  params.outline_first = 0;
  return params;
}

TextOutlineParams no_text_outline() { return TextOutlineParams{}; }

TextOutlineParams apply_shadow_flag(TextOutlineParams params, bool shadow) {
  if (!shadow) params.shadow_color = 0;
  return params;
}

ShadowParams fixed_shape_shadow(float stroke_width) {
  const double w = stroke_width;
  return {static_cast<float>(0.15 * w + 0.5), static_cast<float>(0.3 * w + 1.0), static_cast<float>(0.35 * w + 1.5),
          0x5A000000u};
}

ShadowParams adaptive_shape_shadow(std::uint32_t shape_color, const BackgroundStats& analysis, TextOutlineMode mode,
                                   float stroke_width) {
  if (mode == TextOutlineMode::kOff) return ShadowParams{};
  const ShadowParams fixed = fixed_shape_shadow(stroke_width);
  if (mode == TextOutlineMode::kAlways || analysis.valid == 0) return fixed;

  const Hiding hiding = hiding_of(analysis);
  const double f = std::max(hiding.sp, hiding.sq);
  const double w = stroke_width;
  ShadowParams shadow;
  shadow.dx = static_cast<float>(fixed.dx + (0.05 * w + 0.5 - fixed.dx) * f);
  shadow.dy = static_cast<float>(fixed.dy + (0.08 * w + 1.0 - fixed.dy) * f);
  shadow.sigma = static_cast<float>(fixed.sigma + (0.1 * w + 1.2 - fixed.sigma) * f);
  const double a = 90.0 + 110.0 * f;
  // A dark shape over a dark background would vanish in a black shadow; a light one lifts it instead.
  if (lightness_of(shape_color) < 30.0f && analysis.mean_lightness < 45.0f) {
    shadow.color = (round_byte(clamp01(a / 255.0) * 255.0) << 24) | 0xFFFFFFu;
  } else {
    shadow.color = round_byte(a) << 24;
  }
  return shadow;
}

}  // namespace vantle::annotation
