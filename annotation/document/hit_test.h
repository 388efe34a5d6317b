// What lies under the pointer: the hit test of each shape kind with its tolerances, and the
// search through a snapshot's shapes for the top-most one, class by class.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// Answers whether (x, y) lies on painted glyphs of the text shape with the given id. The
// renderer supplies it; without one, text is hit by the rectangles of its characters.
using InkHitFn = bool (*)(uint64_t shape_id, const TextShape& text, float x, float y,
                          void* context);

// The callbacks every query that may meet a text shape needs, with their contexts.
struct TextCallbacks {
  TextMeasureFn measure = nullptr;
  void* measure_context = nullptr;
  InkHitFn ink_hit = nullptr;
  void* ink_hit_context = nullptr;
};

// Whether the point hits the shape. Strokes widen the tolerance to half their width; fills
// and regions use the tolerance as given.
bool hit_test(const Shape& shape, Point point, float tolerance, const TextCallbacks& callbacks);

// The id of the top-most shape hit, 0 for none. Ordinary shapes come first, then highlights,
// then redaction regions, each searched from the end of the list (the top) down.
uint64_t hit_test(std::span<const Shape> shapes, const TextCallbacks& callbacks, Point point,
                  float tolerance);

// One rectangle per visible character (spaces and tabs have none), grown by margin.
std::vector<Rect> text_glyph_rects(const TextShape& text, TextMeasureFn measure, void* context,
                                   float margin);

}  // namespace vantle::annotation
