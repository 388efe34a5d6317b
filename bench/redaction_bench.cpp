// How long a secure redaction costs in a frame: the first frame reads, analyses and builds the picture;
// every later frame over the same pixels draws the cached picture only. Also the box style for scale.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdint>
#include <string>

#include "annotation/render/redaction_cache.h"
#include "annotation/render/redaction_drawer.h"
#include "annotation/render/text_blob.h"
#include "annotation/render/text_shaper.h"

namespace {

using vantle::annotation::BlurShape;
using vantle::annotation::Point;
using vantle::annotation::RedactionCache;
using vantle::annotation::RedactionStyle;
using vantle::annotation::Shape;
using vantle::annotation::ShapedText;
using vantle::annotation::draw_redaction;
using vantle::annotation::fill_text_blob;
using vantle::annotation::make_text_blob;
using vantle::annotation::shape_text;
using vantle::annotation::system_redaction_rasters;

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// A page of UI-like text: forty lines of 14-pixel text on white, a few buttons.
cairo_surface_t* text_page() {
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(page);
  cairo_set_source_rgb(cr, 0.97, 0.97, 0.98);
  cairo_paint(cr);
  const std::u16string line = u"Invoice 20931 for Harriet Quill, due 14 March, amount 4,310.55 paid by card";
  const ShapedText shaped = shape_text(line.data(), line.size(), nullptr, 14);
  const auto blob = make_text_blob(shaped, 14);
  cairo_set_source_rgb(cr, 0.15, 0.16, 0.18);
  // A null blob ends the loop at once, leaving a page with buttons but no text. Otherwise the last
  // line goes at y = 40 + 22 * 39 = 898, still within the redacted span of 20 to 920.
  for (int i = 0; i < 40 && blob; ++i) fill_text_blob(cr, *blob, 40, 40 + 22.0 * i);
  cairo_set_source_rgb(cr, 0.18, 0.43, 0.92);
  // The rectangles gather in one path, so the single fill below paints all four, at y = 60, 180,
  // 300 and 420.
  for (int i = 0; i < 4; ++i) cairo_rectangle(cr, 900, 60 + 120.0 * i, 160, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush completes it before the surface's pixels are read
  // directly. The caller owns the returned surface and must destroy it.
  cairo_surface_flush(page);
  return page;
}

// Both styles get the same area, strength and seed, so their timings differ by style alone.
Shape redaction(RedactionStyle style) {
  BlurShape blur;
  blur.x = 20;
  blur.y = 20;
  blur.w = 1200;
  blur.h = 900;
  blur.style = style;
  blur.strength = 16;
  blur.seed = 77;
  Shape shape;
  // run() erases the cache entry by this id.
  shape.id = 1;
  shape.color = {20, 20, 20, 255};
  shape.kind = blur;
  return shape;
}

void run(benchmark::State& state, RedactionStyle style, bool fresh_cache) {
  cairo_surface_t* page = text_page();
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(target);
  const Shape shape = redaction(style);
  RedactionCache cache;
  // This untimed draw takes the one-off costs, so with fresh_cache false the loop never times the
  // first build.
  draw_redaction(cr, shape, Point{}, page, cache, system_redaction_rasters());
  for (auto _ : state) {
    // Erasing inside the loop makes each iteration rebuild the picture; the erase itself is timed
    // too.
    if (fresh_cache) cache.erase(shape.id);
    draw_redaction(cr, shape, Point{}, page, cache, system_redaction_rasters());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  cairo_surface_destroy(page);
}

void BM_SecureFirstFrame(benchmark::State& state) { run(state, RedactionStyle::kSecure, true); }
void BM_SecureCachedFrame(benchmark::State& state) { run(state, RedactionStyle::kSecure, false); }
// The cache is left alone between iterations here, as in the cached secure run.
void BM_BoxFrame(benchmark::State& state) { run(state, RedactionStyle::kBox, false); }

BENCHMARK(BM_SecureFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecureCachedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
