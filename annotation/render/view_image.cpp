// The view's copy of the capture and its halved levels.
#include "annotation/render/view_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "annotation/image/pixel_buffer.h"
#include "annotation/render/raster_surface.h"

namespace vantle::annotation {
namespace {

// Levels stop once a side would fall below this; smaller zooms draw the last level reduced further.
constexpr int kMaxLevel = 8;

// Averages 2 × 2 blocks into a new surface. Odd sides round up, so 5 pixels become 3 and no edge
// row or column is dropped.
CairoSurface halved(cairo_surface_t* source) {
  const int32_t width = cairo_image_surface_get_width(source);
  const int32_t height = cairo_image_surface_get_height(source);
  const int32_t half_width = std::max(1, (width + 1) / 2);
  const int32_t half_height = std::max(1, (height + 1) / 2);
  CairoSurface result = raster_surface(CAIRO_FORMAT_RGB24, half_width, half_height);
  if (!result) return nullptr;
  cairo_surface_flush(source);
  cairo_surface_flush(result.get());
  const uint8_t* in = cairo_image_surface_get_data(source);
  const int32_t in_stride = cairo_image_surface_get_stride(source);
  uint8_t* out = cairo_image_surface_get_data(result.get());
  const int32_t out_stride = cairo_image_surface_get_stride(result.get());
  for (int32_t y = 0; y < half_height; ++y) {
    // Past the edge the last row is used twice: with height 5, output row 2 averages row 4 with
    // itself. Columns do the same below.
    const uint8_t* top = in + int64_t{std::min(2 * y, height - 1)} * in_stride;
    const uint8_t* bottom = in + int64_t{std::min(2 * y + 1, height - 1)} * in_stride;
    uint8_t* row = out + int64_t{y} * out_stride;
    for (int32_t x = 0; x < half_width; ++x) {
      const int32_t left = 4 * std::min(2 * x, width - 1);
      const int32_t right = 4 * std::min(2 * x + 1, width - 1);
      // Adding 2 before the division rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11.
      // The sum is an int, so four bytes cannot overflow it.
      for (int channel = 0; channel < 3; ++channel)
        row[4 * x + channel] = static_cast<uint8_t>(
            (top[left + channel] + top[right + channel] + bottom[left + channel] + bottom[right + channel] + 2) / 4);
      row[4 * x + 3] = 255;
    }
  }
  cairo_surface_mark_dirty(result.get());
  return result;
}

}  // namespace

// The copy is complete before replace runs, so a failed call leaves the held image and its
// generation as they were.
bool ViewImage::assign(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (!bgra_geometry_valid(pixels, width, height, stride) || width > kMaxImageSide || height > kMaxImageSide)
    return false;
  CairoSurface copy = raster_surface(CAIRO_FORMAT_RGB24, width, height);
  if (!copy) return false;
  cairo_surface_flush(copy.get());
  uint8_t* data = cairo_image_surface_get_data(copy.get());
  const int32_t copy_stride = cairo_image_surface_get_stride(copy.get());
  // Copied row by row because the two strides may differ; only the 4 × width bytes of pixels are
  // read, not the caller's padding.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(data + int64_t{y} * copy_stride, pixels + int64_t{y} * stride, size_t(width) * 4);
  cairo_surface_mark_dirty(copy.get());
  replace(std::move(copy), width, height);
  return true;
}

bool ViewImage::borrow(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  if (!bgra_geometry_valid(pixels, width, height, stride) || width > kMaxImageSide || height > kMaxImageSide ||
      stride % 4 != 0 || reinterpret_cast<uintptr_t>(pixels) % 4 != 0)
    return false;
  // Cairo only reads a source surface; RGB24 reads the alpha bytes as opaque, as the copy does.
  CairoSurface surface(cairo_image_surface_create_for_data(const_cast<uint8_t*>(pixels), CAIRO_FORMAT_RGB24, width,
                                                           height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  replace(std::move(surface), width, height);
  return true;
}

// The one place where the image changes. Halved levels and the zoomed copy derive from the old
// pixels and must go with them, and the new generation tells holders of pictures drawn from it
// that they are outdated.
void ViewImage::replace(CairoSurface surface, int32_t width, int32_t height) {
  full_ = std::move(surface);
  reduced_.clear();
  zoomed_.reset();
  zoomed_zoom_ = 0.0f;
  width_ = width;
  height_ = height;
  ++generation_;
}

// Each level is halved from the one before, so asking for level 3 also makes 1 and 2. If one
// cannot be made, the smallest that exists is returned, so callers must read the size from the
// surface. The pointer stays owned here and ends with the next replace.
cairo_surface_t* ViewImage::level(int level) {
  level = std::clamp(level, 0, kMaxLevel);
  while (static_cast<int>(reduced_.size()) < level) {
    cairo_surface_t* previous = reduced_.empty() ? full_.get() : reduced_.back().get();
    CairoSurface next = halved(previous);
    if (!next) break;
    reduced_.push_back(std::move(next));
  }
  level = std::min(level, static_cast<int>(reduced_.size()));
  return level == 0 ? full_.get() : reduced_[static_cast<size_t>(level - 1)].get();
}

int ViewImage::level_for_zoom(float zoom) {
  // Also sends NaN to level 0, so the logarithm only sees zooms strictly between 0 and 1.
  if (!(zoom < 1.0f) || !(zoom > 0.0f)) return 0;
  // Zoom 0.3 gives log2(3.33) ≈ 1.74 and so level 2; 0.75 gives 0.42 and level 0. The change to
  // level 1 comes at 1/√2, where the logarithm is 0.5.
  return std::clamp(static_cast<int>(std::lround(std::log2(1.0f / zoom))), 0, kMaxLevel);
}

cairo_surface_t* ViewImage::zoomed(float zoom) {
  if (!full_ || !(zoom > 0.0f && zoom < 1.0f) || level_for_zoom(zoom) == 0) return nullptr;
  // An exact comparison is enough: repeated frames pass the same zoom, and any other value needs a
  // copy of another size.
  if (zoomed_ && zoomed_zoom_ == zoom) return zoomed_.get();
  // Released before the new copy is allocated, so the two are not held at once and a failure below
  // leaves no copy of the wrong zoom.
  zoomed_.reset();
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(double(width_) * zoom)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::lround(double(height_) * zoom)));
  CairoSurface copy = raster_surface(CAIRO_FORMAT_RGB24, width, height);
  if (!copy) return nullptr;
  cairo_surface_t* source = level(level_for_zoom(zoom));
  CairoContext canvas(cairo_create(copy.get()));
  // Scaled from the real size of the source, not by zoom, since halving rounds up and level may
  // return a larger surface. At zoom 0.3 a width of 1001 targets 300 and level 2 is 251 wide, so
  // the factor is about 1.195.
  cairo_scale(canvas.get(), double(width) / cairo_image_surface_get_width(source),
              double(height) / cairo_image_surface_get_height(source));
  cairo_set_source_surface(canvas.get(), source, 0, 0);
  // Without padding, bilinear samples at the border would mix in transparent black and darken the
  // edges.
  cairo_pattern_set_extend(cairo_get_source(canvas.get()), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(canvas.get()), CAIRO_FILTER_BILINEAR);
  cairo_set_operator(canvas.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(canvas.get());
  // Read before the context is released, because the drawing errors are recorded in it.
  const bool drawn = cairo_status(canvas.get()) == CAIRO_STATUS_SUCCESS;
  canvas.reset();
  if (!drawn) return nullptr;
  cairo_surface_flush(copy.get());
  zoomed_ = std::move(copy);
  zoomed_zoom_ = zoom;
  return zoomed_.get();
}

namespace {

void fill_with_surface(cairo_t* canvas, cairo_surface_t* source, double width, double height, cairo_filter_t filter) {
  cairo_rectangle(canvas, 0, 0, width, height);
  cairo_set_source_surface(canvas, source, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(canvas), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(canvas), filter);
  cairo_fill(canvas);
}

}  // namespace

void draw_view_document(cairo_t* canvas, cairo_surface_t* surface, ViewImage* image, const ViewFrameParams& params,
                        bool nearest, DrawCallback callback, void* context) {
  // A transform Cairo cannot invert would put the canvas into an error state for the rest of the frame.
  if (!(params.zoom > 0.0f) || !std::isfinite(params.zoom) || !std::isfinite(params.offset_x) ||
      !std::isfinite(params.offset_y))
    return;
  // A part drawn over a kept picture of the image has no image to draw.
  const bool fill = params.scene_part != ScenePart::kOver;
  // Null for the kOver part, a bare surface, nearest sampling, zooms that draw from level 0 and a
  // failed copy; unless the zoom is exactly 1, the filtered fill below then draws the image.
  cairo_surface_t* zoomed = (fill && image != nullptr && !nearest) ? image->zoomed(params.zoom) : nullptr;
  // At 100 % the screen shows the capture's own pixels: a bilinear fill at a half-pixel offset would average
  // every pixel with its neighbour.
  if (fill && zoomed == nullptr && params.zoom == 1.0f) zoomed = surface;
  cairo_save(canvas);
  if (zoomed != nullptr) {
    cairo_save(canvas);
    // The rounded position applies to the image alone: with offset 10.4 the image sits at 10,
    // while the restore below lets the callback draw from the exact 10.4.
    cairo_translate(canvas, std::round(params.offset_x), std::round(params.offset_y));
    fill_with_surface(canvas, zoomed, cairo_image_surface_get_width(zoomed), cairo_image_surface_get_height(zoomed),
                      CAIRO_FILTER_NEAREST);
    cairo_restore(canvas);
  }
  cairo_translate(canvas, params.offset_x, params.offset_y);
  cairo_scale(canvas, params.zoom, params.zoom);
  if (fill && zoomed == nullptr)
    fill_with_surface(canvas, surface, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                      nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  // Runs in document pixels for every scene part and receives the full surface, even when a
  // reduced copy was drawn.
  if (callback != nullptr) callback(canvas, surface, params, context);
  cairo_restore(canvas);
}

}  // namespace vantle::annotation
