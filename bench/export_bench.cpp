// Prints how long exporting a 5120 × 2880 screenshot takes per format (render, encode, file write,
// decode) and the file sizes, and how long a view frame of it takes on a 2880 × 1800 drawable, on a
// generated image with text-like strokes, gradients and flat areas.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"
#include "annotation/image/image_export.h"
#include "annotation/image/image_scale.h"
#include "annotation/render/view_renderer.h"

using namespace vantle::annotation;

namespace {

constexpr int32_t kWidth = 5120;
constexpr int32_t kHeight = 2880;
constexpr int kRuns = 3;

struct Image {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

void put(Image& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  uint8_t* p = image.pixels.data() + int64_t{y} * image.stride + int64_t{x} * 4;
  p[0] = b;
  p[1] = g;
  p[2] = r;
  p[3] = 255;
}

// Windows with title bars, a sidebar gradient, a photo-like area and lines of glyph-sized strokes.
Image screenshot_like(int32_t width, int32_t height) {
  Image image{std::vector<uint8_t>(size_t(width) * height * 4), width, height, width * 4};
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      noise = noise * 1664525u + 1013904223u;
      if (y < 56) {
        put(image, x, y, 232, 232, 236);
      } else if (x < width / 6) {
        put(image, x, y, uint8_t(30 + 50 * y / height), uint8_t(40 + 30 * x / width), uint8_t(90 + 80 * y / height));
      } else if (x > width * 2 / 3 && y > height / 2) {
        const double wave = std::sin(x * 0.01) * std::cos(y * 0.013);
        put(image, x, y, uint8_t(120 + 80 * wave + (noise >> 29)), uint8_t(140 + 60 * wave), uint8_t(100 - 40 * wave));
      } else {
        put(image, x, y, 250, 250, 250);
      }
      const int32_t line = y % 30;
      const bool in_text = y > 80 && x > width / 6 + 40 && !(x > width * 2 / 3 && y > height / 2);
      const bool glyph = ((x / 9) * 7 + (y / 30) * 13) % 17 < 12 && (x / 9) % 8 != 7;
      const bool stroke = (x % 9 < 2) || (line == 8 || line == 20) || ((x + line) % 9 == 0);
      if (in_text && line >= 6 && line < 24 && glyph && stroke) put(image, x, y, 28, 30, 36);
    }
  }
  return image;
}

double milliseconds_of(const std::function<void()>& work) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

struct Format {
  const char* name;
  const char* extension;
  ImageFormat format;
  int32_t quality;
  bool lossless;
};

double elapsed_ms(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The backdrop the editor canvas uses in its dark appearance: gradient and zoom grid.
ViewFrameParams view_params(float zoom, float offset_x, float offset_y) {
  ViewFrameParams params;
  params.zoom = zoom;
  params.offset_x = offset_x;
  params.offset_y = offset_y;
  params.dark = 1;
  params.backdrop_top = 0xFF2A2B2Fu;
  params.backdrop_bottom = 0xFF1C1D20u;
  params.grid_minor_color = 0x18FFFFFFu;
  params.grid_major_color = 0x30FFFFFFu;
  params.grid_spacing = 48.0f;
  params.grid_major_every = 4;
  return params;
}

// The first frame after a zoom change (it builds what that zoom needs) and the mean frame of a drag.
void print_view_frames(const Image& image) {
  constexpr int32_t kDrawableWidth = 2880;
  constexpr int32_t kDrawableHeight = 1800;
  constexpr int kDragFrames = 40;
  std::vector<uint8_t> pixels(size_t(kDrawableWidth) * kDrawableHeight * 4);
  const DrawableBuffer drawable{pixels.data(), kDrawableWidth, kDrawableHeight, kDrawableWidth * 4};
  std::printf("\nview frame, %d x %d drawable   first frame ms   drag frame ms\n", kDrawableWidth, kDrawableHeight);
  const float fitted = std::min(float(kDrawableWidth) / kWidth, float(kDrawableHeight) / kHeight);
  for (const float zoom : {fitted, 1.0f, 3.8f}) {
    ViewRenderer renderer;
    renderer.set_image(image.pixels.data(), image.width, image.height, image.stride);
    const float x = (kDrawableWidth - kWidth * zoom) / 2;
    const float y = (kDrawableHeight - kHeight * zoom) / 2;
    auto start = std::chrono::steady_clock::now();
    renderer.draw_frame(drawable, view_params(zoom, std::round(x), std::round(y)));
    const double first_ms = elapsed_ms(start);
    start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kDragFrames; ++frame)
      renderer.draw_frame(drawable, view_params(zoom, std::round(x) + 3 * frame, std::round(y) + 2 * frame));
    std::printf("zoom %.3f%s %*s %14.1f %15.1f\n", zoom, zoom == fitted ? " (fitted)" : "",
                zoom == fitted ? 9 : 18, "", first_ms, elapsed_ms(start) / kDragFrames);
  }
}

}  // namespace

int main() {
  std::printf("export_bench: %d x %d screenshot-like image, best of %d runs\n", kWidth, kHeight, kRuns);
  const Image image = screenshot_like(kWidth, kHeight);

  std::vector<uint8_t> canvas(size_t(kWidth + 20) * (kHeight + 20) * 4);
  const double render_ms = milliseconds_of([&] {
    export_image(image.pixels.data(), kWidth, kHeight, image.stride, 10, 10, 1.0f, kWidth + 20, kHeight + 20,
                 0xFFFFFFFFu, nullptr, nullptr, canvas.data(), (kWidth + 20) * 4);
  });
  std::printf("render (base image and margin, no annotations): %8.1f ms\n", render_ms);

  const int32_t half_width = kWidth / 2;
  const int32_t half_height = kHeight / 2;
  std::vector<uint8_t> half(size_t(half_width) * half_height * 4);
  const double scale_ms = milliseconds_of([&] {
    scale_image(image.pixels.data(), kWidth, kHeight, image.stride, half.data(), half_width, half_height,
                half_width * 4);
  });
  std::printf("resample to %d x %d:                    %8.1f ms\n", half_width, half_height, scale_ms);

  const Format formats[] = {
      {"png", ".png", ImageFormat::png, 100, true},
      {"jpeg q90", ".jpg", ImageFormat::jpeg, 90, false},
      {"webp lossless", ".webp", ImageFormat::webp, 100, true},
      {"webp lossy q90", ".webp", ImageFormat::webp, 90, false},
  };
  std::printf("\n%-16s %12s %12s %14s %12s\n", "format", "encode ms", "write ms", "size bytes", "decode ms");
  const std::string path_stem = "/tmp/vantle-export-bench-" + std::to_string(getpid());
  for (const Format& format : formats) {
    std::optional<std::vector<uint8_t>> bytes;
    const double encode_ms = milliseconds_of([&] {
      bytes = encode_image(image.pixels.data(), kWidth, kHeight, image.stride, format.format, format.quality,
                           format.lossless);
    });
    if (!bytes) {
      std::printf("%-16s encoding failed\n", format.name);
      continue;
    }
    const std::string path = path_stem + format.extension;
    bool written = false;
    const double write_ms = milliseconds_of([&] {
      written = encode_image_file(image.pixels.data(), kWidth, kHeight, image.stride, path.c_str(), format.quality,
                                  format.lossless ? 1 : 0);
    });
    unlink(path.c_str());
    bool decoded = false;
    const double decode_ms = milliseconds_of([&] {
      decoded = decode_image_data(bytes->data(), bytes->size(), nullptr, nullptr).has_value();
    });
    std::printf("%-16s %12.1f %12.1f %14zu %12.1f%s\n", format.name, encode_ms, write_ms, bytes->size(), decode_ms,
                written && decoded ? "" : "  (write or decode failed)");
  }
  print_view_frames(image);
  return 0;
}
