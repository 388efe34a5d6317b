// The glyph mask of each text shape: where its dilated ink lies, relative to its top-left and a
// margin around it, in cells of one document pixel or, for a large box, of a few. It answers the pointer's ink hit test and is the region the adaptive outline
// analyses, and is rebuilt only when the text, its font or its box changes. An entry lives as long
// as its id names a text shape of the drawn scene, drawn or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "annotation/document/shape.h"

namespace vantle::annotation {

struct TextAnalysis {
  uint64_t key = 0;     // of the content the mask was made from
  int32_t width = 1;    // mask size in cells, at least 1
  int32_t height = 1;
  int32_t scale = 1;    // document pixels a cell spans each way: 1 unless the box is large
  float margin = 0;     // document pixels around the text
  std::vector<uint8_t> mask;  // width × height bytes, row after row; empty when none could be made
};

// The most cells a glyph mask holds. A larger box is drawn at the smallest whole scale that fits, so
// building a mask costs about the same at any font size, and a pointer hit never needs finer ink.
inline constexpr int64_t kMaxTextMaskCells = int64_t{1} << 19;

// The scale a box of width × height document pixels is drawn at: 1 when it fits the cell budget.
// Sides past the raster limit count as the limit.
int32_t text_mask_scale(double width, double height);

// The shape's entry, rebuilt when its content changed or it has no mask yet.
const TextAnalysis& text_analysis(uint64_t shape_id, const TextShape& text);

// The ink hit test the renderer gives every document (an InkHitFn; the context is not used):
// whether the point, in document pixels, lies on the text's dilated glyph coverage.
bool text_ink_hit(uint64_t shape_id, const TextShape& text, float x, float y, void* context);

// The cached entry without rebuilding it; null when there is none.
const TextAnalysis* find_text_analysis(uint64_t shape_id);

size_t text_analysis_count();

// The margin a text of this size is given around its ink, and the dilation radii of its mask.
float text_mask_margin(float font_size);
int32_t text_mask_radius_x(float font_size);
int32_t text_mask_radius_y(float font_size);

}  // namespace vantle::annotation
