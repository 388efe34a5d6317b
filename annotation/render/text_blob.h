// Shaped text made ready for cairo: each glyph run with its sized font and its glyphs placed at
// their sub-pixel pen positions. The text drawing and the angle label draw text through it.
#pragma once

#include "annotation/render/font.h"
#include "annotation/render/text_shaper.h"

#include <cairo.h>

#include <optional>
#include <vector>

namespace vantle::annotation {

struct TextBlobRun {
  Font font;
  // x is the pen position from the start of the text; y is 0, the baseline.
  std::vector<cairo_glyph_t> glyphs;
  // Drawn with the face's own colours (emoji), not as an outline.
  bool color = false;
};

struct TextBlob {
  std::vector<TextBlobRun> runs;
};

// A user-space box.
struct GlyphBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box the run's glyphs cover with the baseline at (x, baseline), as the font's metrics give it;
// nothing when they cover nothing or the run has no font.
std::optional<GlyphBox> glyph_box(const TextBlobRun& run, double x, double baseline);

// Nothing when the shaped text has no runs.
std::optional<TextBlob> make_text_blob(const ShapedText& shaped, float font_size);

// Adds the outlines of the blob's outline runs, with the baseline at (x, baseline), to the current
// path: for outline strokes and for fills that build one shape. Colour runs add nothing.
void append_text_blob_path(cairo_t* cr, const TextBlob& blob, double x, double baseline);

// Draws the blob with the baseline at (x, baseline): outline runs filled with the current source
// as one path (cairo_show_glyphs would round their positions), colour runs with their own colours
// under the source's alpha. Replaces the current path.
void fill_text_blob(cairo_t* cr, const TextBlob& blob, double x, double baseline);

}  // namespace vantle::annotation
