// Guides, selection decorations and the crop overlay. Dark strokes go under light ones so every
// overlay stays visible on light and dark captures alike.
#include "annotation/render/overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "annotation/document/handles.h"
#include "annotation/render/canvas_color.h"
#include "annotation/render/dashed_line.h"
#include "annotation/render/pen_stroke_path.h"
#include "annotation/render/shape_ink.h"
#include "annotation/render/text_shaper.h"

namespace vantle::annotation {
namespace {

// Draws the editing decorations, its lines as a wide black stroke with a narrower white one over
// it, so that a dark rim shows on both sides. Sizes in points are converted through the options
// just before use. Drawing happens between begin_overlay and end_overlay, which must be paired
// because they save and restore the Cairo state. draw_shape_selection combines the pen halo, the
// box frame and the handle squares, while draw_crop_overlay dims first and then reuses the same
// frame and handle functions.
constexpr float kDarkStrokePoints = 2.5f;
constexpr float kLightStrokePoints = 1.25f;
constexpr float kDashOnPoints = 3.5f;
constexpr float kDashOffPoints = 4.0f;
constexpr float kHandlePoints = 8.0f;
constexpr float kHandleOutlinePoints = 1.0f;

struct Segment {
  Point from;
  Point to;
};

// Starts an overlay drawing: antialiased, source-over, no path or dash left from before.
void begin_overlay(cairo_t* cr) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The restore also undoes any clip set since begin_overlay, which the pen halo and the crop
// dimming rely on. It does not bring back or clear the path, hence the separate cairo_new_path.
void end_overlay(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_restore(cr);
}

// The halo width of a pen stroke: about a fifth of the stroke, within 0.9 and 1.6 points.
double halo_width(double ink_width, const RenderOptions& options) {
  // At one document pixel per point, a stroke of 5 gives 1.1, a stroke of 2 gives 0.44 and is
  // raised to 0.9, and a stroke of 10 gives 2.2 and is cut to 1.6.
  const double grown = 0.22 * ink_width;
  if (grown < points(options, 0.9f)) return points(options, 0.9f);
  return std::min<double>(points(options, 1.6f), grown);
}

void append_pen_outline(cairo_t* cr, const FreehandShape& pen, double ink_width) {
  append_pen_stroke_ink(cr, pen_stroke_path(pen.points), pen.points.size(), ink_width);
}

// Two strokes around the pen's path with the ink itself cut out of them, so the halo never covers
// what it marks.
void draw_pen_halo(cairo_t* cr, const Shape& shape, const FreehandShape& pen, bool hovered,
                   const RenderOptions& options) {
  const double stroke_width = usable_width(shape.stroke_width);
  const double ink_width = std::max(0.5, stroke_width);
  const double halo = halo_width(ink_width, options);
  // Widths count both sides of the path. With a stroke of 5 and a halo of 1.1, at one pixel per
  // point, the light width is 7.2 and the dark one 8.2, leaving 0.5 of dark showing outside the
  // light on each side.
  const double dark_width = (points(options, 0.5f) + halo) * 2 + stroke_width;
  const double light_width = 2 * halo + stroke_width;

  InkStyle round{.stroke = true, .width = dark_width, .cap = CAIRO_LINE_CAP_ROUND, .join = CAIRO_LINE_JOIN_ROUND};
  append_pen_outline(cr, pen, ink_width);
  apply_ink_style(cr, round);
  double x0, y0, x1, y1;
  // The dark stroke is the widest, so its extents hold all three passes. Clipping to them keeps
  // the group's temporary surface small; the path has to be dropped first or it would become part
  // of the clip.
  cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);

  // The passes go into a group so that the cut-out erases only the halo. Drawn directly, DEST_OUT
  // would erase the picture underneath as well.
  cairo_push_group(cr);
  const std::array<std::pair<double, uint32_t>, 3> passes = {{
      {dark_width, hovered ? black_at(0x50) : black_at(0xA0)},
      {light_width, hovered ? white_at(0x96) : white_at(0xEB)},
      {ink_width, black_at(0xFF)},
  }};
  for (size_t i = 0; i < passes.size(); ++i) {
    // DEST_OUT removes by the source's alpha, so the last pass must be opaque; its colour does not
    // matter.
    if (i + 1 == passes.size()) cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    round.width = passes[i].first;
    // cairo_stroke consumes the path, so it is built again for each pass, with ink_width every
    // time: the passes differ in line width, not in the path given.
    append_pen_outline(cr, pen, ink_width);
    apply_ink_style(cr, round);
    set_source_argb(cr, passes[i].second);
    cairo_stroke(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
}

struct FrameAlphas {
  uint8_t dark;
  uint8_t light;
  bool dashed;
};

FrameAlphas frame_alphas(DecorationMode mode) {
  switch (mode) {
    case DecorationMode::kHover:
      return {60, 110, true};
    case DecorationMode::kSelected:
      return {150, 235, true};
    case DecorationMode::kEditing:
      return {200, 255, false};
  }
  // Reached only by a value outside the enum, which gets the selected look.
  return {150, 235, true};
}

bool has_box_frame(const Shape& shape) {
  return shape.kind.is<TextShape>() || shape.kind.is<HighlightShape>() || shape.kind.is<BlurShape>();
}

bool rect_is_finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

void draw_guides(cairo_t* cr, std::span<const SnapGuide> guides, const RenderOptions& options) {
  begin_overlay(cr);
  const double on = points(options, kDashOnPoints), off = points(options, kDashOffPoints);
  for (const SnapGuide& guide : guides) {
    // A vertical guide's position is its x, with start and end along y; a horizontal one swaps the
    // axes.
    const Segment segment = guide.vertical ? Segment{{guide.position, guide.start}, {guide.position, guide.end}}
                                           : Segment{{guide.start, guide.position}, {guide.end, guide.position}};
    stroke_dashed_line(cr, segment.from, segment.to, black_at(120), points(options, kDarkStrokePoints), on, off);
    stroke_dashed_line(cr, segment.from, segment.to, white_at(180), points(options, kLightStrokePoints), on, off);
  }
  end_overlay(cr);
}

void draw_box_frame(cairo_t* cr, const Rect& rect, uint8_t dark_alpha, uint8_t light_alpha, bool dashed,
                    const RenderOptions& options) {
  if (!rect_is_finite(rect)) return;
  begin_overlay(cr);
  const std::array<std::pair<uint32_t, float>, 2> passes = {{
      {black_at(dark_alpha), kDarkStrokePoints},
      {white_at(light_alpha), kLightStrokePoints},
  }};
  const float l = rect.x, t = rect.y, r = rect.right(), b = rect.bottom();
  // Every edge runs rightwards or downwards, so the dashes on opposite edges line up.
  const std::array<Segment, 4> edges = {{{{l, t}, {r, t}}, {{l, b}, {r, b}}, {{l, t}, {l, b}}, {{r, t}, {r, b}}}};
  const double on = points(options, kDashOnPoints), off = points(options, kDashOffPoints);
  // All dark edges are drawn before any light one, so no dark edge covers a light one at a corner.
  for (const auto& [argb, width] : passes) {
    if (dashed) {
      for (const Segment& edge : edges) stroke_dashed_line(cr, edge.from, edge.to, argb, points(options, width), on, off);
    } else {
      cairo_rectangle(cr, rect.x, rect.y, rect.w, rect.h);
      set_source_argb(cr, argb);
      cairo_set_line_width(cr, points(options, width));
      cairo_stroke(cr);
    }
  }
  end_overlay(cr);
}

void draw_handle_squares(cairo_t* cr, std::span<const Point> centres, bool hovered, const RenderOptions& options) {
  begin_overlay(cr);
  const double side = points(options, kHandlePoints);
  cairo_set_line_width(cr, points(options, kHandleOutlinePoints));
  for (const Point& centre : centres) {
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) continue;
    cairo_rectangle(cr, centre.x - side / 2, centre.y - side / 2, side, side);
    set_source_argb(cr, hovered ? white_at(0x96) : white_at(0xFF));
    // The path is kept so that the same square can be outlined; half of that outline falls outside
    // the square.
    cairo_fill_preserve(cr);
    set_source_argb(cr, hovered ? black_at(0x6E) : black_at(0xDC));
    cairo_stroke(cr);
  }
  end_overlay(cr);
}

float handle_reach(const RenderOptions& options) {
  // Half the square plus half its outline: 0.5 × (8 + 1) = 4.5 points.
  return points(options, 0.5f * (kHandlePoints + kHandleOutlinePoints));
}

void draw_shape_selection(cairo_t* cr, const Shape& shape, DecorationMode mode, const RenderOptions& options) {
  const bool hovered = mode == DecorationMode::kHover;
  // A pen stroke without points gets no halo but still goes on to the handles below.
  if (const auto* pen = shape.kind.as<FreehandShape>(); pen && !pen->points.empty()) {
    begin_overlay(cr);
    draw_pen_halo(cr, shape, *pen, hovered, options);
    end_overlay(cr);
  }
  if (has_box_frame(shape)) {
    const FrameAlphas alphas = frame_alphas(mode);
    draw_box_frame(cr, shape.outer_bounds(measure_text_run, nullptr), alphas.dark, alphas.light, alphas.dashed,
                   options);
  }
  HandleList handles;
  const size_t count = shape_handles(shape, measure_text_run, nullptr, handles);
  std::array<Point, kMaxHandles> centres;
  for (size_t i = 0; i < count; ++i) centres[i] = {handles[i].x, handles[i].y};
  draw_handle_squares(cr, std::span<const Point>(centres.data(), count), hovered, options);
}

void draw_crop_overlay(cairo_t* cr, const CropOverlay& overlay, const RenderOptions& options) {
  const Rect& live = overlay.live;
  // Written as a negated test so that a NaN width or height is turned away too.
  if (!(live.w > 0 && live.h > 0) || !rect_is_finite(live) || !rect_is_finite(overlay.bounds)) return;

  begin_overlay(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // This first clip matters when live sticks out of bounds. With bounds ending at x = 100 and live
  // at 120, the strip between lies in one rectangle only, so even-odd alone would dim it.
  cairo_rectangle(cr, overlay.bounds.x, overlay.bounds.y, overlay.bounds.w, overlay.bounds.h);
  cairo_clip(cr);
  // Bounds and live together under even-odd leave the part of bounds outside live.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, overlay.bounds.x, overlay.bounds.y, overlay.bounds.w, overlay.bounds.h);
  cairo_rectangle(cr, live.x, live.y, live.w, live.h);
  cairo_clip(cr);
  set_source_argb(cr, black_at(120));
  cairo_paint(cr);
  // Ending the overlay here lifts both clips; otherwise the frame and handles, which reach inside
  // and outside live, would be cut off.
  end_overlay(cr);

  draw_box_frame(cr, live, 200, 255, false, options);
  const HandleList handles = box_handles(live);
  std::array<Point, kMaxHandles> centres;
  for (size_t i = 0; i < kMaxHandles; ++i) centres[i] = {handles[i].x, handles[i].y};
  draw_handle_squares(cr, centres, false, options);
}

}  // namespace vantle::annotation
