// How long the pixel analyses take: the adaptive analysis runs on every frame of a drag, the filters on
// every shadowed shape, the redaction passes whenever a redaction moves. Dilation and blur figures for
// growing radii show that their cost does not grow with the radius.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "annotation/random/splitmix64.h"
#include "annotation/render/background_analysis.h"
#include "annotation/render/image_filters.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_texture.h"

namespace {

using namespace vantle::annotation;

// A photo-like BGRA image: smooth gradients with noise.
std::vector<std::uint8_t> busy_image(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  SplitMix64 random(1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      const auto noise = static_cast<int>(random.next() % 32);
      p[0] = static_cast<std::uint8_t>((x + noise) % 256);
      p[1] = static_cast<std::uint8_t>((y + noise) % 256);
      p[2] = static_cast<std::uint8_t>((x + y) / 2 % 256);
      p[3] = 255;
    }
  }
  return pixels;
}

// A page of dark text-like strokes on white.
std::vector<std::uint8_t> text_page(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
  SplitMix64 random(2);
  for (int top = 10; top + 14 < height; top += 24) {
    for (int left = 8; left + 10 < width; left += 9 + static_cast<int>(random.next() % 3)) {
      for (int y = top; y < top + 12; ++y) {
        for (int x = left; x < left + 2 + static_cast<int>(random.next() % 6); ++x) {
          std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
          p[0] = p[1] = p[2] = 30;
        }
      }
    }
  }
  return pixels;
}

void BM_AnalyzeBackground(benchmark::State& state) {
  const int width = 1600, height = 1000;
  const auto pixels = busy_image(width, height);
  std::vector<std::uint8_t> mask(600 * 400, 200);
  const MaskPlacement placement{mask.data(), 600, 400, 300, 200};
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyze_background(pixels.data(), width * 4, width, height, placement, 0xFF2040E0u,
                                                static_cast<std::int32_t>(state.range(0))));
  }
}
BENCHMARK(BM_AnalyzeBackground)->Arg(1)->Arg(2);

void BM_DilateMask(benchmark::State& state) {
  std::vector<std::uint8_t> mask(800 * 600, 0);
  for (std::size_t i = 0; i < mask.size(); i += 97) mask[i] = 255;
  for (auto _ : state) {
    auto copy = mask;
    dilate_mask(copy.data(), 800, 600, static_cast<std::int32_t>(state.range(0)),
                static_cast<std::int32_t>(state.range(0)));
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_DilateMask)->Arg(2)->Arg(16)->Arg(128);

void BM_GaussianBlurArgb(benchmark::State& state) {
  const auto image = busy_image(512, 512);
  for (auto _ : state) {
    auto copy = image;
    const float sigma = static_cast<float>(state.range(0));
    gaussian_blur_argb32(copy.data(), 512, 512, 512 * 4, sigma, sigma);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_GaussianBlurArgb)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

void BM_PaletteAndLayout(benchmark::State& state) {
  const int width = 800, height = 400;
  const auto page = text_page(width, height);
  for (auto _ : state) {
    const RedactionPalette palette = analyze_palette(page.data(), width * 4, 0, 0, width, height, 3);
    benchmark::DoNotOptimize(find_redaction_layout(page.data(), width * 4, width, height, palette));
  }
}
BENCHMARK(BM_PaletteAndLayout);

void BM_PlanAndRenderTexture(benchmark::State& state) {
  RedactionPalette palette;
  palette.color_count = 3;
  palette.colors = {0xFF202020u, 0xFF808080u, 0xFFF0F0F0u, 0};
  palette.weights = {0.2f, 0.3f, 0.5f, 0};
  const float side = static_cast<float>(state.range(0));
  for (auto _ : state) {
    const TexturePlan plan = plan_texture(9, 12.0f, side, side * 0.6f);
    benchmark::DoNotOptimize(render_texture(plan, palette, 12.0f));
  }
}
BENCHMARK(BM_PlanAndRenderTexture)->Arg(400)->Arg(4000);

}  // namespace

BENCHMARK_MAIN();
