// Tools and style: the current tool, the tool style new shapes receive, restyling the target shape, and
// the document's render options. Colours are converted from the interface's word forms here.
#include <algorithm>
#include <cstring>
#include <string>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"

using namespace vantle::annotation;
using vantle::bridge::color_from_bytes;
using vantle::bridge::color_from_rrggbbaa;
using vantle::bridge::guarded;
using vantle::bridge::rrggbbaa_from_color;

namespace {

// Bumps the render revision, then runs the editor operation behind the exception boundary.
template <typename Work>
void restyle(VantleDoc doc, Work&& work) {
  // Counted before the work runs, so a change made partway before an exception still gets a new
  // revision. It also moves when the editor ends up changing nothing.
  ++doc->render_revision;
  guarded(std::forward<Work>(work));
}

// Shared by the three options that take the values 0 to 2. A larger value leaves the field alone,
// though the revision still moves.
void set_mode(VantleDoc doc, uint8_t& field, uint32_t value) {
  ++doc->render_revision;
  // The range is tested on the full word before narrowing: 258 cast to a byte would be 2 and pass
  // as valid.
  if (value <= 2) field = static_cast<uint8_t>(value);
}

}  // namespace

// --- Render options ------------------------------------------------------------------------------------

extern "C" void vantle_doc_set_arrow_head_style(VantleDoc doc, uint32_t style) {
  VANTLE_EXPECT(doc);
  set_mode(doc, doc->arrow_head_style, style);
}

extern "C" void vantle_doc_set_text_outline_mode(VantleDoc doc, uint32_t mode) {
  VANTLE_EXPECT(doc);
  set_mode(doc, doc->text_outline_mode, mode);
}

extern "C" void vantle_doc_set_shape_shadow_mode(VantleDoc doc, uint32_t mode) {
  VANTLE_EXPECT(doc);
  set_mode(doc, doc->shape_shadow_mode, mode);
}

// The fill is a colour word, so any value is accepted and set_mode's range test does not apply.
extern "C" void vantle_doc_set_margin_fill(VantleDoc doc, uint32_t aarrggbb) {
  VANTLE_EXPECT(doc);
  // Setting the same colour again returns before the bump, so a repeated call does not make the
  // document look changed.
  if (doc->margin_fill == aarrggbb) return;
  ++doc->render_revision;
  doc->margin_fill = aarrggbb;
}

// --- Tool ----------------------------------------------------------------------------------------------

extern "C" void vantle_doc_set_tool(VantleDoc doc, VantleTool tool) {
  VANTLE_EXPECT(doc);
  // Only the low byte reaches the editor: 0x102 arrives as tool 2.
  restyle(doc, [&] { doc->editor.set_tool(static_cast<uint8_t>(tool & 0xFF)); });
}

extern "C" VantleTool vantle_doc_get_tool(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return doc->editor.tool();
}

// --- Colours -------------------------------------------------------------------------------------------

extern "C" void vantle_doc_set_tool_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VANTLE_EXPECT(doc);
  // Colours given as four bytes go through color_from_bytes; those packed in one word go through
  // color_from_rrggbbaa instead.
  restyle(doc, [&] { doc->editor.set_color(color_from_bytes(r, g, b, a)); });
}

extern "C" void vantle_doc_set_text_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_text_color(color_from_bytes(r, g, b, a)); });
}

extern "C" void vantle_doc_set_shape_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_shape_color(color_from_bytes(r, g, b, a)); });
}

extern "C" void vantle_doc_set_all_colors(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_all_colors(color_from_bytes(r, g, b, a)); });
}

// Opens a run that vantle_doc_end_recolor_run closes. Neither call moves the render revision; the
// colour setters called in between do that themselves.
extern "C" void vantle_doc_begin_recolor_run(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  guarded([&] { doc->editor.begin_recolor_run(); });
}

extern "C" void vantle_doc_end_recolor_run(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  guarded([&] { doc->editor.end_recolor_run(); });
}

extern "C" void vantle_doc_get_color(VantleDoc doc, uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
  VANTLE_EXPECT(doc);
  // Read once with a default colour as the fallback, so each non-null output is written even when
  // the editor throws.
  const RgbaColor color = guarded(RgbaColor{}, [&] { return doc->editor.current_color(); });
  if (r) *r = color.r;
  if (g) *g = color.g;
  if (b) *b = color.b;
  if (a) *a = color.a;
}

// Collects the style the editor reports as current in one call. The fields are filled in order, so
// if a getter throws, the later ones keep what the caller had in them.
extern "C" void vantle_doc_get_style_state(VantleDoc doc, VantleStyleState* out) {
  VANTLE_EXPECT(doc && out);
  guarded([&] {
    const Editor& editor = doc->editor;
    const RgbaColor color = editor.current_color();
    out->style_kind = editor.style_kind();
    out->r = color.r;
    out->g = color.g;
    out->b = color.b;
    out->a = color.a;
    out->stroke_width = editor.current_stroke_width();
    out->font_size = editor.current_font_size();
    // Three separate answers about fill: whether it applies, the setting itself, and whether it is
    // active. The field named filled takes fill_active, while the editor's filled() goes to
    // fill_setting.
    out->fill_applies = editor.fill_applicable();
    out->fill_setting = editor.filled();
    out->filled = editor.fill_active();
    out->arrow_head = editor.shows_arrow_head();
  });
}

// Returns the number of bytes copied, without the NUL, and not the full length of the name.
extern "C" size_t vantle_doc_get_font_family(VantleDoc doc, char* buf, size_t cap) {
  VANTLE_EXPECT(doc && buf && cap > 0);
  // Terminated at once, so a failure leaves an empty text that matches the returned 0.
  buf[0] = '\0';
  return guarded<size_t>(0, [&] {
    const std::string family = doc->editor.current_font_family();
    // One byte is kept for the NUL: with cap 8 a 9-byte name gives 7 bytes, the NUL at index 7 and
    // the result 7. cap must be above 0, or cap - 1 would wrap round.
    const size_t count = std::min(cap - 1, family.size());
    std::memcpy(buf, family.data(), count);
    buf[count] = '\0';
    return count;
  });
}

// --- Tool style as a whole -----------------------------------------------------------------------------

extern "C" void vantle_doc_get_default_style(VantleDoc doc, uint32_t* shape_rgba, uint32_t* text_rgba,
                                             uint32_t* highlight_rgba, float* stroke_width, float* font_size) {
  VANTLE_EXPECT(doc);
  // Reads the stored tool style, not the current_ getters that vantle_doc_get_style_state uses.
  // Each output is optional.
  const ToolStyle& style = doc->editor.tool_style();
  if (shape_rgba) *shape_rgba = rrggbbaa_from_color(style.stroke_color);
  if (text_rgba) *text_rgba = rrggbbaa_from_color(style.text_color);
  if (highlight_rgba) *highlight_rgba = rrggbbaa_from_color(style.highlight_color);
  if (stroke_width) *stroke_width = style.stroke_width;
  if (font_size) *font_size = style.font_size;
}

extern "C" void vantle_doc_set_default_style(VantleDoc doc, uint32_t shape_rgba, uint32_t text_rgba,
                                             uint32_t highlight_rgba, float stroke_width, float font_size) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] {
    // Starts from a copy of the present style, so values that are not passed in, such as font
    // family, fill and redaction, survive when the whole style is set back.
    ToolStyle style = doc->editor.tool_style();
    style.stroke_color = color_from_rrggbbaa(shape_rgba);
    style.text_color = color_from_rrggbbaa(text_rgba);
    style.highlight_color = color_from_rrggbbaa(highlight_rgba);
    style.stroke_width = stroke_width;
    style.font_size = font_size;
    doc->editor.set_tool_style(style);
  });
}

// Sets the stroke, its colour and the font in one step; the text and highlight colours stay as
// they were.
extern "C" void vantle_doc_set_default_shape_style(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                                   float stroke_width, const char* font_family, float font_size) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] {
    ToolStyle style = doc->editor.tool_style();
    style.stroke_color = color_from_bytes(r, g, b, a);
    style.stroke_width = stroke_width;
    // A null family keeps the present one; assigning null to a std::string would be undefined.
    if (font_family) style.font_family = font_family;
    style.font_size = font_size;
    doc->editor.set_tool_style(style);
  });
}

// --- Single style values -------------------------------------------------------------------------------

extern "C" void vantle_doc_set_stroke_width(VantleDoc doc, float width) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_stroke_width(width); });
}

extern "C" void vantle_doc_set_filled(VantleDoc doc, bool filled) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_filled(filled); });
}

// Answers from the tool style, whereas fill_setting in the style state comes from the editor's own
// filled().
extern "C" bool vantle_doc_get_default_filled(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return doc->editor.tool_style().filled;
}

extern "C" void vantle_doc_set_redaction_style(VantleDoc doc, int32_t style) {
  VANTLE_EXPECT(doc);
  // Only 1 selects the box; any other number, such as -1 or 7, falls back to the secure style.
  restyle(doc, [&] { doc->editor.set_redaction_style(style == 1 ? RedactionStyle::kBox : RedactionStyle::kSecure); });
}

// The inverse of the setter's mapping: 1 for the box and 0 otherwise, which is also the answer
// when the editor throws.
extern "C" int32_t vantle_doc_get_redaction_style(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(0, [&] { return doc->editor.redaction_style() == RedactionStyle::kBox ? 1 : 0; });
}

extern "C" void vantle_doc_set_redaction_color(VantleDoc doc, uint32_t rgba) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_redaction_color(color_from_rrggbbaa(rgba)); });
}

extern "C" uint32_t vantle_doc_get_redaction_color(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  // The fallback 0 is also the word for black with alpha 0, so a caller cannot tell a failure from
  // that colour.
  return guarded(0u, [&] { return rrggbbaa_from_color(doc->editor.redaction_color()); });
}

extern "C" void vantle_doc_get_default_redaction(VantleDoc doc, int32_t* style, uint32_t* rgba) {
  // All three pointers are needed here, because both outputs are written without a null test of
  // their own.
  VANTLE_EXPECT(doc && style && rgba);
  const ToolStyle& tool_style = doc->editor.tool_style();
  *style = tool_style.redaction_style == RedactionStyle::kBox ? 1 : 0;
  *rgba = rrggbbaa_from_color(tool_style.redaction_color);
}

extern "C" void vantle_doc_set_redaction_strength(VantleDoc doc, float strength) {
  VANTLE_EXPECT(doc);
  doc->editor.set_redaction_strength(strength);
}

extern "C" void vantle_doc_set_text_align(VantleDoc doc, uint32_t align) {
  VANTLE_EXPECT(doc);
  // Tested before restyle, so a value above 2 changes nothing and, unlike in set_mode, does not
  // move the revision. It also keeps the cast below to values from 0 to 2.
  if (align > 2) return;
  restyle(doc, [&] { doc->editor.set_text_align(static_cast<TextAlignment>(align)); });
}

extern "C" uint32_t vantle_doc_get_text_align(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(0u, [&] { return static_cast<uint32_t>(doc->editor.text_align()); });
}

// The alignment held in the tool style; vantle_doc_get_text_align asks the editor's text_align()
// instead.
extern "C" uint32_t vantle_doc_get_default_text_align(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return static_cast<uint32_t>(doc->editor.tool_style().text_align);
}

extern "C" void vantle_doc_set_shadow(VantleDoc doc, bool on) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_shadow(on); });
}

// Asks the editor whether a shadow applies at all, a separate question from whether it is on,
// which vantle_doc_get_shadow answers.
extern "C" bool vantle_doc_can_shadow(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(false, [&] { return doc->editor.shadow_applicable(); });
}

extern "C" bool vantle_doc_get_shadow(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded(false, [&] { return doc->editor.shadow(); });
}

extern "C" void vantle_doc_set_font_size(VantleDoc doc, float size) {
  VANTLE_EXPECT(doc);
  restyle(doc, [&] { doc->editor.set_font_size(size); });
}

extern "C" void vantle_doc_set_font_family(VantleDoc doc, const char* family) {
  VANTLE_EXPECT(doc);
  // Null is passed on as an empty string, because a std::string cannot be built from a null
  // pointer. In vantle_doc_set_default_shape_style null leaves the family alone instead.
  restyle(doc, [&] { doc->editor.set_font_family(family ? std::string(family) : std::string()); });
}
