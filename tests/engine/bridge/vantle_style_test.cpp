// Tools and style through the interface: the four colour word forms, the tool style as a whole, single
// style values on the selected shape, and the bounded font-family copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

void draw_rectangle(VantleDoc doc) {
  vantle_doc_set_tool(doc, VantleToolRectangle);
  vantle_doc_pointer_down(doc, 50, 50, 0);
  vantle_doc_pointer_dragged(doc, 150, 120, 0);
  vantle_doc_pointer_up(doc, 150, 120, 0);
}

TEST(VantleStyle, ColourBytesGoInAndComeOutUnchanged) {
  const uint8_t colours[][4] = {{0x12, 0x34, 0x56, 0x78}, {0xFF, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0xFE, 0x01}};
  for (const auto& c : colours) {
    SCOPED_TRACE(testing::Message() << int(c[0]) << "," << int(c[1]) << "," << int(c[2]) << "," << int(c[3]));
    Doc doc = make_doc();
    vantle_doc_set_tool(doc.get(), VantleToolRectangle);
    vantle_doc_set_tool_color(doc.get(), c[0], c[1], c[2], c[3]);
    uint8_t r = 0, g = 0, b = 0, a = 0;
    vantle_doc_get_color(doc.get(), &r, &g, &b, &a);
    EXPECT_EQ(r, c[0]);
    EXPECT_EQ(g, c[1]);
    EXPECT_EQ(b, c[2]);
    EXPECT_EQ(a, c[3]);
    VantleStyleState state{};
    vantle_doc_get_style_state(doc.get(), &state);
    EXPECT_EQ(state.r, c[0]);
    EXPECT_EQ(state.g, c[1]);
    EXPECT_EQ(state.b, c[2]);
    EXPECT_EQ(state.a, c[3]);
    // The same colour as an RRGGBBAA word: red in the high byte.
    uint32_t shape = 0;
    vantle_doc_get_default_style(doc.get(), &shape, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(shape, uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]);
  }
}

TEST(VantleStyle, GetColorWritesOnlyTheGivenOutParameters) {
  Doc doc = make_doc();
  uint8_t g = 7;
  vantle_doc_get_color(doc.get(), nullptr, nullptr, nullptr, nullptr);
  vantle_doc_get_color(doc.get(), nullptr, &g, nullptr, nullptr);
  EXPECT_EQ(g, 0xD5);
}

TEST(VantleStyle, RrggbbaaWordsRoundTripThroughTheDefaultStyle) {
  Doc doc = make_doc();
  draw_rectangle(doc.get());
  const std::string before = scene_of(doc.get())["shapes"][0]["color"];
  vantle_doc_set_default_style(doc.get(), 0x11223344, 0x55667788, 0x99AABBCC, 6.5f, 33);
  uint32_t shape = 0, text = 0, highlight = 0;
  float stroke = 0, font = 0;
  vantle_doc_get_default_style(doc.get(), &shape, &text, &highlight, &stroke, &font);
  EXPECT_EQ(shape, 0x11223344u);
  EXPECT_EQ(text, 0x55667788u);
  EXPECT_EQ(highlight, 0x99AABBCCu);
  EXPECT_EQ(stroke, 6.5f);
  EXPECT_EQ(font, 33.0f);
  // The selection is not restyled, and the family survives.
  EXPECT_EQ(scene_of(doc.get())["shapes"][0]["color"], before);
  char family[32];
  vantle_doc_get_font_family(doc.get(), family, sizeof family);
  EXPECT_STREQ(family, "Helvetica Neue");
}

TEST(VantleStyle, RedactionColourIsRrggbbaaAndAlwaysOpaque) {
  Doc doc = make_doc();
  vantle_doc_set_redaction_color(doc.get(), 0x12345600);
  EXPECT_EQ(vantle_doc_get_redaction_color(doc.get()), 0x123456FFu);
  int32_t style = -1;
  uint32_t rgba = 0;
  vantle_doc_get_default_redaction(doc.get(), &style, &rgba);
  EXPECT_EQ(rgba, 0x123456FFu);
}

TEST(VantleStyle, MarginFillIsAnAarrggbbWordHandedToTheRendererUnchanged) {
  Doc doc = make_doc(40, 30);
  // A shape reaching past the left edge grows the canvas into the margin.
  vantle_doc_set_tool(doc.get(), VantleToolRectangle);
  vantle_doc_pointer_down(doc.get(), -20, 5, 0);
  vantle_doc_pointer_dragged(doc.get(), 10, 20, 0);
  vantle_doc_pointer_up(doc.get(), 10, 20, 0);
  vantle_doc_set_margin_fill(doc.get(), 0xFF0000FF);  // opaque blue
  Capture capture(40, 30);
  size_t length = 0;
  uint8_t* png = vantle_export_png_data(doc.get(), capture.pixels.data(), 40, 30, capture.stride, &length);
  ASSERT_NE(png, nullptr);
  const std::string folder = temp_folder("margin");
  const std::string path = folder + "/m.png";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(png, 1, length, file);
  std::fclose(file);
  vantle_free(png);
  int32_t width = 0, height = 0, stride = 0;
  uint8_t* pixels = vantle_image_decode_file(path.c_str(), &width, &height, &stride);
  ASSERT_NE(pixels, nullptr);
  // The top-left corner lies in the margin: BGRA bytes of opaque blue.
  EXPECT_EQ(pixels[0], 0xFF);
  EXPECT_EQ(pixels[1], 0x00);
  EXPECT_EQ(pixels[2], 0x00);
  EXPECT_EQ(pixels[3], 0xFF);
  vantle_free(pixels);
}

TEST(VantleStyle, SingleValuesRestyleTheSelectedShape) {
  Doc doc = make_doc();
  draw_rectangle(doc.get());
  ASSERT_TRUE(vantle_doc_has_selection(doc.get()));
  vantle_doc_set_stroke_width(doc.get(), 3);
  vantle_doc_set_filled(doc.get(), true);
  vantle_doc_set_shadow(doc.get(), false);
  const nlohmann::json shape = scene_of(doc.get())["shapes"][0];
  EXPECT_EQ(shape["stroke_width"], 3.0);
  EXPECT_EQ(shape["filled"], true);
  EXPECT_EQ(shape["shadow"], false);
  EXPECT_TRUE(vantle_doc_can_shadow(doc.get()));
  EXPECT_FALSE(vantle_doc_get_shadow(doc.get()));
  VantleStyleState state{};
  vantle_doc_get_style_state(doc.get(), &state);
  EXPECT_EQ(state.style_kind, 2);
  EXPECT_EQ(state.stroke_width, 3.0f);
  EXPECT_TRUE(state.fill_applies);
  EXPECT_TRUE(state.filled);
}

TEST(VantleStyle, RedactionStyleOneIsBoxAnythingElseSecure) {
  const struct {
    int32_t in;
    int32_t out;
  } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
  Doc doc = make_doc();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    vantle_doc_set_redaction_style(doc.get(), c.in);
    EXPECT_EQ(vantle_doc_get_redaction_style(doc.get()), c.out);
  }
}

TEST(VantleStyle, TextAlignOutOfRangeChangesNothing) {
  Doc doc = make_doc();
  vantle_doc_set_text_align(doc.get(), 2);
  vantle_doc_set_text_align(doc.get(), 3);
  EXPECT_EQ(vantle_doc_get_text_align(doc.get()), 2u);
  EXPECT_EQ(vantle_doc_get_default_text_align(doc.get()), 2u);
}

TEST(VantleStyle, FontFamilyIsCutByBytesAndAlwaysTerminated) {
  Doc doc = make_doc();
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(vantle_doc_get_font_family(doc.get(), buf, 1), 0u);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(vantle_doc_get_font_family(doc.get(), buf, 5), 4u);
  EXPECT_STREQ(buf, "Helv");
  vantle_doc_set_font_family(doc.get(), "Menlo");
  EXPECT_EQ(vantle_doc_get_font_family(doc.get(), buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "Menlo");
}

TEST(VantleStyle, ToolIsNarrowedToItsLowByte) {
  Doc doc = make_doc();
  vantle_doc_set_tool(doc.get(), 0x100 | VantleToolPen);
  EXPECT_EQ(vantle_doc_get_tool(doc.get()), VantleToolPen);
}

}  // namespace
}  // namespace vantle::bridge_test
