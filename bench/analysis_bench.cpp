// How long the pixel analyses take: the adaptive analysis runs on every frame of a drag, the filters on
// every shadowed shape, the redaction passes whenever a redaction moves. Dilation and blur figures for
// growing radii show that their cost does not grow with the radius. Then the first hit test over a text
// box at growing font sizes (it builds the text's glyph mask) and the export of a huge text: their time
// and peak memory must not follow the square of the font size.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include "annotation/random/splitmix64.h"
#include "annotation/render/background_analysis.h"
#include "annotation/render/image_filters.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_texture.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"

namespace {

using vantle::annotation::MaskPlacement;
using vantle::annotation::RedactionPalette;
using vantle::annotation::RenderOptions;
using vantle::annotation::SceneRenderer;
using vantle::annotation::Snapshot;
using vantle::annotation::SplitMix64;
using vantle::annotation::TexturePlan;
using vantle::annotation::analyze_background;
using vantle::annotation::analyze_palette;
using vantle::annotation::dilate_mask;
using vantle::annotation::find_redaction_layout;
using vantle::annotation::gaussian_blur_argb32;
using vantle::annotation::plan_texture;
using vantle::annotation::render_texture;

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

// A white "Sunny" at the font size, the scene a resized text box or a stored scene can hold.
std::string sunny_scene(int font_size) {
  return R"({"format_version":1,"shapes":[{"kind":"text","id":1,"color":"#FFFFFFFF","stroke_width":0,"x":340,)"
         R"("y":50,"text":"Sunny","font_family":"","font_size":)" +
         std::to_string(font_size) + "}]}";
}

// Drops every per-shape cache of the renderer, as a frame of an empty scene does.
void clear_render_caches() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  SceneRenderer::draw(Snapshot{}, RenderOptions{}, cr, nullptr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// A field of /proc/self/status in kB; 0 when it cannot be read.
long status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

struct Cost {
  double milliseconds = 0;
  double extra_megabytes = 0;  // peak resident memory above what was resident before
};

// Runs the work once and measures its time and its peak memory. Freed heap goes back to the system first,
// so what the work allocates shows as new resident pages; then the peak is reset.
Cost measure(const std::function<void()>& work) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = status_kilobytes("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  const long peak = status_kilobytes("VmHWM");
  return {std::chrono::duration<double, std::milli>(end - start).count(), std::max(0L, peak - before) / 1024.0};
}

// The first hover over a text box of the font size, on its first letter's stem.
Cost first_text_hit(int font_size) {
  clear_render_caches();
  VantleDoc doc = vantle_doc_create(1440, 900);
  vantle_doc_load_scene_json(doc, sunny_scene(font_size).c_str());
  const float x = 340 + 0.1f * font_size, y = 50 + 0.5f * font_size;
  const Cost cost = measure([&] { vantle_doc_hover(doc, x, y); });
  vantle_doc_destroy(doc);
  return cost;
}

// The first hit, each time on a new document with every cache dropped: the median time of a few runs, so a
// busy machine's stalls do not decide it, and the most memory any run took.
Cost first_text_hit_of_runs(int font_size) {
  constexpr int kRuns = 5;
  std::vector<double> times;
  Cost cost;
  for (int run = 0; run < kRuns; ++run) {
    const Cost one = first_text_hit(font_size);
    times.push_back(one.milliseconds);
    cost.extra_megabytes = std::max(cost.extra_megabytes, one.extra_megabytes);
  }
  std::sort(times.begin(), times.end());
  cost.milliseconds = times[kRuns / 2];
  return cost;
}

// The export of the scene over a 1440 × 900 photo-like capture as PNG bytes, encoded on this thread alone.
Cost export_scene(const std::string& scene, uint32_t outline_mode, const char* name) {
  clear_render_caches();
  const int width = 1440, height = 900;
  const auto pixels = busy_image(width, height);
  VantleDoc doc = vantle_doc_create(width, height);
  vantle_doc_load_scene_json(doc, scene.c_str());
  vantle_doc_set_text_outline_mode(doc, outline_mode);
  VantleRect bounds{};
  vantle_doc_get_export_bounds(doc, &bounds);
  std::printf("export canvas of %s over %dx%d: %.0f x %.0f\n", name, width, height, bounds.w, bounds.h);
  size_t length = 0;
  const Cost cost = measure([&] {
    uint8_t* png = vantle_export_png_data(doc, pixels.data(), width, height, width * 4, &length);
    vantle_free(png);
  });
  if (length == 0) std::printf("export of %s failed\n", name);
  vantle_doc_destroy(doc);
  return cost;
}

// outline_mode 2 leaves out the text's outline, glow and shadow: what is left is the canvas and its PNG.
Cost export_text_scene(int font_size, uint32_t outline_mode = 0) {
  const std::string name = "font " + std::to_string(font_size);
  return export_scene(sunny_scene(font_size), outline_mode, name.c_str());
}

void print_text_figures() {
  Cost hits[4];
  const int sizes[4] = {100, 1000, 3010, 8000};
  for (int i = 0; i < 4; ++i) {
    hits[i] = first_text_hit_of_runs(sizes[i]);
    std::printf("first text hit at font %d: median %.2f ms, at most %.1f MB extra\n", sizes[i],
                hits[i].milliseconds, hits[i].extra_megabytes);
  }
  // What any export of this capture costs: its own pixels and their PNG.
  const Cost capture = export_scene(R"({"format_version":1,"shapes":[]})", 0, "no shape");
  std::printf("export of the 1440x900 capture without shapes: %.1f ms, %.1f MB extra\n", capture.milliseconds,
              capture.extra_megabytes);
  const Cost bare = export_text_scene(8000, 2);
  std::printf("export of font 8000 over 1440x900 without outline, glow and shadow: %.1f ms, %.1f MB extra\n",
              bare.milliseconds, bare.extra_megabytes);
  const Cost exported = export_text_scene(8000);
  std::printf("export of font 8000 over 1440x900: %.1f ms, %.1f MB extra\n", exported.milliseconds,
              exported.extra_megabytes);
  std::printf("figure: text_hit_first_ms_font_3010 = %.2f ms\n", hits[2].milliseconds);
  std::printf("figure: text_hit_first_ms_font_8000 = %.2f ms\n", hits[3].milliseconds);
  std::printf("figure: text_hit_extra_mb_font_8000 = %.1f MB\n", hits[3].extra_megabytes);
  std::printf("figure: export_ms_font_8000_1440x900 = %.1f ms\n", exported.milliseconds);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_text_figures();
  return 0;
}
