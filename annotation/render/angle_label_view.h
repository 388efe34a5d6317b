// The angle readout beside the end of a line dragged with shift: a dark rounded box with the
// degrees in white, placed on the side away from the line so it never covers what is drawn.
#pragma once

#include <cairo.h>

#include "annotation/document/editor.h"
#include "annotation/document/geometry.h"
#include "annotation/render/render_options.h"

namespace vantle::annotation {

struct AngleLabelLayout {
  Rect box;
  float text_x = 0;    // pen start of the text
  float baseline = 0;  // baseline of the text
};

// Where the box goes for a text of this advance, ascent and descent (document pixels): left of the
// point for angles from 91 to 269 degrees, right of it otherwise; below it from 1 to 179, above it
// otherwise.
AngleLabelLayout angle_label_layout(const AngleLabel& label, float advance, float ascent, float descent,
                                    const RenderOptions& options);

// The degrees followed by the degree sign, as UTF-16.
std::u16string angle_label_text(int32_t degrees);

void draw_angle_label(cairo_t* cr, const AngleLabel& label, const RenderOptions& options);

}  // namespace vantle::annotation
