// One frame of the live view, drawn with Cairo over the canvas's drawable buffer.
#include "annotation/render/view_renderer.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/raster_surface.h"
#include "annotation/render/view_sampling.h"

namespace vantle::annotation {
namespace {

bool drawable_usable(const DrawableBuffer& drawable) {
  return drawable.pixels != nullptr && drawable.width > 0 && drawable.height > 0 &&
         int64_t{drawable.stride} >= int64_t{drawable.width} * 4 && drawable.stride % 4 == 0;
}

// A translucent backdrop would let the previous frame show through, so the buffer is cleared first.
bool backdrop_opaque(const ViewFrameParams& params) {
  if (params.backdrop_top == 0) return true;
  const uint32_t bottom = params.backdrop_bottom != 0 ? params.backdrop_bottom : params.backdrop_top;
  return (params.backdrop_top >> 24) == 0xFF && (bottom >> 24) == 0xFF;
}

// The part of the drawable the opaque image covers whole pixels of is left out of the backdrop, which
// would otherwise be filled only to be overwritten.
void clip_out_image(cairo_t* canvas, const ViewImage& image, const ViewFrameParams& params, float width,
                    float height) {
  const double left = std::ceil(std::max<double>(params.offset_x, 0.0));
  const double top = std::ceil(std::max<double>(params.offset_y, 0.0));
  const double right = std::floor(std::min<double>(params.offset_x + double(image.width()) * params.zoom, width));
  const double bottom = std::floor(std::min<double>(params.offset_y + double(image.height()) * params.zoom, height));
  if (!(right > left && bottom > top)) return;
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(canvas, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(canvas, 0, 0, width, height);
  cairo_rectangle(canvas, left, top, right - left, bottom - top);
  cairo_clip(canvas);
  cairo_set_fill_rule(canvas, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
}

}  // namespace

bool ViewRenderer::set_image(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  return image_.assign(pixels, width, height, stride);
}

bool ViewRenderer::show_image(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  return image_.borrow(pixels, width, height, stride);
}

void ViewRenderer::set_capture_timings(const OverlayTimings* timings) {
  timings_valid_ = timings != nullptr;
  if (timings != nullptr) timings_ = *timings;
}

void ViewRenderer::set_draw_callback(DrawCallback callback, void* context, SplitCallback split) {
  callback_ = callback;
  callback_context_ = context;
  split_ = split;
  under_.reset();
  last_over_.reset();
}

bool ViewRenderer::draw_frame(const DrawableBuffer& drawable, const ViewFrameParams& params) {
  return draw(drawable, params, nullptr);
}

bool ViewRenderer::draw_frame_area(const DrawableBuffer& drawable, const ViewFrameParams& params,
                                   const DrawableArea& area) {
  return draw(drawable, params, &area);
}

// The view's own parts of a frame: the backdrop (cleared first when translucent) and the image with the
// callback's part of the document over it.
void ViewRenderer::compose(cairo_t* canvas, const ViewFrameParams& params, float width, float height) {
  if (!backdrop_opaque(params)) {
    cairo_set_operator(canvas, CAIRO_OPERATOR_CLEAR);
    cairo_paint(canvas);
    cairo_set_operator(canvas, CAIRO_OPERATOR_OVER);
  }
  cairo_save(canvas);
  if (!image_.empty() && std::isfinite(params.zoom) && params.zoom > 0.0f)
    clip_out_image(canvas, image_, params, width, height);
  draw_backdrop(backdrop_, canvas, params, width, height);
  cairo_restore(canvas);
  if (!image_.empty())
    draw_view_document(canvas, image_.surface(), &image_, params, nearest_sampling_, callback_, callback_context_);
}

namespace {

// Whole drawable pixels: x0 ≤ x < x1, y0 ≤ y < y1.
struct PixelBox {
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

DrawableArea area_of(const PixelBox& box) {
  return {static_cast<int32_t>(box.x0), static_cast<int32_t>(box.y0), static_cast<int32_t>(box.x1 - box.x0),
          static_cast<int32_t>(box.y1 - box.y0)};
}

// The whole pixels the area touches, and a pixel more each way, cut to the clip (possibly empty); nothing when
// the area has no finite place.
std::optional<PixelBox> whole_pixels(const Rect& area, const PixelBox& clip) {
  const double x0 = std::floor(double{std::min(area.x, area.right())}) - 1;
  const double y0 = std::floor(double{std::min(area.y, area.bottom())}) - 1;
  const double x1 = std::ceil(double{std::max(area.x, area.right())}) + 1;
  const double y1 = std::ceil(double{std::max(area.y, area.bottom())}) + 1;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  const auto cut = [](double value, int64_t lo, int64_t hi) {
    return static_cast<int64_t>(std::clamp(value, double(lo), double(hi)));
  };
  return PixelBox{cut(x0, clip.x0, clip.x1), cut(y0, clip.y0, clip.y1), cut(x1, clip.x0, clip.x1),
                  cut(y1, clip.y0, clip.y1)};
}

// How many pixels the boxes cover together, each counted once.
int64_t covered_pixels(const std::vector<PixelBox>& boxes) {
  std::vector<int64_t> xs, ys;
  for (const PixelBox& box : boxes) {
    xs.insert(xs.end(), {box.x0, box.x1});
    ys.insert(ys.end(), {box.y0, box.y1});
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  int64_t covered = 0;
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& box) {
        return box.x0 <= xs[i] && xs[i + 1] <= box.x1 && box.y0 <= ys[j] && ys[j + 1] <= box.y1;
      });
      if (inside) covered += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
    }
  }
  return covered;
}

// Where a frame drawn in the clip lays the kept picture down: where the last frame's over part inked and where
// this frame's may. Nothing when one of them has no finite place, or when together they cover most of the
// clip, where laying the picture over all of it costs no more.
std::optional<std::vector<PixelBox>> picture_boxes(const std::vector<Rect>& last, const std::vector<Rect>& now,
                                                   const PixelBox& clip) {
  // Beyond a few dozen boxes the count of what they cover would cost more than it saves.
  constexpr size_t kMostBoxes = 48;
  if (last.size() + now.size() > kMostBoxes) return std::nullopt;
  std::vector<PixelBox> boxes;
  for (const std::vector<Rect>* areas : {&last, &now}) {
    for (const Rect& area : *areas) {
      const std::optional<PixelBox> box = whole_pixels(area, clip);
      if (!box) return std::nullopt;
      if (box->x1 > box->x0 && box->y1 > box->y0) boxes.push_back(*box);
    }
  }
  const int64_t clip_pixels = (clip.x1 - clip.x0) * (clip.y1 - clip.y0);
  if (covered_pixels(boxes) * 5 >= clip_pixels * 4) return std::nullopt;
  return boxes;
}

}  // namespace

bool ViewRenderer::UnderKey::operator==(const UnderKey& other) const {
  const ViewFrameParams& a = params;
  const ViewFrameParams& b = other.params;
  return a.zoom == b.zoom && a.offset_x == b.offset_x && a.offset_y == b.offset_y && a.dark == b.dark &&
         a.backdrop_top == b.backdrop_top && a.backdrop_bottom == b.backdrop_bottom &&
         a.grid_minor_color == b.grid_minor_color && a.grid_major_color == b.grid_major_color &&
         a.grid_spacing == b.grid_spacing && a.grid_major_every == b.grid_major_every &&
         a.viewport_x == b.viewport_x && a.viewport_y == b.viewport_y && a.viewport_w == b.viewport_w &&
         a.viewport_h == b.viewport_h && a.content_scale == b.content_scale && width == other.width &&
         height == other.height && image == other.image && nearest == other.nearest && under == other.under;
}

cairo_surface_t* ViewRenderer::under_picture(const UnderKey& key, const ViewFrameParams& params) {
  if (under_ && under_->key == key) return under_->surface.get();
  const bool same_size = under_ && cairo_image_surface_get_width(under_->surface.get()) == key.width &&
                         cairo_image_surface_get_height(under_->surface.get()) == key.height;
  CairoSurface surface = same_size ? std::move(under_->surface) : CairoSurface{};
  under_.reset();
  const bool clear = !surface;  // a new surface starts clear
  if (!surface) surface = raster_surface(CAIRO_FORMAT_ARGB32, key.width, key.height);
  if (!surface) return nullptr;
  {
    CairoContext canvas(cairo_create(surface.get()));
    if (!clear) {
      cairo_set_operator(canvas.get(), CAIRO_OPERATOR_CLEAR);
      cairo_paint(canvas.get());
      cairo_set_operator(canvas.get(), CAIRO_OPERATOR_OVER);
    }
    ViewFrameParams under_params = params;
    under_params.scene_part = ScenePart::kUnder;
    compose(canvas.get(), under_params, static_cast<float>(key.width), static_cast<float>(key.height));
    if (cairo_status(canvas.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  }
  cairo_surface_flush(surface.get());
  under_ = UnderPicture{std::move(surface), key};
  return under_->surface.get();
}

bool ViewRenderer::draw(const DrawableBuffer& drawable, const ViewFrameParams& params, const DrawableArea* area) {
  changed_.clear();
  if (!drawable_usable(drawable)) return false;
  CairoSurface target(cairo_image_surface_create_for_data(drawable.pixels, CAIRO_FORMAT_ARGB32, drawable.width,
                                                          drawable.height, drawable.stride));
  if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return false;
  CairoContext canvas(cairo_create(target.get()));
  PixelBox clip{0, 0, drawable.width, drawable.height};
  if (area != nullptr) {
    const int64_t x0 = std::max<int64_t>(area->x, 0), y0 = std::max<int64_t>(area->y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{area->x} + area->width, drawable.width);
    const int64_t y1 = std::min<int64_t>(int64_t{area->y} + area->height, drawable.height);
    if (x1 <= x0 || y1 <= y0) return true;
    clip = {x0, y0, x1, y1};
    // Whole pixels: the clip has no partly covered edge, so every pixel inside is drawn as in a whole frame.
    cairo_rectangle(canvas.get(), double(x0), double(y0), double(x1 - x0), double(y1 - y0));
    cairo_clip(canvas.get());
  }
  // All the frame draws, until it is known to have laid the picture only in places.
  changed_ = {area_of(clip)};
  std::optional<std::vector<PixelBox>> changed_in_places;
  const float width = static_cast<float>(drawable.width);
  const float height = static_cast<float>(drawable.height);
  if (!image_.empty()) nearest_sampling_ = next_nearest_sampling(nearest_sampling_, params.zoom);
  ViewFrameParams whole = params;
  whole.scene_part = ScenePart::kWhole;
  const SceneSplit split =
      split_ != nullptr && callback_ != nullptr && !image_.empty() ? split_(whole, callback_context_) : SceneSplit{};
  const UnderKey key{whole, drawable.width, drawable.height, image_.generation(), nearest_sampling_, split.under};
  cairo_surface_t* under = split.use ? under_picture(key, whole) : nullptr;
  // The picture is kept while nothing changes: it may serve again (hover marks, the next drag over the same
  // shapes), and its memory would cost more to fault in anew than to keep.
  if (under != nullptr) {
    // The kept picture is what a whole frame draws before the changing shapes, so laying it down and drawing
    // them over it gives the same pixels.
    cairo_set_source_surface(canvas.get(), under, 0, 0);
    cairo_set_operator(canvas.get(), CAIRO_OPERATOR_SOURCE);
    // Where neither the last frame's over part inked nor this one's may, the buffer holds the picture already:
    // the last frame was drawn over this same picture and left what it drew as a whole frame draws it.
    const std::optional<std::vector<PixelBox>> boxes =
        area != nullptr && last_over_ && last_over_->key == key && split.over_areas
            ? picture_boxes(last_over_->areas, *split.over_areas, clip)
            : std::nullopt;
    if (boxes) {
      for (const PixelBox& box : *boxes)
        cairo_rectangle(canvas.get(), double(box.x0), double(box.y0), double(box.x1 - box.x0),
                        double(box.y1 - box.y0));
      cairo_fill(canvas.get());
      // The over part inks only where it may, inside these: the rest of the area keeps its pixels.
      changed_in_places = *boxes;
    } else {
      cairo_paint(canvas.get());
    }
    cairo_set_operator(canvas.get(), CAIRO_OPERATOR_OVER);
    ViewFrameParams over = whole;
    over.scene_part = ScenePart::kOver;
    draw_view_document(canvas.get(), image_.surface(), &image_, over, nearest_sampling_, callback_,
                       callback_context_);
    if (split.over_areas)
      last_over_ = OverInk{key, *split.over_areas};
    else
      last_over_.reset();
  } else {
    last_over_.reset();
    compose(canvas.get(), whole, width, height);
  }
  frame_rate_.add_frame(params.time);
  if (stats_overlay_) {
    draw_overlay(canvas.get(), width, frame_rate_.mean_interval(), timings_valid_ ? &timings_ : nullptr);
    // Where the overlay lies the buffer no longer holds the picture.
    last_over_.reset();
    changed_in_places.reset();
  }
  if (changed_in_places) {
    changed_.clear();
    for (const PixelBox& box : *changed_in_places) changed_.push_back(area_of(box));
  }
  canvas.reset();
  cairo_surface_flush(target.get());
  return true;
}

void draw_view(BackdropCache& cache, cairo_t* canvas, float width, float height, cairo_surface_t* base_image,
               const ViewFrameParams& params, DrawCallback callback, void* context) {
  const bool has_viewport = params.viewport_x != 0 || params.viewport_y != 0 || params.viewport_w != 0 ||
                            params.viewport_h != 0;
  const double left = has_viewport ? params.viewport_x : 0.0;
  const double top = has_viewport ? params.viewport_y : 0.0;
  const double viewport_width = has_viewport ? params.viewport_w : width;
  const double viewport_height = has_viewport ? params.viewport_h : height;
  if (viewport_width < 1 || viewport_height < 1) return;
  constexpr double kLargestEdge = 2147483647.0;
  const double right = std::min(left + viewport_width, kLargestEdge);
  const double bottom = std::min(top + viewport_height, kLargestEdge);
  cairo_save(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(canvas, left, top, right - left, bottom - top);
  cairo_clip(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  cairo_translate(canvas, left, top);
  draw_backdrop(cache, canvas, params, static_cast<float>(viewport_width), static_cast<float>(viewport_height));
  if (base_image != nullptr && cairo_surface_get_type(base_image) == CAIRO_SURFACE_TYPE_IMAGE) {
    cache.nearest_sampling = next_nearest_sampling(cache.nearest_sampling, params.zoom);
    draw_view_document(canvas, base_image, nullptr, params, cache.nearest_sampling, callback, context);
  }
  cairo_restore(canvas);
}

}  // namespace vantle::annotation
