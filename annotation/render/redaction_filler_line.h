// The filler text of one line of a secure redaction: a bold face sized to the hidden line's capitals (or
// to the line's height), seeded filler words fitted to the line's width, drawn in the line's ink colour.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "annotation/render/font.h"
#include "annotation/render/redaction_layout.h"

namespace vantle::annotation {

// The face filler text is drawn in: the default family at weight 400, looked up once per process; null
// when no font can be opened.
const FontFace* filler_typeface();

// Cap height per font size unit of the filler face (0.72 when the face cannot tell).
float filler_cap_ratio();

// Width of ASCII text set in the font at its natural width.
float filler_text_width(const Font& font, const std::string& text);

// The filler words of a line: the words of `filler_words(seed, budget)` kept in order while the text stays
// within 1.1 × `line_width`; a word that would overflow is skipped. The first word is always kept.
std::string fit_filler_words(const Font& font, std::uint64_t seed, float line_width);

// Draws line number `index` of a layout (positions in the canvas's current units) with the picture's seed.
// Nothing is drawn when the line is empty or no font can be made.
void draw_filler_line(cairo_t* cr, const RedactionLine& line, std::uint64_t seed, std::size_t index);

}  // namespace vantle::annotation
