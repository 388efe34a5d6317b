// Arrowhead geometry: the barb length follows the stroke width, and the shaft stops inside the head
// so a wide stroke never pokes out past the tip.
#include "annotation/render/arrow_geometry.h"

#include <cmath>

namespace vantle::annotation {
namespace {

constexpr ArrowHeadStyleSpec kStyles[] = {
    {0.38397244f, 6.0f, 0.75f, 0.0f},    // sharp: 22°
    {0.5235988f, 5.5f, 0.55f, 0.62f},    // stealth: 30°
    {0.41887903f, 7.0f, 0.55f, 0.55f},   // stealth sharp: 24°
};

}  // namespace

const ArrowHeadStyleSpec& arrow_head_style_spec(uint8_t style) {
  return kStyles[style == 1 || style == 2 ? style : 0];
}

float arrow_head_length(float stroke_width, uint8_t style) {
  return (0.75f * stroke_width + 2.0f) * arrow_head_style_spec(style).length_factor;
}

std::optional<ArrowOutline> arrow_outline(const ArrowShape& arrow, float stroke_width, uint8_t style) {
  if (!arrow.head_at_end) return std::nullopt;
  const float dx = arrow.x2 - arrow.x1;
  const float dy = arrow.y2 - arrow.y1;
  const float length = std::hypot(dx, dy);
  if (!(length >= 0.001f) || !std::isfinite(length) || !std::isfinite(stroke_width)) return std::nullopt;

  const ArrowHeadStyleSpec& spec = arrow_head_style_spec(style);
  // A negative width (only a hand-edited scene has one) draws like width 0 rather than turning the
  // head round and pushing the shaft past the tip.
  const float barb = arrow_head_length(stroke_width > 0 ? stroke_width : 0.0f, style);
  const Point u{dx / length, dy / length};
  const Point n{-u.y, u.x};
  const Point tip{arrow.x2, arrow.y2};
  const float shaft = barb < length ? length - spec.shaft_stop * barb : (1.0f - spec.shaft_stop) * length;

  ArrowOutline outline;
  outline.shaft_start = {arrow.x1, arrow.y1};
  outline.shaft_end = {arrow.x1 + u.x * shaft, arrow.y1 + u.y * shaft};
  const float back = barb * std::cos(spec.half_angle);
  const float side = barb * std::sin(spec.half_angle);
  const Point base{tip.x - u.x * back, tip.y - u.y * back};
  outline.head.push_back(tip);
  outline.head.push_back({base.x + n.x * side, base.y + n.y * side});
  if (spec.notch > 0) outline.head.push_back({tip.x - u.x * spec.notch * barb, tip.y - u.y * spec.notch * barb});
  outline.head.push_back({base.x - n.x * side, base.y - n.y * side});
  return outline;
}

}  // namespace vantle::annotation
