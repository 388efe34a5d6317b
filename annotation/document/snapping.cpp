// Snap targets from shape bounds and pen strokes, the nearest-line search per axis, snapping
// along a line and angle steps.
#include "annotation/document/snapping.h"

#include <algorithm>
#include <cmath>

namespace vantle::annotation {

namespace {

constexpr float kPi = 3.1415927f;

// The three lines of each axis of a box: near edge, centre and far edge.
void add_box_targets(SnapTargets& targets, const Rect& box) {
  // A box with x 10 and width 40 gives vertical lines at 10, 30 and 50. Each also carries the
  // box's y range, which later sets how far the guide is drawn.
  for (const float x : {box.x, box.x + box.w * 0.5f, box.x + box.w}) {
    targets.vertical.push_back({x, box.y, box.y + box.h});
  }
  for (const float y : {box.y, box.y + box.h * 0.5f, box.y + box.h}) {
    targets.horizontal.push_back({y, box.x, box.x + box.w});
  }
}

// A stroke's box edges rarely mean anything to the eye; its ends and middle do.
void add_freehand_targets(SnapTargets& targets, const std::vector<Point>& points) {
  // The code below reads the first and last points, so an empty stroke must leave here.
  if (points.empty()) {
    return;
  }
  float min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (const Point& point : points) {
    min_x = std::min(min_x, point.x), max_x = std::max(max_x, point.x);
    min_y = std::min(min_y, point.y), max_y = std::max(max_y, point.y);
  }
  // The middle is the centre of the stroke's extent, not its middle point. A closed stroke yields
  // the same line twice, which does no harm to the nearest-line search.
  for (const float x : {points.front().x, points.back().x, (min_x + max_x) * 0.5f}) {
    targets.vertical.push_back({x, min_y, max_y});
  }
  for (const float y : {points.front().y, points.back().y, (min_y + max_y) * 0.5f}) {
    targets.horizontal.push_back({y, min_x, max_x});
  }
}

// Targets are built afresh for every snap, which lays out each text shape that isn't excluded.
SnapTargets targets_of(const SnapContext& context) {
  return collect_snap_targets(context.shapes, context.excluded_id, context.measure,
                              context.measure_context, context.canvas_width,
                              context.canvas_height);
}

// The nearest target of one axis to any candidate within the threshold; later pairs win ties.
// Appends its guide, spanning both the dragged extent and the target's, and returns the offset.
float snap_axis(std::span<const float> candidates, const std::vector<SnapTarget>& targets,
                float extent_low, float extent_high, float threshold, bool vertical,
                std::vector<SnapGuide>& guides) {
  // Starting at the threshold makes it the limit and lets a target exactly that far away count.
  // With candidates 10, 30, 50, targets 33 and 48 and a threshold of 5, 30 first takes 33 at
  // distance 3, then 50 takes 48 at distance 2, so the offset is -2.
  float best = threshold;
  float offset = 0;
  const SnapTarget* taken = nullptr;
  for (const float candidate : candidates) {
    for (const SnapTarget& target : targets) {
      const float d = target.position - candidate;
      if (std::abs(d) <= best) {
        best = std::abs(d);
        offset = d;
        // Points into the targets vector, which must not change until the guide has been built.
        taken = &target;
      }
    }
  }
  // The pointer tells the cases apart, since an offset of 0 can also mean that a candidate already
  // lies on a target, and that still earns a guide.
  if (!taken) {
    return 0;
  }
  guides.push_back({vertical, taken->position, std::min(extent_low, taken->start),
                    std::max(extent_high, taken->end)});
  return offset;
}

SnapResult snap_candidates(const SnapContext& context, std::span<const float> xs,
                           std::span<const float> ys, float x_low, float x_high, float y_low,
                           float y_high) {
  const SnapTargets targets = targets_of(context);
  SnapResult result;
  // Vertical lines are matched by x but run along y, so the x candidates go with the y extent; the
  // next call is the mirror image. The axes snap independently, giving up to two guides. The
  // guides span the extents from before the snap, without the other axis's offset.
  result.dx = snap_axis(xs, targets.vertical, y_low, y_high, context.threshold, true,
                        result.guides);
  result.dy = snap_axis(ys, targets.horizontal, x_low, x_high, context.threshold, false,
                        result.guides);
  return result;
}

}  // namespace

SnapTargets collect_snap_targets(std::span<const Shape> shapes, uint64_t excluded_id,
                                 TextMeasureFn measure, void* context, float canvas_width,
                                 float canvas_height) {
  SnapTargets targets;
  for (const Shape& shape : shapes) {
    // An excluded id of 0 excludes nothing, as no shape has that id. A dragged shape has to be
    // excluded, or it would snap to its own edges at distance 0.
    if (excluded_id != 0 && shape.id == excluded_id) {
      continue;
    }
    if (const auto* pen = shape.kind.as<FreehandShape>()) {
      add_freehand_targets(targets, pen->points);
    } else {
      add_box_targets(targets, shape.bounds(measure, context));
    }
  }
  // Both sizes must be positive for the canvas edges and centre lines to count. They come last, so
  // at equal distance from the same candidate the canvas wins over a shape.
  if (canvas_width > 0 && canvas_height > 0) {
    add_box_targets(targets, {0, 0, canvas_width, canvas_height});
  }
  return targets;
}

SnapResult snap_box(const SnapContext& context, const Rect& box) {
  // Either edge or the centre may snap, and the one offset found per axis moves the whole box, so
  // its size stays the same.
  const float xs[] = {box.x, box.x + box.w * 0.5f, box.x + box.w};
  const float ys[] = {box.y, box.y + box.h * 0.5f, box.y + box.h};
  return snap_candidates(context, xs, ys, box.x, box.x + box.w, box.y, box.y + box.h);
}

SnapResult snap_point(const SnapContext& context, Point point) {
  const float xs[] = {point.x};
  const float ys[] = {point.y};
  // A point has no extent, so low and high are equal and the guide runs from the target's span to
  // the point.
  return snap_candidates(context, xs, ys, point.x, point.x, point.y, point.y);
}

// Moves b along the line through a and b, so the direction is kept. Both axes compete for one
// nearest crossing, and the result has at most one guide.
SnapResult snap_point_on_line(const SnapContext& context, Point a, Point b) {
  const SnapTargets targets = targets_of(context);
  const float dx = b.x - a.x, dy = b.y - a.y;
  float best = context.threshold;
  Point taken_point;
  const SnapTarget* taken = nullptr;
  bool taken_vertical = false;
  const auto consider = [&](Point on_line, const SnapTarget& target, bool vertical) {
    // The distance is measured from b to the crossing, not to the target line. For a (0, 0), b
    // (100, 50) and a vertical target at 104, the crossing is (104, 52), about 4.47 away, and the
    // offset is (4, 2).
    const float distance = std::hypot(on_line.x - b.x, on_line.y - b.y);
    if (distance <= best) {
      best = distance;
      taken_point = on_line;
      taken = &target;
      taken_vertical = vertical;
    }
  };
  // A line nearly parallel to the targets has no usable crossing, and the division would blow up.
  // When a and b coincide, both loops are skipped and nothing snaps.
  if (std::abs(dx) > 0.001f) {
    for (const SnapTarget& target : targets.vertical) {
      consider({target.position, (target.position - a.x) / dx * dy + a.y}, target, true);
    }
  }
  if (std::abs(dy) > 0.001f) {
    for (const SnapTarget& target : targets.horizontal) {
      consider({(target.position - a.y) / dy * dx + a.x, target.position}, target, false);
    }
  }
  SnapResult result;
  if (!taken) {
    return result;
  }
  result.dx = taken_point.x - b.x;
  result.dy = taken_point.y - b.y;
  // The guide runs along the target, so it is stretched to the crossing's y for a vertical target
  // and to its x for a horizontal one.
  const float along = taken_vertical ? taken_point.y : taken_point.x;
  result.guides.push_back({taken_vertical, taken->position, std::min(along, taken->start),
                           std::max(along, taken->end)});
  return result;
}

std::optional<AngleSnap> snap_angle(Point a, Point b, float step_degrees) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  // The comparisons are negated so that a NaN fails them too. Points that coincide have no
  // direction, and a step of 0 would divide by zero below.
  if (!(length >= 1e-4f) || !(step_degrees > 0) || !std::isfinite(length) ||
      !std::isfinite(step_degrees)) {
    return std::nullopt;
  }
  const float step = step_degrees * kPi / 180;
  // The direction as a signed number of steps: -50 degrees with a step of 15 gives about -3.33,
  // which rounds to -3 and so to -45 degrees.
  const float q = std::atan2(dy, dx) / step;
  // Halves round away from zero. Adding just under one half keeps a q just under a half from
  // rounding up in the float addition, while an exact half still does.
  const float steps = std::trunc(q + std::copysign(0.49999997f, q));
  const float angle = steps * step;
  // The remainder keeps the sign of the angle, so -45 needs the 360 added below to be reported as
  // 315.
  long degrees = std::lround(180 * angle / kPi) % 360;
  if (degrees < 0) {
    degrees += 360;
  }
  // Only the direction changes; the distance from a stays the same.
  const Point point{a.x + length * std::cos(angle), a.y + length * std::sin(angle)};
  // Finite inputs can still overflow in the sum, so the end point is checked as well.
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
    return std::nullopt;
  }
  return AngleSnap{point, static_cast<int32_t>(degrees)};
}

}  // namespace vantle::annotation
