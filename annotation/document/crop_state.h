// Crop mode: the rectangle being drawn or adjusted over the capture, held inside the bounds
// taken when the mode began, and the crop drag that runs on it.
#pragma once

#include <cstdint>
#include <optional>

#include "annotation/document/geometry.h"

namespace vantle::annotation {

struct CropState {
  std::optional<Rect> live;  // absent until the first drag draws one
  Rect bounds;               // the committed crop when the mode began, else the whole image
  std::optional<Rect> drag_start_live;
  uint8_t drag_handle = 0;  // 1 to 8 as the box handles; 0 = none
  bool dragging = false;
  bool moving = false;
  bool drawing_new = false;
  Point anchor;
  // The text shape whose text edit was opened in crop mode: the target of style edits there.
  uint64_t text_shape_id = 0;
};

}  // namespace vantle::annotation
