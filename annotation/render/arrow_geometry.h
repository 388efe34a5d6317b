// The outline of an arrow: its head for each of the three head styles and the shaft that stops
// inside the head, worked out in document pixels so drawing, shadows and previews share it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"

namespace vantle::annotation {

struct ArrowHeadStyleSpec {
  float half_angle = 0;     // radians, between the axis and each barb
  float length_factor = 0;  // barb length in multiples of (0.75 × stroke width + 2)
  float shaft_stop = 0;     // how far into the head the shaft ends, as a share of the barb length
  float notch = 0;          // depth of the notch behind the tip as a share of the barb length; 0: none
};

// Style 0 "sharp" is a plain triangle; 1 "stealth" and 2 "stealthSharp" have a swept-back notch.
// Any number but 1 and 2 gives style 0.
const ArrowHeadStyleSpec& arrow_head_style_spec(uint8_t style);

// The barb length L of a head on a stroke of this width.
float arrow_head_length(float stroke_width, uint8_t style);

struct ArrowOutline {
  Point shaft_start;
  Point shaft_end;
  // Tip, first barb, the notch point for notched styles, second barb: a closed polygon.
  std::vector<Point> head;
};

// Nothing for a plain line, an arrow shorter than 0.001 or a non-finite one: those are drawn as one
// straight stroke.
std::optional<ArrowOutline> arrow_outline(const ArrowShape& arrow, float stroke_width, uint8_t style);

}  // namespace vantle::annotation
