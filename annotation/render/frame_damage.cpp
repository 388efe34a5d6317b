// The comparison of two frames' inputs. Each shape is matched by id: one that changed, appeared or
// went marks where it was and where it is, grown by all its ink can reach, so the region redrawn
// covers every pixel whose colour may differ.
#include "annotation/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "annotation/render/adaptive_params.h"
#include "annotation/render/overlays.h"
#include "annotation/render/text_shaper.h"

namespace vantle::annotation {
namespace {

// How far beyond a shape's stroke its ink may go, in document pixels: the shadow grows with the
// stroke width (three blur radii and the offset stay below four widths), a text's outline, glow and
// shadow with its size, and a little more for antialiasing.
constexpr float kShadowReachPerWidth = 4.0f;
constexpr float kInkReach = 48.0f;
// The selection handles, hover mark and editing frame are sized in points.
constexpr float kDecorationPoints = 32.0f;
// The snapping guides are thin lines; the angle label a box of about 24-point text beside the line's end.
constexpr float kGuidePoints = 8.0f;
constexpr float kAngleLabelPoints = 160.0f;

bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// Adds the rectangle, or asks for the whole frame when it has no finite place.
void add(FrameChange& change, const Rect& area) {
  if (!finite(area)) {
    change.whole = true;
    return;
  }
  change.area.add(area);
}

Rect guide_area(const SnapGuide& guide, const RenderOptions& options) {
  const float lo = std::min(guide.start, guide.end);
  const float length = std::abs(guide.end - guide.start);
  const Rect line = guide.vertical ? Rect{guide.position, lo, 0, length} : Rect{lo, guide.position, length, 0};
  return line.grown(points(options, kGuidePoints));
}

Rect angle_label_area(const AngleLabel& label, const RenderOptions& options) {
  return Rect{label.position.x, label.position.y, 0, 0}.grown(points(options, kAngleLabelPoints));
}

// The margin's strips: the canvas outside the image.
void add_margin(FrameChange& change, const Rect& canvas, const Rect& image) {
  const Rect strips[] = {
      {canvas.x, canvas.y, canvas.w, image.y - canvas.y},
      {canvas.x, image.bottom(), canvas.w, canvas.bottom() - image.bottom()},
      {canvas.x, image.y, image.x - canvas.x, image.h},
      {image.right(), image.y, canvas.right() - image.right(), image.h},
  };
  for (const Rect& strip : strips) {
    if (!finite(strip)) {
      change.whole = true;
    } else if (strip.w > 0 && strip.h > 0) {
      change.area.add(strip.grown(1));
    }
  }
}

const Shape* find(const std::vector<Shape>& shapes, uint64_t id) {
  if (id == 0) return nullptr;
  const auto it = std::find_if(shapes.begin(), shapes.end(), [id](const Shape& s) { return s.id == id; });
  return it == shapes.end() ? nullptr : &*it;
}

// The ids both lists hold, in the order of the first.
std::vector<uint64_t> common_order(const std::vector<Shape>& shapes, const std::unordered_map<uint64_t, size_t>& other) {
  std::vector<uint64_t> ids;
  ids.reserve(shapes.size());
  for (const Shape& shape : shapes) {
    if (other.count(shape.id) != 0) ids.push_back(shape.id);
  }
  return ids;
}

std::unordered_map<uint64_t, size_t> index_of(const std::vector<Shape>& shapes) {
  std::unordered_map<uint64_t, size_t> index;
  index.reserve(shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) index.emplace(shapes[i].id, i);
  return index;
}

// How far beyond its bounds a shape's ink may reach, in document pixels.
float ink_reach(const Shape& shape, const RenderOptions& options) {
  float reach = kShadowReachPerWidth * std::abs(shape.stroke_width) + kInkReach + points(options, kDecorationPoints);
  if (const auto* text = shape.kind.as<TextShape>()) reach += std::abs(text->font_size);
  return reach;
}

// How far an outline rectangle's ink reaches from its sides, either way, in document pixels: half its stroke,
// then the further of its shadow and its handles. The shadow is never larger than the fixed one (the adaptive
// one only shrinks it); it reaches its offset and three blur radii, and a moving shape's quick shadow, drawn on
// cells no wider than its blur, up to four cells more. The antialiasing and rounding of device pixels are
// left to whoever places this in them.
float outline_reach(const Shape& shape, const RenderOptions& options) {
  const float width = std::abs(shape.stroke_width);
  const ShadowParams shadow = fixed_shape_shadow(width);
  const float shadow_reach = std::max(std::abs(shadow.dx), std::abs(shadow.dy)) + 7.0f * std::abs(shadow.sigma);
  return 0.5f * width + std::max(shadow_reach, handle_reach(options));
}

void add_parts(std::vector<Rect>& parts, const Shape& shape, const RenderOptions& options) {
  const std::vector<Rect> more = drawn_parts(shape, options);
  parts.insert(parts.end(), more.begin(), more.end());
}

// Marks the decorated shape's area in both frames when the decoration moved to another shape.
void add_decoration_change(FrameChange& change, uint64_t before, uint64_t now, const std::vector<Shape>& old_shapes,
                           const Snapshot& snapshot, const RenderOptions& old_options,
                           const RenderOptions& options) {
  if (before == now) return;
  if (const Shape* shape = find(old_shapes, before)) add(change, drawn_area(*shape, old_options));
  if (const Shape* shape = snapshot.find_shape(now)) add(change, drawn_area(*shape, options));
}

}  // namespace

Rect drawn_area(const Shape& shape, const RenderOptions& options) {
  return shape.outer_bounds(measure_text_run, nullptr).grown(ink_reach(shape, options));
}

std::vector<Rect> drawn_parts(const Shape& shape, const RenderOptions& options) {
  const auto* rect = shape.kind.as<RectShape>();
  if (rect == nullptr || rect->filled) return {drawn_area(shape, options)};
  // The stroke is centred on the bounds; its shadow and the handles reach as far either way.
  const Rect bounds = shape.bounds(measure_text_run, nullptr);
  const float reach = outline_reach(shape, options);
  const Rect area = bounds.grown(reach);
  const Rect inside = bounds.grown(-reach);
  if (!finite(inside) || !(inside.w > 0 && inside.h > 0)) return {drawn_area(shape, options)};
  return {
      {area.x, area.y, area.w, inside.y - area.y},                                // above
      {area.x, inside.bottom(), area.w, area.bottom() - inside.bottom()},         // below
      {area.x, inside.y, inside.x - area.x, inside.h},                            // left
      {inside.right(), inside.y, area.right() - inside.right(), inside.h},        // right
  };
}

std::optional<std::vector<Rect>> drawn_over(const Snapshot& snapshot, const RenderOptions& options, size_t first) {
  if (options.crop_overlay != nullptr) return std::nullopt;
  std::vector<Rect> parts;
  for (size_t i = first; i < snapshot.shapes.size(); ++i) add_parts(parts, snapshot.shapes[i], options);
  for (size_t i = 0; i < options.guide_count; ++i) parts.push_back(guide_area(options.guides[i], options));
  // A mark on a shape lies within the shape's own parts; a shape under the split needs them added.
  const auto drawn_over_split = [&](uint64_t id) {
    return std::any_of(snapshot.shapes.begin() + std::ptrdiff_t(std::min(first, snapshot.shapes.size())),
                       snapshot.shapes.end(), [id](const Shape& shape) { return shape.id == id; });
  };
  const uint64_t marked[] = {options.hovered_id, options.selected_id != options.hovered_id ? options.selected_id : 0};
  for (const uint64_t id : marked) {
    if (id == 0 || drawn_over_split(id)) continue;
    if (const Shape* shape = snapshot.find_shape(id)) add_parts(parts, *shape, options);
  }
  if (options.angle_label != nullptr) parts.push_back(angle_label_area(*options.angle_label, options));
  if (!std::all_of(parts.begin(), parts.end(), finite)) return std::nullopt;
  return parts;
}

FrameDamage::Drawn FrameDamage::drawn_of(const Snapshot& snapshot, const RenderOptions& options, const Rect& window) {
  Drawn drawn;
  drawn.shapes = snapshot.shapes;
  drawn.look = SceneLook::of(options, window);
  drawn.selected_id = options.selected_id;
  drawn.hovered_id = options.hovered_id;
  drawn.text_edit = options.text_edit != nullptr;
  if (options.angle_label) drawn.angle_label = *options.angle_label;
  if (options.guides) drawn.guides.assign(options.guides, options.guides + options.guide_count);
  if (options.crop_overlay) drawn.crop_overlay = *options.crop_overlay;
  return drawn;
}

void FrameDamage::record(const Snapshot& snapshot, const RenderOptions& options, const Rect& window) {
  settling_.clear();
  if (drawn_) {
    const auto old_index = index_of(drawn_->shapes);
    for (const Shape& shape : snapshot.shapes) {
      const auto it = old_index.find(shape.id);
      if (it == old_index.end() || !(drawn_->shapes[it->second] == shape)) settling_.push_back(shape.id);
    }
  }
  drawn_ = drawn_of(snapshot, options, window);
}

FrameChange FrameDamage::since_drawn(const Snapshot& snapshot, const RenderOptions& options,
                                     const Rect& window) const {
  FrameChange change;
  const Drawn now = drawn_of(snapshot, options, window);
  if (!drawn_) {
    change.whole = true;
    return change;
  }
  const Drawn& before = *drawn_;
  // What reaches beyond single shapes: the view's scale, the modes every shape is drawn with, the crop
  // and the margin, crop mode's dimming, and a text edit, whose box follows text the snapshot lacks.
  const bool global_change = !before.look.same_but_margin_reach(now.look) || before.text_edit || now.text_edit ||
                             before.crop_overlay != now.crop_overlay;
  if (global_change) {
    change.whole = true;
    return change;
  }
  RenderOptions old_options = options;
  old_options.zoom = before.look.zoom;
  old_options.display_scale = before.look.display_scale;

  const auto old_index = index_of(before.shapes);
  const auto new_index = index_of(now.shapes);
  // Shapes that swapped places change what shows wherever they overlap.
  if (common_order(before.shapes, new_index) != common_order(now.shapes, old_index)) {
    change.whole = true;
    return change;
  }
  for (const Shape& shape : before.shapes) {
    const auto it = new_index.find(shape.id);
    if (it == new_index.end() || !(now.shapes[it->second] == shape)) add(change, drawn_area(shape, old_options));
  }
  for (const Shape& shape : now.shapes) {
    const auto it = old_index.find(shape.id);
    if (it == old_index.end() || !(before.shapes[it->second] == shape)) add(change, drawn_area(shape, options));
  }
  for (const uint64_t id : settling_) {
    if (const Shape* shape = snapshot.find_shape(id)) add(change, drawn_area(*shape, options));
  }
  add_decoration_change(change, before.selected_id, now.selected_id, before.shapes, snapshot, old_options, options);
  add_decoration_change(change, before.hovered_id, now.hovered_id, before.shapes, snapshot, old_options, options);
  if (before.guides != now.guides) {
    for (const SnapGuide& guide : before.guides) add(change, guide_area(guide, old_options));
    for (const SnapGuide& guide : now.guides) add(change, guide_area(guide, options));
  }
  if (before.look.canvas_rect != now.look.canvas_rect) {
    add_margin(change, *before.look.canvas_rect, *before.look.image_rect);
    add_margin(change, *now.look.canvas_rect, *now.look.image_rect);
  }
  if (before.angle_label != now.angle_label) {
    if (before.angle_label) add(change, angle_label_area(*before.angle_label, old_options));
    if (now.angle_label) add(change, angle_label_area(*now.angle_label, options));
  }
  if (change.whole) change.area = Extent{};
  return change;
}

}  // namespace vantle::annotation
