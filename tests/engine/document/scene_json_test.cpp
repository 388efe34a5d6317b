// The scene JSON: the exact text written, round trips, the inputs a read must refuse, and the
// repair of shape ids that a stored scene cannot keep.
#include "annotation/document/scene_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "annotation/json/bounded_json.h"
#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::make_shape;

// The channels are red, green, blue and alpha, so the scene text holds this colour as #00D5BEFF.
constexpr RgbaColor kTeal{0x00, 0xD5, 0xBE, 0xFF};

// Opened as binary so that no line ending is translated before the byte comparison. A file that
// cannot be opened gives an empty string rather than an error.
std::string fixture(const char* name) {
  std::ifstream file(std::string(VANTLE_SOURCE_DIR) + "/tests/engine/document/fixtures/" + name,
                     std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<Snapshot> read(const std::string& text) {
  return read_scene_json(text.data(), text.size());
}

// A scene around one shape object given as JSON text.
std::string scene_with(const std::string& shape) {
  // The argument goes between the list brackets as it is, so it may also be several objects joined
  // by commas, or empty for a scene without shapes.
  return R"({"format_version": 1, "shapes": [)" + shape + "]}";
}

// Takes the shape by value and returns the changed copy, so it can wrap a make_shape call inside
// an expression.
Shape with_shadow(Shape shape, bool shadow) {
  shape.shadow = shadow;
  return shape;
}

TextShape text_shape(float x, float y, std::string text, std::string family, float size,
                     float box_w, float box_h, bool sized, TextAlignment align) {
  // Setting the members by name keeps the callers independent of the order in which TextShape
  // declares them.
  TextShape shape;
  shape.x = x;
  shape.y = y;
  shape.text = std::move(text);
  shape.font_family = std::move(family);
  shape.font_size = size;
  shape.box_w = box_w;
  shape.box_h = box_h;
  shape.sized = sized;
  shape.align = align;
  return shape;
}

BlurShape blur(float x, float y, float w, float h, RedactionStyle style, float strength,
               uint64_t seed) {
  BlurShape shape;
  shape.x = x;
  shape.y = y;
  shape.w = w;
  shape.h = h;
  shape.style = style;
  shape.strength = strength;
  shape.seed = seed;
  return shape;
}

// Every kind, every optional key both ways, non-ASCII text, a skipped id and a crop.
Snapshot all_kinds() {
  Snapshot snapshot;
  auto& shapes = snapshot.shapes;
  // The one shape here with its shadow switched off; the others keep what make_shape gives them.
  shapes.push_back(with_shadow(make_shape(RectShape{10, 20, 30.5f, 40, true}, 8, 1, kTeal), false));
  // 0.1f has no exact binary form, so this coordinate shows whether a float survives being written
  // as decimal text and read back.
  shapes.push_back(make_shape(EllipseShape{0.1f, -5, 100, 50, false}, 2.5f, 2, {255, 0, 0, 128}));
  shapes.push_back(make_shape(ArrowShape{1, 2, 300, 400, true}, 4, 3, {1, 2, 3, 4}));
  // The id jumps from 3 to 5: a reader that renumbered the shapes by position would fail the
  // comparison.
  shapes.push_back(make_shape(ArrowShape{-1, -2, 3, 4, false}, 4, 5, {0xAB, 0xCD, 0xEF, 0x01}));
  // The text mixes characters of two, three and four UTF-8 bytes with a line break, which has to
  // be escaped inside a JSON string.
  shapes.push_back(
      make_shape(text_shape(12, 6, "Hello, w\xC3\xB6rld\n\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
                            "Helvetica Neue", 52, 312, 0, true, TextAlignment::kCenter),
                 8, 6, {255, 255, 255, 255}));
  shapes.push_back(
      make_shape(text_shape(0, 0, "right", "", 14, 0, 30, false, TextAlignment::kRight), 1, 7,
                 {0, 0, 0, 255}));
  shapes.push_back(
      make_shape(text_shape(5, 5, "left", "Menlo", 20, 0, 0, false, TextAlignment::kLeft), 1, 8,
                 {0, 0, 0, 255}));
  shapes.push_back(make_shape(HighlightShape{5, 5, 200, 30}, 8, 9, {0xFF, 0xCC, 0x00, 0x8C}));
  // This seed is above the signed 64-bit range and is not a multiple of 2048, the spacing of
  // doubles at that size, so it survives only if it is handled as an unsigned integer from end to
  // end.
  shapes.push_back(make_shape(blur(40, 50, 60, 70, RedactionStyle::kBox, 16, 12345678901234567890u),
                              8, 10, {0, 0, 0, 255}));
  shapes.push_back(
      make_shape(blur(1, 2, 3, 4, RedactionStyle::kSecure, 24.5f, 0), 8, 11, {0, 0, 0, 255}));
  FreehandShape pen;
  pen.points.push_back({1, 1});
  pen.points.push_back({2.25f, 3});
  pen.points.push_back({4, -1});
  shapes.push_back(make_shape(pen, 3, 12, kTeal));
  // One above the largest id, 12. The scene text does not hold the next id; the reader works it
  // out from the shapes, so another value here would break the round trip.
  snapshot.next_id = 13;
  snapshot.crop = {10, 20, 640, 480};
  // The flag, not the rectangle, tells whether the scene has a crop, so both have to be set.
  snapshot.has_crop = true;
  return snapshot;
}

// Lists only the shapes this engine knows, in drawing order. Unknown ones are held apart in
// unknown_shapes and do not appear.
std::vector<uint64_t> ids_of(const Snapshot& snapshot) {
  std::vector<uint64_t> ids;
  for (const Shape& shape : snapshot.shapes) {
    ids.push_back(shape.id);
  }
  return ids;
}

TEST(SceneJsonWrite, MatchesTheGoldenTextByteForByte) {
  const std::string golden = fixture("scene_all_kinds.json");
  // A fixture that could not be read gives an empty string; stopping here tells that apart from a
  // difference in the writer's output.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(write_scene_json(all_kinds()), golden);
}

// Reads the stored file rather than fresh writer output, so a matching change to both reader and
// writer cannot hide a break with scenes already saved.
TEST(SceneJsonRead, GoldenTextGivesTheSnapshotBack) {
  const std::optional<Snapshot> snapshot = read(fixture("scene_all_kinds.json"));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(*snapshot, all_kinds());
}

TEST(SceneJsonWrite, EmptySnapshotHasVersionAndEmptyShapes) {
  // There is no crop key when has_crop is false, and no line break after the last brace.
  EXPECT_EQ(write_scene_json(Snapshot{}), "{\n  \"format_version\": 1,\n  \"shapes\": []\n}");
}

TEST(SceneJsonWrite, NumbersAreWrittenAsTheirDoubles) {
  Snapshot snapshot;
  snapshot.shapes.push_back(make_shape(HighlightShape{0.1f, 8, -0.5f, 1e-3f}, 8, 4, kTeal));
  const std::string text = write_scene_json(snapshot);
  // Widening 0.1f to a double gives 0.10000000149011612, and that is what is written, not 0.1.
  // Reading it and narrowing it again returns the same float.
  EXPECT_NE(text.find("\"x\": 0.10000000149011612"), std::string::npos) << text;
  // A whole number from a float field keeps its ".0".
  EXPECT_NE(text.find("\"y\": 8.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"w\": -0.5"), std::string::npos) << text;
  EXPECT_NE(text.find("\"stroke_width\": 8.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"color\": \"#00D5BEFF\""), std::string::npos) << text;
  // The comma belongs to the search: it proves that the id is written as an integer, since "4.0,"
  // would not match.
  EXPECT_NE(text.find("\"id\": 4,"), std::string::npos) << text;
}

// JSON has no notation for NaN, so it goes out as null. The reader wants a number there and
// refuses the whole scene, which means that such a snapshot can be written but not loaded again.
TEST(SceneJsonWrite, NonFiniteNumberIsWrittenAsNullAndRefusedOnReading) {
  Snapshot snapshot;
  snapshot.shapes.push_back(make_shape(HighlightShape{0, 0, 1, 1}, NAN, 1));
  const std::string text = write_scene_json(snapshot);
  EXPECT_NE(text.find("\"stroke_width\": null"), std::string::npos) << text;
  EXPECT_FALSE(read(text).has_value());
}

TEST(SceneJsonWrite, InvalidUtf8InAShapeIsWrittenAsReplacementCharacters) {
  Snapshot snapshot;
  // The literal is split after \xFF because a hexadecimal escape takes in every hex digit that
  // follows, and "b" is one.
  snapshot.shapes.push_back(
      make_shape(text_shape(0, 0,
                            "a\xFF"
                            "b\xC0",
                            "Fam\xED\xA0\x80", 10, 0, 0, false, TextAlignment::kLeft),
                 1, 1));
  const std::string text = write_scene_json(snapshot);
  // The stray byte FF and the unfinished lead byte C0 each become one U+FFFD, and the valid
  // letters around them stay.
  EXPECT_NE(text.find("\"text\": \"a\xEF\xBF\xBD"
                      "b\xEF\xBF\xBD\""),
            std::string::npos)
      << text;
  // ED A0 80 is a surrogate encoded in three bytes, which UTF-8 forbids. The whole sequence
  // becomes a single replacement character.
  EXPECT_NE(text.find("\"font_family\": \"Fam\xEF\xBF\xBD\""), std::string::npos) << text;
  // The repaired text is valid UTF-8, so the scene loads, though with the replacement characters
  // in place of the original bytes.
  EXPECT_TRUE(read(text).has_value());
}

TEST(SceneJsonRoundTrip, ChangesNothing) {
  Snapshot extreme;
  // FLT_MIN is the smallest normal float and 1e-45f rounds to the smallest subnormal one, which a
  // conversion that flushes tiny values to zero would lose. The id is 2^63 - 1.
  extreme.shapes.push_back(make_shape(RectShape{FLT_MAX, -FLT_MAX, FLT_MIN, 1e-45f, false}, 0.3f,
                                      UINT64_C(9223372036854775807), {0, 0, 0, 0}));
  // 2^63, one above the shape's id, no longer fits a signed 64-bit integer, so the next id has to
  // be computed unsigned.
  extreme.next_id = UINT64_C(9223372036854775808);
  const Snapshot cases[] = {
      Snapshot{},   // nothing at all
      all_kinds(),  // every kind and key
      extreme,      // float limits, a subnormal, the largest id a scene keeps
  };
  for (const Snapshot& snapshot : cases) {
    SCOPED_TRACE(write_scene_json(snapshot));
    const std::optional<Snapshot> again = read(write_scene_json(snapshot));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, snapshot);
    // Comparing the second text as well shows that saving a loaded scene again does not alter the
    // file.
    EXPECT_EQ(write_scene_json(*again), write_scene_json(snapshot));
  }
}

// Inputs that the reader accepts although the writer would never produce them.
TEST(SceneJsonRead, AcceptsWhatThePartsAllow) {
  struct Case {
    const char* why;
    std::string json;
    Shape expected;
  };
  // The four box keys without braces, appended to a row's own keys; the leading part therefore has
  // to end with a comma.
  const std::string box = R"("x": 1, "y": 2, "w": 3, "h": 4)";
  // Numbers are taken loosely: true counts as 1, an id of 7.9 becomes 7 and a seed of 41.99
  // becomes 41. Optional keys fall back to defaults, such as strength 16 and seed 0.
  const Case cases[] = {
      {"lower-case colour, integer numbers",
       scene_with(R"({"kind": "highlight", "id": 3, "color": "#aabbccdd", "stroke_width": 2, )" +
                  box + "}"),
       make_shape(HighlightShape{1, 2, 3, 4}, 2, 3, {0xAA, 0xBB, 0xCC, 0xDD})},
      {"six digits are opaque",
       scene_with(R"({"kind": "highlight", "id": 3, "color": "#0A0B0C", "stroke_width": 2, )" +
                  box + "}"),
       make_shape(HighlightShape{1, 2, 3, 4}, 2, 3, {0x0A, 0x0B, 0x0C, 0xFF})},
      {"true and false read as 1 and 0 where a number is expected",
       scene_with(R"({"kind": "highlight", "id": true, "color": "#000000", "stroke_width": false,
                      "x": true, "y": 2, "w": 3, "h": 4})"),
       make_shape(HighlightShape{1, 2, 3, 4}, 0, 1, {0, 0, 0, 255})},
      {"a fractional id is truncated",
       scene_with(R"({"kind": "highlight", "id": 7.9, "color": "#000000", "stroke_width": 1, )" +
                  box + "}"),
       make_shape(HighlightShape{1, 2, 3, 4}, 1, 7, {0, 0, 0, 255})},
      {"unknown keys are ignored, shadow read",
       scene_with(R"({"kind": "highlight", "id": 2, "color": "#000000", "stroke_width": 1,
                      "shadow": false, "later": [1, {"x": null}], )" +
                  box + "}"),
       with_shadow(make_shape(HighlightShape{1, 2, 3, 4}, 1, 2, {0, 0, 0, 255}), false)},
      {"pixelate is the secure look; fractional seed truncated; strength defaults to 16",
       scene_with(R"({"kind": "blur", "id": 1, "color": "#000000", "stroke_width": 1,
                      "style": "pixelate", "seed": 41.99, )" +
                  box + "}"),
       make_shape(blur(1, 2, 3, 4, RedactionStyle::kSecure, 16, 41), 1, 1, {0, 0, 0, 255})},
      {"no style: secure; no seed: 0",
       scene_with(
           R"({"kind": "blur", "id": 1, "color": "#000000", "stroke_width": 1, "strength": 9, )" +
           box + "}"),
       make_shape(blur(1, 2, 3, 4, RedactionStyle::kSecure, 9, 0), 1, 1, {0, 0, 0, 255})},
      {"an unknown alignment word is left; box sizes default to 0",
       scene_with(R"({"kind": "text", "id": 1, "color": "#FFFFFF", "stroke_width": 1, "x": 0,
                      "y": 0, "text": "t", "font_family": "", "font_size": 10, "align": "justify"})"),
       make_shape(text_shape(0, 0, "t", "", 10, 0, 0, false, TextAlignment::kLeft), 1, 1,
                  {255, 255, 255, 255})},
      {"points beyond the second coordinate are ignored",
       scene_with(R"({"kind": "freehand", "id": 1, "color": "#000000", "stroke_width": 1,
                      "points": [[1, 2, 3], [4, 5, "z"]]})"),
       [] {
         // The points are pushed one at a time, so the expected shape is built in a lambda that is
         // called on the spot. Only the first two entries of each point count, whatever type the
         // third has.
         FreehandShape pen;
         pen.points.push_back({1, 2});
         pen.points.push_back({4, 5});
         return make_shape(pen, 1, 1, {0, 0, 0, 255});
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::optional<Snapshot> snapshot = read(c.json);
    ASSERT_TRUE(snapshot.has_value());
    // Has to stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(snapshot->shapes.size(), 1u);
    EXPECT_EQ(snapshot->shapes[0], c.expected);
    EXPECT_FALSE(snapshot->has_crop);
  }
}

TEST(SceneJsonRead, PixelateIsWrittenBackAsSecure) {
  // The word in this input is "gaussian". Like "pixelate" it is accepted and read as the secure
  // style, whereas a word such as "pixel" makes the reader refuse the scene.
  const std::optional<Snapshot> snapshot = read(scene_with(
      R"({"kind": "blur", "id": 1, "color": "#000000", "stroke_width": 1, "style": "gaussian",
          "x": 1, "y": 2, "w": 3, "h": 4})"));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_NE(write_scene_json(*snapshot).find("\"style\": \"secure\""), std::string::npos);
}

// A shape of an unknown kind keeps its id in the text, so no shape of this engine may take it: not
// one drawn later, nor one read with the same id.
TEST(SceneJsonRead, IdsOfUnknownShapesAreNeverGivenToAnotherShape) {
  // Left without an id and without braces, so that each row can add the id it needs.
  const std::string rect = R"("kind": "rect", "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1)";
  struct Case {
    const char* why;
    std::string shapes;
    // Only the known shapes, in list order; the unknown ones show their effect through the next
    // id.
    std::vector<uint64_t> expected_ids;
    uint64_t expected_next_id;
  };
  // An unknown shape's id is reserved when it would be usable for a known shape. With a future
  // shape and a rect both at 4 and another rect at 2, the largest id is 4, so the first rect
  // becomes 5 and the next id is 6. A text, an object, 0 or 2^63 reserves nothing, and 8.5
  // reserves 8.
  const Case cases[] = {
      {"an unknown shape alone", R"({"kind": "future", "id": 1})", {}, 2},
      {"between shapes of lower ids",
       "{" + rect + R"(, "id": 3}, {"kind": "star", "id": 99, "points": "whatever"}, {)" + rect + R"(, "id": 7})",
       {3, 7},
       100},
      {"a shape read with an unknown shape's id takes a fresh one",
       R"({"kind": "future", "id": 4}, {)" + rect + R"(, "id": 4}, {)" + rect + R"(, "id": 2})",
       {5, 2},
       6},
      {"also when the unknown shape comes later",
       "{" + rect + R"(, "id": 4}, {"kind": "future", "id": 4})",
       {5},
       6},
      {"an id of text is not an id", R"({"kind": "future", "id": "50"}, {)" + rect + R"(, "id": 2})", {2}, 3},
      {"an object is not an id", R"({"kind": "future", "id": {"n": 50}}, {)" + rect + R"(, "id": 2})", {2}, 3},
      {"no id at all", R"({"kind": "future"}, {)" + rect + R"(, "id": 2})", {2}, 3},
      {"id 0 holds nothing", R"({"kind": "future", "id": 0}, {)" + rect + R"(, "id": 2})", {2}, 3},
      {"an id too large to keep", R"({"kind": "future", "id": 9223372036854775808}, {)" + rect + R"(, "id": 2})",
       {2},
       3},
      {"a fractional id as a shape's would be read", R"({"kind": "future", "id": 8.5})", {}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Not const, because add_shape below changes the snapshot.
    std::optional<Snapshot> snapshot = read(scene_with(c.shapes));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(ids_of(*snapshot), c.expected_ids);
    EXPECT_EQ(snapshot->next_id, c.expected_next_id);
    // The unknown shape is kept even when its id could not be used.
    ASSERT_NE(snapshot->unknown_shapes, nullptr);
    // add_shape returns the id it hands out, which has to be the next id computed on reading,
    // clear of the reserved ones.
    EXPECT_EQ(snapshot->add_shape(RectShape{}, kTeal, 1), c.expected_next_id);
  }
}

// A newer version's shapes cannot be shown, but writing the scene back must not erase them.
TEST(SceneJsonRead, UnknownShapesAreKeptAsTheyWereAndWrittenBackInTheirPlaces) {
  const char* text = R"({"format_version": 1, "shapes": [
      {"kind": "highlight", "id": 3, "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1},
      {"kind": "star", "id": 99, "points": "whatever", "spec": {"arms": [5, 2.5, "ü", null, true]}},
      {"kind": "highlight", "id": 7, "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1},
      {"kind": "cloud", "id": 100}]})";
  std::optional<Snapshot> snapshot = read_scene_json(text, std::strlen(text));
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(ids_of(*snapshot), (std::vector<uint64_t>{3, 7}));
  ASSERT_NE(snapshot->unknown_shapes, nullptr);
  const std::vector<UnknownShape>& unknown = *snapshot->unknown_shapes;
  ASSERT_EQ(unknown.size(), 2u);
  // A position counts every entry of the list as read, known or not: the star is at index 1 and
  // the cloud at index 3, although only two known shapes surround them.
  EXPECT_EQ(unknown[0].position, 1u);
  EXPECT_EQ(unknown[1].position, 3u);

  // Comparing parsed values instead of text leaves layout and key order out of it, so only a lost
  // or altered value can fail.
  const nlohmann::json original = nlohmann::json::parse(text)["shapes"];
  const nlohmann::json written = nlohmann::json::parse(write_scene_json(*snapshot))["shapes"];
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0]["id"], 3);
  EXPECT_EQ(written[1], original[1]);
  EXPECT_EQ(written[2]["id"], 7);
  EXPECT_EQ(written[3], original[3]);

  // With the list changed around them they keep their order, the last one after every shape left.
  snapshot->shapes.pop_back();
  // Shape 7 is gone and 8 and 9 follow 3. The unknown shapes go back to indices 1 and 3 of the
  // written list, which gives 3, 99, 8, 100, 9.
  snapshot->shapes.push_back(make_shape(HighlightShape{}, 1, 8));
  snapshot->shapes.push_back(make_shape(HighlightShape{}, 1, 9));
  // Takes the ids from the written text, so unlike ids_of it includes the unknown shapes.
  const auto written_ids = [](const Snapshot& written) {
    const nlohmann::json scene = nlohmann::json::parse(write_scene_json(written));
    std::vector<uint64_t> ids;
    for (const auto& shape : scene["shapes"]) {
      ids.push_back(shape["id"].get<uint64_t>());
    }
    return ids;
  };
  EXPECT_EQ(written_ids(*snapshot), (std::vector<uint64_t>{3, 99, 8, 100, 9}));
  snapshot->shapes.clear();
  // With no known shape left, the positions 1 and 3 lie past the end of the list. Both are still
  // written, in their old order.
  EXPECT_EQ(written_ids(*snapshot), (std::vector<uint64_t>{99, 100}));

  // Without unknown shapes the text is as before, and a scene without any reads as having none.
  Snapshot without = *snapshot;
  // Clears the pointer in the copy only; the original snapshot keeps its unknown shapes.
  without.unknown_shapes.reset();
  // The copy still has a next id raised by the shapes read earlier, but that is not part of the
  // text, so it equals the text of a new snapshot.
  EXPECT_EQ(write_scene_json(without), write_scene_json(Snapshot{}));
  // A null pointer, not an empty list, stands for no unknown shapes.
  EXPECT_EQ(read(scene_with(""))->unknown_shapes, nullptr);
}

// The text as the writer lays it out, one unknown shape on a line of its own between indented
// shapes, and read back the same.
TEST(SceneJsonWrite, UnknownShapeGoesOutOnOneLineBetweenIndentedShapes) {
  // The keys arrive as kind, z, id, and b before a. The expected text has them sorted, because
  // nlohmann::json keeps the keys of an object in order.
  const std::optional<Snapshot> snapshot = read(scene_with(
      R"({"kind": "future", "z": [1, {"b": 2, "a": null}], "id": 5},
         {"kind": "highlight", "id": 3, "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1})"));
  ASSERT_TRUE(snapshot.has_value());
  // The known shape is written out from its fields, so "#000000" comes back with its alpha as
  // "#000000FF" and the integers gain ".0". The unknown one keeps its numbers as they were read.
  const std::string expected = R"({
  "format_version": 1,
  "shapes": [
    {"id":5,"kind":"future","z":[1,{"a":null,"b":2}]},
    {
      "color": "#000000FF",
      "h": 1.0,
      "id": 3,
      "kind": "highlight",
      "stroke_width": 1.0,
      "w": 1.0,
      "x": 0.0,
      "y": 0.0
    }
  ]
})";
  const std::string written = write_scene_json(*snapshot);
  EXPECT_EQ(written, expected);
  const std::optional<Snapshot> again = read(written);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *snapshot);
}

// Writing and destroying a JSON value recurse once per level: a scene nested deeper than the limit
// is refused before anything of it is built, wherever the nesting sits.
TEST(SceneJsonRead, NestingBeyondTheLimitIsRefusedWithoutACrash) {
  // A depth of 2 gives "[[]]": the innermost array is empty but still counts as a level.
  const auto arrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // A depth of 2 gives {"a":{"a":1}}; the number in the middle adds no level.
  const auto objects = [](size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += R"({"a":)";
    text += "1";
    text += std::string(depth, '}');
    return text;
  };
  // The root, the list and the shape are three levels of their own.
  const size_t inside_a_shape = kMaxJsonDepth - 3;
  struct Case {
    const char* why;
    std::string json;
    bool readable;
  };
  // The limit covers the whole text, not just the parts that are kept: keys which are otherwise
  // ignored, in a known shape or at the root, are refused as well when they nest too deeply. The
  // last row has no closing brackets after its run of opening ones, so the reader has to cope with
  // depth before it ever meets a complete value.
  const Case cases[] = {
      {"an unknown shape's value at the limit", scene_with(R"({"kind": "future", "id": 1, "v": )" +
                                                            arrays(inside_a_shape) + "}"),
       true},
      {"one level more", scene_with(R"({"kind": "future", "id": 1, "v": )" + arrays(inside_a_shape + 1) + "}"),
       false},
      {"objects at the limit", scene_with(R"({"kind": "future", "id": 1, "v": )" + objects(inside_a_shape) + "}"),
       true},
      {"objects one level more",
       scene_with(R"({"kind": "future", "id": 1, "v": )" + objects(inside_a_shape + 1) + "}"), false},
      {"an unknown shape's value 100 000 deep",
       scene_with(R"({"kind": "future", "id": 1, "v": )" + arrays(100000) + "}"), false},
      {"a known shape's ignored key 100 000 deep",
       scene_with(
           R"({"kind": "highlight", "id": 3, "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1, "v": )" +
           objects(100000) + "}"),
       false},
      {"the root's ignored key 100 000 deep",
       R"({"format_version": 1, "shapes": [], "v": )" + arrays(100000) + "}", false},
      {"a shape 100 000 deep, never closed", scene_with(std::string(100000, '[')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::optional<Snapshot> snapshot = read(c.json);
    ASSERT_EQ(snapshot.has_value(), c.readable);
    if (c.readable) {
      // Writing adds no nesting, so a value exactly at the limit has to remain readable after a
      // save.
      const std::optional<Snapshot> again = read(write_scene_json(*snapshot));
      ASSERT_TRUE(again.has_value());
      EXPECT_EQ(*again, *snapshot);
    }
  }
}

// Indented, a nested value's text grows with the square of its depth; written back compact, a scene
// stays about the size it was read at.
TEST(SceneJsonWrite, WrittenSceneStaysNearTheSizeReadWithANestedUnknownShape) {
  std::string value = "0";
  for (int level = 0; level < 120; ++level) {  // two levels each, within the limit
    // Each pass wraps the value in one object and one array. The first gives {"n":[0,"x"]}, and
    // 120 passes make 240 levels.
    value = R"({"n":[)" + value + R"(,"x"]})";
  }
  const std::string text = scene_with(R"({"kind": "future", "id": 1, "v": )" + value + "}");
  const std::optional<Snapshot> snapshot = read(text);
  ASSERT_TRUE(snapshot.has_value());
  const std::string written = write_scene_json(*snapshot);
  // The fixed allowance covers the line breaks and indentation of the outer scene, which do not
  // grow with the nested value. Indenting 240 levels would go far beyond it.
  EXPECT_LE(written.size(), text.size() + 64);
  const std::optional<Snapshot> again = read(written);
  ASSERT_TRUE(again.has_value());
  // A second save gives the same text, so the size does not creep up with each load and save.
  EXPECT_EQ(write_scene_json(*again), written);
}

TEST(SceneJsonRead, CropIsReadWhenPresent) {
  const std::optional<Snapshot> snapshot =
      read(R"({"format_version": 1, "shapes": [], "crop": {"x": 1, "y": 2.5, "w": 30, "h": 40}})");
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_TRUE(snapshot->has_crop);
  EXPECT_EQ(snapshot->crop, (Rect{1, 2.5f, 30, 40}));
  // With no shapes to count from, numbering starts at 1, as 0 is not a usable id.
  EXPECT_EQ(snapshot->next_id, 1u);
}

TEST(SceneJsonRead, RefusesInvalidScenes) {
  // Carries no box, so the rows can leave out a coordinate or spoil one. It also ends without a
  // comma, which those rows supply, while the three heads below end with one.
  const std::string highlight =
      R"("kind": "highlight", "id": 1, "color": "#000000", "stroke_width": 1)";
  const std::string box = R"("x": 1, "y": 2, "w": 3, "h": 4)";
  const std::string blur_head =
      R"("kind": "blur", "id": 1, "color": "#000000", "stroke_width": 1, )";
  const std::string pen_head =
      R"("kind": "freehand", "id": 1, "color": "#000000", "stroke_width": 1, )";
  const std::string text_head =
      R"("kind": "text", "id": 1, "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, )";
  // Cutting a valid scene short, once in the middle and once by its last byte, shows that no
  // partial result is returned.
  const std::string golden = fixture("scene_all_kinds.json");
  struct Case {
    const char* why;
    std::string json;
  };
  // A single bad value refuses the whole scene; no shape is dropped silently. Numbers out of range
  // count as bad too: 1e39 and -3.5e38 lie beyond the largest float, about 3.4e38, and a seed has
  // to be from 0 up to 2^64 - 1. This is stricter than for ids, where -0.5 is replaced by a fresh
  // id but a seed of -0.5 is refused. An id that is missing or is text is refused here as well,
  // though an unknown shape may have one.
  const Case cases[] = {
      {"empty text", ""},
      {"syntax error", "{"},
      {"truncated text", golden.substr(0, golden.size() / 2)},
      {"truncated by one byte", golden.substr(0, golden.size() - 1)},
      {"text after the object", R"({"format_version": 1, "shapes": []} x)"},
      {"comments are not JSON", "{\"format_version\": 1, // one\n \"shapes\": []}"},
      {"root is an array", "[1]"},
      {"version 2", R"({"format_version": 2, "shapes": []})"},
      {"version missing", R"({"shapes": []})"},
      {"version as text", R"({"format_version": "1", "shapes": []})"},
      {"version negative", R"({"format_version": -1, "shapes": []})"},
      {"version beyond u64", R"({"format_version": 1e30, "shapes": []})"},
      {"version overflowing a double", R"({"format_version": 1e400, "shapes": []})"},
      {"shapes missing", R"({"format_version": 1})"},
      {"shapes an object", R"({"format_version": 1, "shapes": {}})"},
      {"shape not an object", scene_with("1")},
      {"kind missing", scene_with(R"({"id": 1})")},
      {"kind not a string", scene_with(R"({"kind": 0, "id": 1})")},
      {"id missing",
       scene_with(R"({"kind": "highlight", "color": "#000000", "stroke_width": 1, )" + box + "}")},
      {"id as text",
       scene_with(R"({"kind": "highlight", "id": "1", "color": "#000000", "stroke_width": 1, )" +
                  box + "}")},
      {"colour missing",
       scene_with(R"({"kind": "highlight", "id": 1, "stroke_width": 1, )" + box + "}")},
      {"colour without hash",
       scene_with(R"({"kind": "highlight", "id": 1, "color": "00D5BEFF", "stroke_width": 1, )" +
                  box + "}")},
      {"colour of seven digits",
       scene_with(R"({"kind": "highlight", "id": 1, "color": "#00D5BEF", "stroke_width": 1, )" +
                  box + "}")},
      {"colour not hexadecimal",
       scene_with(R"({"kind": "highlight", "id": 1, "color": "#GG0000", "stroke_width": 1, )" +
                  box + "}")},
      {"colour as number",
       scene_with(R"({"kind": "highlight", "id": 1, "color": 255, "stroke_width": 1, )" + box +
                  "}")},
      {"stroke width missing",
       scene_with(R"({"kind": "highlight", "id": 1, "color": "#000000", )" + box + "}")},
      {"stroke width as text",
       scene_with(R"({"kind": "highlight", "id": 1, "color": "#000000", "stroke_width": "1", )" +
                  box + "}")},
      {"shadow as number", scene_with("{" + highlight + R"(, "shadow": 0, )" + box + "}")},
      {"box missing h", scene_with("{" + highlight + R"(, "x": 1, "y": 2, "w": 3})")},
      {"coordinate null", scene_with("{" + highlight + R"(, "x": null, "y": 2, "w": 3, "h": 4})")},
      {"coordinate above the float range",
       scene_with("{" + highlight + R"(, "x": 1e39, "y": 2, "w": 3, "h": 4})")},
      {"coordinate below the float range",
       scene_with("{" + highlight + R"(, "x": -3.5e38, "y": 2, "w": 3, "h": 4})")},
      {"filled as number",
       scene_with(
           R"({"kind": "rect", "id": 1, "color": "#000000", "stroke_width": 1, "filled": 1, )" +
           box + "}")},
      {"arrow without head style",
       scene_with(
           R"({"kind": "arrow", "id": 1, "color": "#000000", "stroke_width": 1, "x1": 0, "y1": 0, "x2": 1, "y2": 1})")},
      {"arrow head style word",
       scene_with(
           R"({"kind": "arrow", "id": 1, "color": "#000000", "stroke_width": 1, "x1": 0, "y1": 0, "x2": 1, "y2": 1, "head_style": "start"})")},
      {"text without font family",
       scene_with("{" + text_head + R"("text": "a", "font_size": 10})")},
      {"text as number",
       scene_with("{" + text_head + R"("text": 5, "font_family": "", "font_size": 10})")},
      {"alignment as number",
       scene_with("{" + text_head +
                  R"("text": "a", "font_family": "", "font_size": 10, "align": 1})")},
      {"font size beyond the float range",
       scene_with("{" + text_head + R"("text": "a", "font_family": "", "font_size": 1e300})")},
      {"redaction style word", scene_with("{" + blur_head + R"("style": "pixel", )" + box + "}")},
      {"seed negative", scene_with("{" + blur_head + R"("seed": -1, )" + box + "}")},
      {"seed negative fraction", scene_with("{" + blur_head + R"("seed": -0.5, )" + box + "}")},
      {"seed of 2^64",
       scene_with("{" + blur_head + R"("seed": 18446744073709551616, )" + box + "}")},
      {"seed as text", scene_with("{" + blur_head + R"("seed": "7", )" + box + "}")},
      {"strength as text", scene_with("{" + blur_head + R"("strength": "7", )" + box + "}")},
      {"points missing", scene_with("{" + pen_head + R"("x": 1})")},
      {"points an object", scene_with("{" + pen_head + R"("points": {}})")},
      {"point of one number", scene_with("{" + pen_head + R"("points": [[1, 2], [3]]})")},
      {"point not an array", scene_with("{" + pen_head + R"("points": [1, 2]})")},
      {"point coordinate as text", scene_with("{" + pen_head + R"("points": [["1", 2]]})")},
      {"crop not an object", R"({"format_version": 1, "shapes": [], "crop": [0, 0, 1, 1]})"},
      {"crop without w",
       R"({"format_version": 1, "shapes": [], "crop": {"x": 0, "y": 0, "h": 1}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(read(c.json).has_value()) << c.json;
  }
}

// Differs from the "empty text" row above, where the string still supplies a valid pointer.
TEST(SceneJsonRead, NullTextIsRefused) { EXPECT_FALSE(read_scene_json(nullptr, 0).has_value()); }

// Every shape of a scene with ids it cannot keep loads, each under an id of its own.
TEST(SceneJsonRead, UnusableIdsGetFreshOnesAboveEveryOther) {
  struct Case {
    const char* why;
    // Kept as JSON text rather than numbers, so that a row can hold false, 1e30 or a value beyond
    // 64 bits.
    std::vector<std::string> ids;
    std::vector<uint64_t> expected;
  };
  // Usable ids run from 1 to 2^63 - 1 and stay as they are. The others are numbered in list order
  // from one above the largest usable id: {0, 4} becomes {5, 4}, and three shapes with id 6 become
  // 6, 7, 8. An unusable id does not count towards the largest, so beside 2 the maximum u64
  // becomes 3.
  const Case cases[] = {
      {"id 0", {"0", "4"}, {5, 4}},
      {"negative id", {"-3", "2"}, {3, 2}},
      {"negative fraction", {"-0.5", "2"}, {3, 2}},
      {"repeated id: the earlier shape keeps it", {"6", "6", "6"}, {6, 7, 8}},
      {"false is id 0", {"false", "1"}, {2, 1}},
      {"beyond u64", {"1e30", "9"}, {10, 9}},
      {"the largest u64 would wrap the next id", {"18446744073709551615", "2"}, {3, 2}},
      {"the largest id a scene keeps", {"9223372036854775807"}, {UINT64_C(9223372036854775807)}},
      {"one above it", {"9223372036854775808", "1"}, {2, 1}},
      {"all unusable", {"0", "0", "-1"}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string shapes;
    for (const std::string& id : c.ids) {
      // Puts a comma before every object except the first, as JSON allows none after the last.
      shapes +=
          std::string(shapes.empty() ? "" : ", ") +
          R"({"kind": "rect", "color": "#000000", "stroke_width": 1, "x": 0, "y": 0, "w": 1, "h": 1, "id": )" +
          id + "}";
    }
    const std::optional<Snapshot> snapshot = read(scene_with(shapes));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(ids_of(*snapshot), c.expected);
    const std::vector<uint64_t> ids = ids_of(*snapshot);
    // A set drops duplicates, so equal sizes mean that no two shapes share an id.
    EXPECT_EQ(std::set<uint64_t>(ids.begin(), ids.end()).size(), ids.size());
    uint64_t largest = 0;
    for (uint64_t id : ids) {
      largest = std::max(largest, id);
    }
    // Holds for the fresh ids too: when three unusable ids become 1, 2, 3, the next shape drawn
    // gets 4.
    EXPECT_EQ(snapshot->next_id, largest + 1);
    // With the largest id a scene keeps, the next one is 2^63, which still fits. Had 2^64 - 1 been
    // accepted, adding 1 would have wrapped to 0.
    EXPECT_NE(snapshot->next_id, 0u);
  }
}

}  // namespace
}  // namespace vantle::annotation
