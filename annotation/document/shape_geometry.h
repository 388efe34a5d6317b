// The extent of shapes on the canvas: text boxes from laid-out text, per-kind bounds and stroke
// margins, and the union that an export must cover. Text is laid out afresh on every call.
#pragma once

#include <optional>
#include <span>

#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// A text box is never narrower than this, so an empty box stays visible and clickable.
inline constexpr float kMinTextBoxWidth = 20;

// The text shape's text laid out as its box shows it (auto-width boxes grow up to 15 em).
TextLayout layout_text_shape(const TextShape& text, TextMeasureFn measure, void* context);

// The laid-out text box, without the frame around it.
Rect text_box(const TextShape& text, TextMeasureFn measure, void* context);

// The lines that hold visible characters, grown by 24; none for empty or blank text.
std::optional<Rect> text_ink_bounds(const TextShape& text, TextMeasureFn measure, void* context);

// Room the stroke or arrowhead needs beyond the bounds, on every side.
float stroke_margin(const Shape& shape);

// The union of the outer bounds of the shapes; (0, 0, 0, 0) for none.
Rect shapes_outer_bounds(std::span<const Shape> shapes, TextMeasureFn measure, void* context);

}  // namespace vantle::annotation
