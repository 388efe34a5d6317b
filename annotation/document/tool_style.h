// The style new shapes get, and that the style controls edit: colours per tool, stroke width,
// text font and alignment, fill, and the look of new redactions. Passed and stored whole.
#pragma once

#include <string>

#include "annotation/document/color.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

struct ToolStyle {
  RgbaColor stroke_color{0x00, 0xD5, 0xBE, 0xFF};
  float stroke_width = 8;
  // Empty in a new editor; the document handle installs its default family.
  std::string font_family;
  float font_size = 52;
  TextAlignment text_align = TextAlignment::kLeft;
  RgbaColor text_color{0xFF, 0xFF, 0xFF, 0xFF};
  // Translucent, so a highlight never hides what it marks.
  RgbaColor highlight_color{0xFF, 0xCC, 0x00, 0x8C};
  bool filled = false;
  RedactionStyle redaction_style = RedactionStyle::kSecure;
  RgbaColor redaction_color{0x00, 0x00, 0x00, 0xFF};

  friend bool operator==(const ToolStyle&, const ToolStyle&) = default;
};

}  // namespace vantle::annotation
