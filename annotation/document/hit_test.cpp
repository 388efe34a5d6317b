// Per-kind hit rules. Each is a handful of arithmetic because hover runs them over every shape
// at every pointer movement; only text costs a layout (and maybe a glyph-mask query).
#include "annotation/document/hit_test.h"

#include <algorithm>
#include <cmath>

#include "annotation/document/shape_geometry.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {

namespace {

// The head's two sides leave the tip at 30 degrees either side of the shaft, which makes the
// triangle equilateral.
constexpr float kCos30 = 0.8660254f;
constexpr float kSin30 = 0.5f;

// Containment in a rectangle grown by m, edges included.
bool in_grown(const Rect& box, Point p, float m) {
  return p.x >= box.x - m && p.x <= box.x + box.w + m && p.y >= box.y - m &&
         p.y <= box.y + box.h + m;
}

// A filled rectangle is hit anywhere inside. An outline is hit in the band between the box grown
// by e and the box shrunk by e.
bool hit_rect(const RectShape& rect, Point p, float t, float e) {
  const Rect box{rect.x, rect.y, rect.w, rect.h};
  if (rect.filled) {
    return in_grown(box, p, t);
  }
  if (!in_grown(box, p, e)) {
    return false;
  }
  // Without room for a shrunk box, the whole rectangle counts as outline. With e 4, a 100 by 50
  // box is open from 4 to 96 across, while one 8 wide has no hole.
  const bool has_inner = rect.w > 2 * e && rect.h > 2 * e;
  const bool in_inner = has_inner && p.x >= rect.x + e && p.x <= rect.x + rect.w - e &&
                        p.y >= rect.y + e && p.y <= rect.y + rect.h - e;
  return !in_inner;
}

// Distance to the outline estimated as |F - 1| / |grad F|, accurate near the curve, which is
// the only place it decides anything.
bool near_ellipse_outline(float dx, float dy, float rx, float ry, float r) {
  // F is 1 on the curve, below 1 inside and above 1 outside. With both radii 10 and a point 12
  // right of the centre, F is 1.44 and the gradient 0.24, so the estimate is 1.83 where the true
  // distance is 2.
  const float f = dx * dx / (rx * rx) + dy * dy / (ry * ry);
  const float g = std::hypot(2 * dx / (rx * rx), 2 * dy / (ry * ry));
  // The gradient vanishes at the centre; the floor avoids that division and reports a miss.
  return g >= 1e-6f && std::abs(f - 1) / g <= r;
}

bool hit_ellipse(const EllipseShape& ellipse, Point p, float t, float e) {
  const Rect box{ellipse.x, ellipse.y, ellipse.w, ellipse.h};
  const float rx = ellipse.w / 2, ry = ellipse.h / 2;
  const float dx = p.x - (ellipse.x + rx), dy = p.y - (ellipse.y + ry);
  // The radii are checked first because a flat ellipse would divide by zero here. Points outside
  // the fill still go on to the outline test, which gives the fill its tolerance.
  if (ellipse.filled && rx > 0 && ry > 0 &&
      dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1) {
    return true;
  }
  const float r = ellipse.filled ? t : e;
  // Flat ellipses have no usable gradient: their grown box stands in for them.
  if (rx <= r || ry <= r) {
    return in_grown(box, p, r);
  }
  return near_ellipse_outline(dx, dy, rx, ry, r);
}

// Inside means that the three cross products do not disagree in sign, so either winding works and
// a point on an edge, with a zero product, counts as inside.
bool point_in_triangle(Point p, Point a, Point b, Point c) {
  const auto cross = [](Point o, Point u, Point v) {
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
  };
  const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// The head is the same triangle whatever arrowhead style the renderer draws.
bool hit_arrow_head(const ArrowShape& arrow, float stroke_width, Point p, float t) {
  const float dx = arrow.x2 - arrow.x1, dy = arrow.y2 - arrow.y1;
  const float length = std::hypot(dx, dy);
  // Too short a shaft gives no direction for the head. The negated comparison also turns away a
  // NaN length.
  if (!arrow.head_at_end || !(length >= 0.001f)) {
    return false;
  }
  const float ux = dx / length, uy = dy / length;
  // The side grows with the stroke: a width of 4 gives 7 * (3 + 2) = 35.
  const float side = 7 * (0.75f * stroke_width + 2);
  const Point tip{arrow.x2, arrow.y2};
  // Both rear corners are the tip moved back by one side length along the shaft direction, turned
  // 30 degrees one way and then the other.
  const Point left{tip.x - side * (ux * kCos30 - uy * kSin30),
                   tip.y - side * (ux * kSin30 + uy * kCos30)};
  const Point right{tip.x - side * (ux * kCos30 + uy * kSin30),
                    tip.y - side * (-ux * kSin30 + uy * kCos30)};
  return point_in_triangle(p, tip, left, right) || distance_to_segment(p, tip, left) <= t ||
         distance_to_segment(p, left, right) <= t || distance_to_segment(p, right, tip) <= t;
}

// Half the stroke width widens only the shaft; the head already scales with the stroke and takes
// the plain tolerance.
bool hit_arrow(const ArrowShape& arrow, float stroke_width, Point p, float t) {
  const float reach = std::max(t, stroke_width * 0.5f);
  if (distance_to_segment(p, {arrow.x1, arrow.y1}, {arrow.x2, arrow.y2}) <= reach) {
    return true;
  }
  return hit_arrow_head(arrow, stroke_width, p, t);
}

// Tests the recorded points, not the smoothed ones. A stroke without points is never hit, and one
// with a single point is hit as a dot.
bool hit_freehand(const FreehandShape& pen, Point p, float e) {
  const std::vector<Point>& points = pen.points;
  if (points.size() == 1) {
    return distance_to_segment(p, points[0], points[0]) <= e;
  }
  for (size_t i = 1; i < points.size(); ++i) {
    if (distance_to_segment(p, points[i - 1], points[i]) <= e) {
      return true;
    }
  }
  return false;
}

bool hit_text(uint64_t id, const TextShape& text, Point p, float t,
              const TextCallbacks& callbacks) {
  // The ink callback decides alone when present: its answer is final either way, and the tolerance
  // is not passed to it.
  if (callbacks.ink_hit) {
    return callbacks.ink_hit(id, text, p.x, p.y, callbacks.ink_hit_context);
  }
  // The rectangles already carry the tolerance as their margin, so the containment test adds none.
  const std::vector<Rect> glyphs =
      text_glyph_rects(text, callbacks.measure, callbacks.measure_context, t);
  return std::any_of(glyphs.begin(), glyphs.end(),
                     [p](const Rect& glyph) { return in_grown(glyph, p, 0); });
}

}  // namespace

// Each dereference relies on the kind index matching the payload type, so a new kind needs its own
// case here.
bool hit_test(const Shape& shape, Point point, float tolerance, const TextCallbacks& callbacks) {
  const float t = tolerance;
  const float e = std::max(tolerance, shape.stroke_width * 0.5f);
  switch (shape.kind.kind_index()) {
    case ShapeKindIndex::kRect:
      return hit_rect(*shape.kind.as<RectShape>(), point, t, e);
    case ShapeKindIndex::kEllipse:
      return hit_ellipse(*shape.kind.as<EllipseShape>(), point, t, e);
    case ShapeKindIndex::kArrow:
      return hit_arrow(*shape.kind.as<ArrowShape>(), shape.stroke_width, point, t);
    case ShapeKindIndex::kText:
      return hit_text(shape.id, *shape.kind.as<TextShape>(), point, t, callbacks);
    case ShapeKindIndex::kHighlight:
    case ShapeKindIndex::kBlur:
      return in_grown(*box_of(shape.kind), point, t);
    case ShapeKindIndex::kFreehand:
      return hit_freehand(*shape.kind.as<FreehandShape>(), point, e);
  }
  return false;
}

uint64_t hit_test(std::span<const Shape> shapes, const TextCallbacks& callbacks, Point point,
                  float tolerance) {
  // One walk over the shapes per layer. The layer is compared before the hit test, so a text shape
  // is laid out only when its own layer is searched.
  for (const uint8_t layer : {kShapeLayer, kHighlightLayer, kRedactionLayer}) {
    for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape) {
      if (shape->layer() == layer && hit_test(*shape, point, tolerance, callbacks)) {
        return shape->id;
      }
    }
  }
  return 0;
}

// Works per UTF-16 unit, so a surrogate pair yields two rectangles.
std::vector<Rect> text_glyph_rects(const TextShape& text, TextMeasureFn measure, void* context,
                                   float margin) {
  const std::u16string units = utf8_to_utf16(text.text);
  const TextLayout layout = layout_text_shape(text, measure, context);
  const float line_height = layout.metrics.ascent + layout.metrics.descent;
  std::vector<Rect> rects;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // Lines are spaced by ascent plus descent: with 12 and 4, the third line starts 32 below the
    // text origin.
    const float top = text.y + static_cast<float>(i) * line_height;
    for (size_t j = line.start; j < line.end && j < units.size(); ++j) {
      if (units[j] == u' ' || units[j] == u'\t') {
        continue;
      }
      // x positions count from the start of the line, and the entry after a unit is its right
      // edge, so a line needs one more position than it has units.
      const float left = line.x[j - line.start], right = line.x[j - line.start + 1];
      rects.push_back({text.x + left - margin, top - margin, right - left + 2 * margin,
                       line_height + 2 * margin});
    }
  }
  return rects;
}

}  // namespace vantle::annotation
