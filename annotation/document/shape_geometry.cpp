// Per-kind bounds and stroke margins, and the text box geometry that comes from laying a text
// shape's text out through the measure callback.
#include "annotation/document/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "annotation/text/utf16.h"

namespace vantle::annotation {

namespace {

// The text frame reaches this far beyond the text box: 12 left and right, 6 above, 12 below.
constexpr float kFrameSide = 12;
constexpr float kFrameTop = 6;
constexpr float kFrameBottom = 12;
// Ink bounds reach this far beyond the inked lines.
constexpr float kInkMargin = 24;
// An auto-width box grows to hold its widest word up to this many font sizes.
constexpr float kAutoWidthEm = 15;

// Takes the UTF-16 units from the caller, so that text_ink_bounds can index the very units that
// the line offsets refer to.
TextLayout layout_units(const TextShape& text, const std::u16string& units, TextMeasureFn measure,
                        void* context) {
  // An empty family goes on as null instead of an empty string. Otherwise the pointer borrows from
  // the shape, which must stay unchanged during the call.
  const char* family = text.font_family.empty() ? nullptr : text.font_family.c_str();
  // A width fixed by the user passes 0 as the growth limit; any other box passes kAutoWidthEm.
  return layout_text(units.data(), units.size(), family, measure, context, text.font_size,
                     text.box_w, text.sized ? 0 : kAutoWidthEm, static_cast<uint8_t>(text.align));
}

float line_height(const TextLayout& layout) {
  return layout.metrics.ascent + layout.metrics.descent;
}

bool is_blank(char16_t unit) {
  return unit == u' ' || unit == u'\t';
}

// A text box of (100, 50, 80, 20) gives the frame (88, 44, 104, 38): the width gains 12 twice, the
// height 6 and 12.
Rect frame_of(const Rect& box) {
  return {box.x - kFrameSide, box.y - kFrameTop, box.w + 2 * kFrameSide,
          box.h + kFrameTop + kFrameBottom};
}

// The ends may lie in either order, so the minimum and the absolute difference keep the size from
// going negative: (30, 10) to (10, 50) gives (10, 10, 20, 40).
Rect arrow_bounds(const ArrowShape& arrow) {
  return {std::min(arrow.x1, arrow.x2), std::min(arrow.y1, arrow.y2), std::abs(arrow.x2 - arrow.x1),
          std::abs(arrow.y2 - arrow.y1)};
}

Rect freehand_bounds(const FreehandShape& pen) {
  if (pen.points.empty()) {
    return {};
  }
  // Starting from the first point, not from 0, keeps a stroke far from the origin from being
  // stretched to reach it.
  float min_x = pen.points.front().x, max_x = min_x;
  float min_y = pen.points.front().y, max_y = min_y;
  for (const Point& point : pen.points) {
    min_x = std::min(min_x, point.x), max_x = std::max(max_x, point.x);
    min_y = std::min(min_y, point.y), max_y = std::max(max_y, point.y);
  }
  return {min_x, min_y, max_x - min_x, max_y - min_y};
}

}  // namespace

TextLayout layout_text_shape(const TextShape& text, TextMeasureFn measure, void* context) {
  return layout_units(text, utf8_to_utf16(text.text), measure, context);
}

Rect text_box(const TextShape& text, TextMeasureFn measure, void* context) {
  const TextLayout layout = layout_text_shape(text, measure, context);
  // With a positive box_w the box keeps the layout's width, even if the text is narrower;
  // otherwise it shrinks to the content.
  const float width = text.box_w > 0 ? layout.width : layout.content_width();
  const float height = static_cast<float>(layout.lines.size()) * line_height(layout);
  // box_h is only a minimum: three lines of height 20 give 60 with a box_h of 50, but 80 with a
  // box_h of 80.
  return {text.x, text.y, std::max(width, kMinTextBoxWidth), std::max(text.box_h, height)};
}

std::optional<Rect> text_ink_bounds(const TextShape& text, TextMeasureFn measure, void* context) {
  // Converted here and kept, because the trimming below reads the units through each line's start
  // and end.
  const std::u16string units = utf8_to_utf16(text.text);
  const TextLayout layout = layout_units(text, units, measure, context);
  std::optional<size_t> first_line;
  size_t last_line = 0;
  float left = 0, right = 0;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // Spaces and tabs are trimmed from both ends, so that indents and trailing blanks don't widen
    // the ink; those between words stay. The bounds tests stop both loops on a line that is all
    // blank.
    size_t start = line.start, end = line.end;
    while (start < end && is_blank(units[start])) ++start;
    while (end > start && is_blank(units[end - 1])) --end;
    // A blank line adds no width, but it still counts in the height when it lies between two inked
    // lines, since only the first and last indices are kept.
    if (start == end) {
      continue;
    }
    // Positions in line.x count from the line's own start, while start and end are offsets into
    // the whole text. The entry at the trimmed end is the right edge of the last visible unit, so
    // line.x must hold one entry more than the line has units.
    const float line_left = line.x[start - line.start];
    const float line_right = line.x[end - line.start];
    // An empty first_line also means that left and right hold nothing yet, so it must be set only
    // after these two lines.
    left = first_line ? std::min(left, line_left) : line_left;
    right = first_line ? std::max(right, line_right) : line_right;
    if (!first_line) {
      first_line = i;
    }
    last_line = i;
  }
  if (!first_line) {
    return std::nullopt;
  }
  const float lh = line_height(layout);
  return Rect{text.x + left - kInkMargin, text.y + static_cast<float>(*first_line) * lh - kInkMargin,
              right - left + 2 * kInkMargin,
              static_cast<float>(last_line - *first_line + 1) * lh + 2 * kInkMargin};
}

float stroke_margin(const Shape& shape) {
  const float half_width = shape.stroke_width * 0.5f;
  switch (shape.kind.kind_index()) {
    case ShapeKindIndex::kRect:
    case ShapeKindIndex::kEllipse:
    case ShapeKindIndex::kFreehand:
      return half_width;
    // A stroke width of 4 gives (3 + 2) * 7 * 0.5 = 17.5, well above the half width of 2.
    case ShapeKindIndex::kArrow:
      // Room for the longest arrowhead the renderer draws for this width.
      return std::max((0.75f * shape.stroke_width + 2) * 7 * 0.5f, half_width);
    // These kinds get no margin; for text, the bounds already include the frame.
    case ShapeKindIndex::kText:
    case ShapeKindIndex::kHighlight:
    case ShapeKindIndex::kBlur:
      break;
  }
  return 0;
}

Rect Shape::bounds(TextMeasureFn measure, void* context) const {
  return kind.visit([measure, context](const auto& shape) -> Rect {
    using Kind = std::remove_cvref_t<decltype(shape)>;
    if constexpr (std::is_same_v<Kind, ArrowShape>) {
      return arrow_bounds(shape);
    } else if constexpr (std::is_same_v<Kind, TextShape>) {
      // A text shape's bounds are its frame, not the bare text box, so snapping to a text shape
      // uses the frame's edges as well.
      return frame_of(text_box(shape, measure, context));
    } else if constexpr (std::is_same_v<Kind, FreehandShape>) {
      return freehand_bounds(shape);
    } else {
      return {shape.x, shape.y, shape.w, shape.h};
    }
  });
}

Rect Shape::outer_bounds(TextMeasureFn measure, void* context) const {
  return bounds(measure, context).grown(stroke_margin(*this));
}

Rect shapes_outer_bounds(std::span<const Shape> shapes, TextMeasureFn measure, void* context) {
  Extent extent;
  for (const Shape& shape : shapes) {
    // Each text shape is laid out once per call here, so the cost grows with the amount of text.
    extent.add(shape.outer_bounds(measure, context));
  }
  return extent.rect();
}

}  // namespace vantle::annotation
