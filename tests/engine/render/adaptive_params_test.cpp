// The outline, glow and shadow formulas as tables: an analysis goes in, the exact parameters come out.
#include "annotation/render/adaptive_params.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;  // engine colour words: red in the lowest byte
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFF0000FFu;

BackgroundStats stats(float similar, float edges, float p75, float hue = 0.0f, float mean = 50.0f) {
  BackgroundStats analysis;
  analysis.similar_share = similar;
  analysis.edge_density = edges;
  analysis.light_p75 = p75;
  analysis.hue_match = hue;
  analysis.mean_lightness = mean;
  analysis.valid = 1;
  return analysis;
}

void expect_text_params(const TextOutlineParams& actual, const TextOutlineParams& expected) {
  EXPECT_NEAR(actual.outline_width, expected.outline_width, 1e-4);
  EXPECT_EQ(actual.outline_color, expected.outline_color) << std::hex << actual.outline_color;
  EXPECT_NEAR(actual.glow_sigma, expected.glow_sigma, 1e-4);
  EXPECT_EQ(actual.glow_color, expected.glow_color) << std::hex << actual.glow_color;
  EXPECT_NEAR(actual.shadow_dx, expected.shadow_dx, 1e-4);
  EXPECT_NEAR(actual.shadow_dy, expected.shadow_dy, 1e-4);
  EXPECT_NEAR(actual.shadow_sigma, expected.shadow_sigma, 1e-4);
  EXPECT_EQ(actual.shadow_color, expected.shadow_color) << std::hex << actual.shadow_color;
  EXPECT_EQ(actual.outline_first, expected.outline_first);
}

TEST(AdaptiveTextOutline, FormulaTable) {
  struct Case {
    const char* name;
    std::uint32_t color;
    BackgroundStats analysis;
    TextOutlineMode mode;
    TextOutlineParams expected;
  };
  const Case cases[] = {
      // Nothing hides white text on flat black except the dark background itself: plain black outline.
      {"white on flat black", kWhite, stats(0.0f, 0.0f, 0.0f), TextOutlineMode::kAdaptive,
       {2.0f, 0xFF000000u, 0.0f, 0xFF000000u, 1.0f, 2.0f, 4.0f, 0x28000000u, 0}},
      // Dark text without an analysis: white outline first, faint shadow.
      {"black, no analysis", kBlack, BackgroundStats{}, TextOutlineMode::kAdaptive,
       {2.0f, 0xFFFFFFFFu, 0.0f, 0xFFFFFFFFu, 1.0f, 2.0f, 4.0f, 0x28000000u, 1}},
      // White on white: widest outline, a mid grey rather than black because the background is light.
      {"white on white", kWhite, stats(1.0f, 0.0f, 100.0f), TextOutlineMode::kAdaptive,
       {2.25f, 0xFF808080u, 0.0f, 0xFF000000u, 1.0f, 2.0f, 4.0f, 0x28000000u, 0}},
      // A busy dark background brings the full glow and the strongest shadow.
      {"white on busy dark", kWhite, stats(0.0f, 0.2f, 50.0f), TextOutlineMode::kAdaptive,
       {2.0f, 0xFF000000u, 3.0f, 0xFF000000u, 2.0f, 3.0f, 12.0f, 0xC8000000u, 0}},
      // Saturated red on a fairly light, fairly busy background of matching hue: a darkened red outline
      // at partial alpha, the glow dimmed for the saturated colour.
      {"red, hue match", kRed, stats(0.2f, 0.12f, 70.0f, 0.5f), TextOutlineMode::kAdaptive,
       {2.0f, 0x9F360000u, 1.05f, 0xFF000000u, 1.25f, 2.25f, 6.0f, 0x41000000u, 0}},
      // Light text on a calm light background needs nothing: no outline width, transparent outline.
      {"light text, nothing hides it", kWhite, stats(0.0f, 0.0f, 90.0f), TextOutlineMode::kAdaptive,
       {0.0f, 0x00808080u, 0.0f, 0xFF000000u, 1.0f, 2.0f, 4.0f, 0x28000000u, 0}},
      // An unknown mode number counts as adaptive.
      {"mode 7 is adaptive", kBlack, BackgroundStats{}, static_cast<TextOutlineMode>(7),
       {2.0f, 0xFFFFFFFFu, 0.0f, 0xFFFFFFFFu, 1.0f, 2.0f, 4.0f, 0x28000000u, 1}},
      // Always: the fixed set whatever the analysis says.
      {"always", kBlack, stats(1.0f, 1.0f, 0.0f), TextOutlineMode::kAlways,
       {2.0f, 0xFF000000u, 3.0f, 0xFF000000u, 2.0f, 3.0f, 12.0f, 0xC8000000u, 0}},
      // Off: every field zero.
      {"off", kWhite, stats(1.0f, 1.0f, 100.0f), TextOutlineMode::kOff, TextOutlineParams{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_text_params(adaptive_text_outline(c.color, c.analysis, c.mode), c.expected);
  }
}

TEST(AdaptiveTextOutline, FallbackIsTheAdaptiveSetOfTheDefaultRecord) {
  for (const std::uint32_t color : {kWhite, kBlack, kRed, 0x80336699u}) {
    SCOPED_TRACE(color);
    expect_text_params(fallback_text_outline(color),
                       adaptive_text_outline(color, BackgroundStats{}, TextOutlineMode::kAdaptive));
  }
  EXPECT_EQ(fallback_text_outline(kRed).outline_color, 0xFF000000u);
  EXPECT_EQ(fallback_text_outline(kBlack).outline_color, 0xFFFFFFFFu);
}

TEST(AdaptiveTextOutline, ShadowFlagOffClearsOnlyTheShadowColour) {
  const TextOutlineParams always = always_text_outline();
  const TextOutlineParams without = apply_shadow_flag(always, false);
  EXPECT_EQ(without.shadow_color, 0u);
  EXPECT_EQ(without.outline_color, always.outline_color);
  EXPECT_EQ(without.shadow_sigma, always.shadow_sigma);
  EXPECT_EQ(apply_shadow_flag(always, true).shadow_color, always.shadow_color);
}

TEST(AdaptiveShapeShadow, FormulaTable) {
  struct Case {
    const char* name;
    std::uint32_t color;
    BackgroundStats analysis;
    TextOutlineMode mode;
    float width;
    ShadowParams expected;
  };
  const Case cases[] = {
      // The fixed shadow of a 10-pixel stroke.
      {"always, width 10", kRed, stats(1.0f, 1.0f, 50.0f), TextOutlineMode::kAlways, 10.0f,
       {2.0f, 4.0f, 5.0f, 0x5A000000u}},
      {"off", kRed, stats(1.0f, 1.0f, 50.0f), TextOutlineMode::kOff, 10.0f, {0.0f, 0.0f, 0.0f, 0u}},
      // No analysis in adaptive mode falls back to the fixed shadow.
      {"adaptive, invalid analysis", kRed, BackgroundStats{}, TextOutlineMode::kAdaptive, 10.0f,
       {2.0f, 4.0f, 5.0f, 0x5A000000u}},
      // A background that hides the shape fully (f = 1): tight, dense shadow.
      {"adaptive, f = 1", kRed, stats(0.7f, 0.0f, 50.0f), TextOutlineMode::kAdaptive, 10.0f,
       {1.0f, 1.8f, 2.2f, 0xC8000000u}},
      // Halfway (f = 0.5) through busy edges alone.
      {"adaptive, f = 0.5", kRed, stats(0.0f, 0.12f, 50.0f), TextOutlineMode::kAdaptive, 10.0f,
       {1.5f, 2.9f, 3.6f, 0x91000000u}},
      // Nothing hides it (f = 0): the fixed geometry and alpha.
      {"adaptive, f = 0", kRed, stats(0.0f, 0.0f, 50.0f), TextOutlineMode::kAdaptive, 4.0f,
       {1.1f, 2.2f, 2.9f, 0x5A000000u}},
      // A dark shape over a dark background gets a light shadow...
      {"dark shape, mean 40", kBlack, stats(0.7f, 0.0f, 50.0f, 0.0f, 40.0f), TextOutlineMode::kAdaptive, 10.0f,
       {1.0f, 1.8f, 2.2f, 0xC8FFFFFFu}},
      // ...but at mean lightness 45 exactly it stays black.
      {"dark shape, mean 45", kBlack, stats(0.7f, 0.0f, 50.0f, 0.0f, 45.0f), TextOutlineMode::kAdaptive, 10.0f,
       {1.0f, 1.8f, 2.2f, 0xC8000000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShadowParams shadow = adaptive_shape_shadow(c.color, c.analysis, c.mode, c.width);
    EXPECT_NEAR(shadow.dx, c.expected.dx, 1e-4);
    EXPECT_NEAR(shadow.dy, c.expected.dy, 1e-4);
    EXPECT_NEAR(shadow.sigma, c.expected.sigma, 1e-4);
    EXPECT_EQ(shadow.color, c.expected.color) << std::hex << shadow.color;
  }
}

}  // namespace
}  // namespace vantle::annotation
