// The passes that keep text legible on any background, drawn under its fill: an outline stroke, a
// soft glow and a drop shadow. Text lines and the edit caret both go through them, so the caret
// looks like the text it sits in.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "annotation/render/adaptive_params.h"

namespace vantle::annotation {

// A user-space box.
struct InkBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What the passes draw.
class PassInk {
 public:
  virtual ~PassInk() = default;
  // Adds the outline to the current path (for the outline stroke); colour glyphs add nothing.
  virtual void append_path(cairo_t* cr) const = 0;
  // Fills the ink in the current source, colour glyphs in their own colours; replaces the path.
  virtual void fill(cairo_t* cr) const = 0;
  // The box the ink covers, in user space; nothing when it covers nothing.
  virtual std::optional<InkBox> extents(cairo_t* cr) const = 0;
};

// The active passes of params, outline, glow, shadow for dark text (outline_first) and the other
// way round otherwise. A pass whose layer cannot be made (it would pass the raster limit even cut
// to the clip) is left out; the fill drawn after it is not affected.
void draw_legibility_passes(cairo_t* cr, const PassInk& ink, const TextOutlineParams& params);

}  // namespace vantle::annotation
