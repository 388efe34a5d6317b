// Prints how long exporting a 5120 × 2880 screenshot takes per format (render, encode, file write,
// decode) and the file sizes, the same with ten annotations drawn over it, and how long a view frame
// of it takes on a 2880 × 1800 drawable, on a generated image with text-like strokes, gradients and
// flat areas.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <csetjmp>
#include <mutex>
#include <thread>

#include <png.h>
#include <unistd.h>

#include "bench_screenshot.h"

#include "annotation/document/scene_json.h"
#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"
#include "annotation/image/image_export.h"
#include "annotation/image/image_scale.h"
#include "annotation/image/png_band_encoder.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_renderer.h"
#include "annotation/render/view_renderer.h"

using vantle::annotation::DrawableBuffer;
using vantle::annotation::ImageFormat;
using vantle::annotation::PngHelperTask;
using vantle::annotation::RenderOptions;
using vantle::annotation::SceneRenderer;
using vantle::annotation::Snapshot;
using vantle::annotation::ViewFrameParams;
using vantle::annotation::ViewRenderer;
using vantle::annotation::decode_image_data;
using vantle::annotation::encode_image;
using vantle::annotation::encode_image_file;
using vantle::annotation::encode_png_in_bands;
using vantle::annotation::export_image;
using vantle::annotation::export_margin_color;
using vantle::annotation::kArrowHeadStyleCount;
using vantle::annotation::read_scene_json;
using vantle::annotation::scale_image;
using vantle::annotation::set_png_helper_hook;
using vantle::annotation::unpremultiply_row_to_rgb;

namespace {

constexpr int32_t kWidth = 5120;
constexpr int32_t kHeight = 2880;
// Every duration printed through milliseconds_of is the fastest of this many runs, so the work
// handed to it has to be repeatable.
constexpr int kRuns = 3;

using Image = BenchImage;

// Starts from a value no run can reach, so the first run always replaces it, then keeps the
// minimum: runs of 12, 10 and 11 ms give 10. The work fills variables its lambda captured by
// reference, so after the call they hold the result of the last run, not of the fastest.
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

// One row drives both encoders: encode_image takes the format value, while encode_image_file gets
// a path ending in the extension. The extension also selects the margin colour of the annotated
// render.
struct Format {
  const char* name;
  const char* extension;
  ImageFormat format;
  int32_t quality;
  bool lossless;
};

// The two webp rows share an extension and so the same temporary path; main unlinks the file after
// each row, before the next one writes.
constexpr Format kFormats[] = {
    {"png", ".png", ImageFormat::png, 100, true},
    {"jpeg q90", ".jpg", ImageFormat::jpeg, 90, false},
    {"webp lossless", ".webp", ImageFormat::webp, 100, true},
    {"webp lossy q90", ".webp", ImageFormat::webp, 90, false},
};

// Ten annotations spread over the screenshot (bench_screenshot.h).
std::optional<Snapshot> annotated_scene() {
  // The text stays in a named string because the reader gets only a pointer and a length, which
  // must stay valid during the call.
  const std::string json = bench_scene_json();
  return read_scene_json(json.data(), json.size());
}

// Travels through export_image as its untyped context pointer. The snapshot is borrowed, so its
// owner must outlive every render that uses this.
struct SceneDraw {
  const Snapshot* snapshot;
  RenderOptions options;
};

// The cast relies on render_annotated passing a SceneDraw as the context; any other object there
// would be undefined behaviour. The frame parameters go unused, since snapshot and options decide
// what is drawn.
void draw_scene(cairo_t* canvas, cairo_surface_t* base_image, const ViewFrameParams&, void* context) {
  const auto* draw = static_cast<const SceneDraw*>(context);
  SceneRenderer::draw(*draw->snapshot, draw->options, canvas, base_image);
}

// The export of the annotated screenshot at full size into canvas, over the margin colour of path.
bool render_annotated(const Image& image, SceneDraw& scene, const char* path, std::vector<uint8_t>& canvas) {
  // Offsets of 0, a scale of 1 and the image's own size leave no border around it. The output
  // reuses the input's stride, so canvas must be at least as large as the image's pixel buffer.
  return export_image(image.pixels.data(), image.width, image.height, image.stride, 0, 0, 1.0f, image.width,
                      image.height, export_margin_color(0, path), draw_scene, &scene,
                      canvas.data(), image.stride);
}

// The render with each arrowhead style, then render and encode together per format with the default style.
void print_annotated_exports(const Image& image) {
  const std::optional<Snapshot> snapshot = annotated_scene();
  if (!snapshot) {
    std::printf("\nthe annotated scene does not read\n");
    return;
  }
  std::printf("\nwith %zu annotations\n", snapshot->shapes.size());
  // Allocated once, outside the timed work, and overwritten by each render below.
  std::vector<uint8_t> canvas(image.pixels.size());
  SceneDraw scene{&*snapshot, {}};
  for (uint8_t style = 0; style < kArrowHeadStyleCount; ++style) {
    // The timed lambda takes the scene by reference, so setting the style here is enough for its
    // next renders to use it.
    scene.options.arrow_head_style = style;
    bool drawn = false;
    const double ms = milliseconds_of([&] { drawn = render_annotated(image, scene, ".png", canvas); });
    std::printf("render, arrowhead style %u: %8.1f ms%s\n", unsigned(style), ms, drawn ? "" : "  (render failed)");
  }
  // Without this reset the last style of the loop above would carry over into the timings per
  // format.
  scene.options = RenderOptions{};
  std::printf("\n%-16s %18s %14s\n", "format", "render+encode ms", "size bytes");
  for (const Format& format : kFormats) {
    std::optional<std::vector<uint8_t>> bytes;
    const double ms = milliseconds_of([&] {
      // Dropping the previous run's bytes means a failed render leaves this empty, instead of
      // passing off an older encoding as this run's result.
      bytes.reset();
      if (render_annotated(image, scene, format.extension, canvas))
        bytes = encode_image(canvas.data(), image.width, image.height, image.stride, format.format, format.quality,
                             format.lossless);
    });
    if (bytes)
      std::printf("%-16s %18.1f %14zu\n", format.name, ms, bytes->size());
    else
      std::printf("%-16s render or encoding failed\n", format.name);
  }
}

// The single-stream encode the banded one replaced, with the same settings (libpng, all five row filters,
// zlib level 6), as the reference the banded encode must not fall behind.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  // The pointer is the vector that reference_png_size registered with png_set_write_fn; libpng
  // hands over its output in pieces, which are appended in order.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The output goes to memory, so there is nothing to flush. Passing null instead would make libpng
// use its default flush, which treats the io pointer as a FILE.
void no_flush(png_structp) {}

// A libpng error jumps back to the setjmp, which then returns non-zero and yields false. The
// output and row vectors belong to the caller, so the jump skips no destructor of theirs.
bool write_reference(png_structp png, png_infop info, const Image& image, std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  // One row buffer serves the whole image because libpng has finished with it when png_write_row
  // returns. The 64-bit product keeps the byte offset from overflowing on larger images.
  for (int32_t y = 0; y < image.height; ++y) {
    unpremultiply_row_to_rgb(image.pixels.data() + int64_t{y} * image.stride, image.width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

// Returns 0 when libpng reports an error. A row holds three bytes per pixel, as the alpha is
// dropped: 5120 pixels need 15360 bytes. The write struct is destroyed on both outcomes.
size_t reference_png_size(const Image& image) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> row(size_t(image.width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append_bytes, no_flush);
  const bool ok = write_reference(png, info, image, row);
  png_destroy_write_struct(&png, &info);
  return ok ? out.size() : 0;
}

// Helpers on threads of their own, as many as asked for, joined after each encode.
std::mutex helper_mutex;
// Guarded by helper_mutex: thread_hook adds to it and join_helpers empties it.
std::vector<std::thread> helper_threads;
// The thread starts at once and receives the context as a bare pointer, so what it points to must
// live until the task ends.
void thread_hook(PngHelperTask task, void* context) {
  const std::lock_guard lock(helper_mutex);
  helper_threads.emplace_back(task, context);
}
// Joining comes before clearing because destroying a joinable std::thread terminates the program.
// The lock is held throughout, so a task must not ask for another helper itself: it would wait for
// the mutex while this waits for the task.
void join_helpers() {
  const std::lock_guard lock(helper_mutex);
  for (std::thread& thread : helper_threads) thread.join();
  helper_threads.clear();
}

// The banded encode with 1 and 7 helpers (2 and 8 cores) against the single-stream reference.
double print_png_bands(const Image& image) {
  std::printf("\n%-28s %12s %14s\n", "png encode", "ms", "size bytes");
  size_t reference_size = 0;
  const double reference_ms = milliseconds_of([&] { reference_size = reference_png_size(image); });
  std::printf("%-28s %12.1f %14zu\n", "single stream (reference)", reference_ms, reference_size);
  // Installed only for the banded runs and removed after them, so that no later encode starts
  // threads that nobody joins.
  set_png_helper_hook(thread_hook);
  double all_cores_ms = 0;
  for (const int32_t cores : {1, 2, 8}) {
    std::optional<std::vector<uint8_t>> bytes;
    const double ms = milliseconds_of([&] {
      // The calling thread counts as one core, hence the subtraction: 8 cores mean 7 helpers, and
      // 1 core means none.
      bytes = encode_png_in_bands(image.pixels.data(), image.width, image.height, image.stride, cores - 1);
      // Joining inside the timed work counts the helpers' winding down and gives the next run an
      // empty list.
      join_helpers();
    });
    const std::string name = "bands on " + std::to_string(cores) + " core" + (cores > 1 ? "s" : "");
    std::printf("%-28s %12.1f %14zu\n", name.c_str(), ms, bytes ? bytes->size() : 0);
    if (cores == 8) all_cores_ms = ms;
  }
  set_png_helper_hook(nullptr);
  return all_cores_ms;
}

double elapsed_ms(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The backdrop the editor canvas uses in its dark appearance: gradient and zoom grid.
ViewFrameParams view_params(float zoom, float offset_x, float offset_y) {
  // Only zoom and offsets vary between calls, so the frames of one drag differ in nothing but
  // position.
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
  // The smaller ratio lets the whole image fit: 2880 / 5120 is 0.5625 and 1800 / 2880 is 0.625, so
  // the width decides.
  const float fitted = std::min(float(kDrawableWidth) / kWidth, float(kDrawableHeight) / kHeight);
  for (const float zoom : {fitted, 1.0f, 3.8f}) {
    // A new renderer for each zoom keeps anything built for the previous one from shortening the
    // first frame.
    ViewRenderer renderer;
    renderer.set_image(image.pixels.data(), image.width, image.height, image.stride);
    // Centres the image. At the fitted zoom it is 2880 x 1620, giving offsets 0 and 90; at zoom 1
    // they are -1120 and -540, as the image is larger than the drawable.
    const float x = (kDrawableWidth - kWidth * zoom) / 2;
    const float y = (kDrawableHeight - kHeight * zoom) / 2;
    auto start = std::chrono::steady_clock::now();
    renderer.draw_frame(drawable, view_params(zoom, std::round(x), std::round(y)));
    const double first_ms = elapsed_ms(start);
    // Restarted so the cost of the first frame stays out of the drag's mean.
    start = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kDragFrames; ++frame)
      renderer.draw_frame(drawable, view_params(zoom, std::round(x) + 3 * frame, std::round(y) + 2 * frame));
    // The exact float comparison works because the loop copies the fitted value unchanged. The
    // nine characters of the suffix plus 9 of padding equal the 18 used without it, which keeps
    // the columns aligned.
    std::printf("zoom %.3f%s %*s %14.1f %15.1f\n", zoom, zoom == fitted ? " (fitted)" : "",
                zoom == fitted ? 9 : 18, "", first_ms, elapsed_ms(start) / kDragFrames);
  }
}

}  // namespace

int main() {
  std::printf("export_bench: %d x %d screenshot-like image, best of %d runs\n", kWidth, kHeight, kRuns);
  const Image image = screenshot_like(kWidth, kHeight);

  // Leaves room for a margin of 10 pixels on each side, so 5140 x 2900. The size_t cast comes
  // first so the whole product is computed in that type.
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

  std::printf("\n%-16s %12s %12s %14s %12s\n", "format", "encode ms", "write ms", "size bytes", "decode ms");
  // The process id keeps two benchmarks running at once from writing to the same file.
  const std::string path_stem = "/tmp/vantle-export-bench-" + std::to_string(getpid());
  for (const Format& format : kFormats) {
    std::optional<std::vector<uint8_t>> bytes;
    const double encode_ms = milliseconds_of([&] {
      bytes = encode_image(image.pixels.data(), kWidth, kHeight, image.stride, format.format, format.quality,
                           format.lossless);
    });
    // The decode below dereferences these bytes, so a format that failed to encode is skipped.
    if (!bytes) {
      std::printf("%-16s encoding failed\n", format.name);
      continue;
    }
    const std::string path = path_stem + format.extension;
    bool written = false;
    // This call starts from the raw pixels again, so the write column includes a full encode and
    // not just the file output.
    const double write_ms = milliseconds_of([&] {
      written = encode_image_file(image.pixels.data(), kWidth, kHeight, image.stride, path.c_str(), format.quality,
                                  format.lossless ? 1 : 0);
    });
    // The file can go already, since the decode reads the encoded bytes from memory.
    unlink(path.c_str());
    bool decoded = false;
    const double decode_ms = milliseconds_of([&] {
      decoded = decode_image_data(bytes->data(), bytes->size(), nullptr, nullptr).has_value();
    });
    std::printf("%-16s %12.1f %12.1f %14zu %12.1f%s\n", format.name, encode_ms, write_ms, bytes->size(), decode_ms,
                written && decoded ? "" : "  (write or decode failed)");
  }
  print_annotated_exports(image);
  print_view_frames(image);
  const double png_ms = print_png_bands(image);
  std::printf("\nfigure: png_encode_ms_5120x2880 = %.1f ms\n", png_ms);
  return 0;
}
