// Scene JSON through the interface: written and read back, a load as one undo step, and a rejected load
// that changes nothing but the render revision.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge_test_support.h"

namespace vantle::bridge_test {
namespace {

const char* kScene = R"({"format_version": 1, "crop": {"x": 10, "y": 20, "w": 100, "h": 80},
  "shapes": [{"kind": "rect", "id": 4, "x": 30, "y": 40, "w": 50, "h": 20, "color": "#FF0000FF",
              "stroke_width": 3}]})";

TEST(VantleScene, LoadIsOneUndoStepAndReadsBack) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  vantle_doc_add_sample_shape(d);
  const std::string before = scene_of(d).dump();
  ASSERT_TRUE(vantle_doc_load_scene_json(d, kScene));
  const nlohmann::json scene = scene_of(d);
  ASSERT_EQ(scene["shapes"].size(), 1u);
  EXPECT_EQ(scene["shapes"][0]["id"], 4);
  VantleRect crop{};
  ASSERT_TRUE(vantle_doc_get_crop(d, &crop));
  EXPECT_EQ(crop.x, 10);
  EXPECT_EQ(crop.h, 80);

  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_EQ(scene_of(d).dump(), before);
  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_FALSE(vantle_doc_undo(d));
}

TEST(VantleScene, RejectedLoadChangesNothingButTheRenderRevision) {
  const char* rejected[] = {"", "not json", "[]", R"({"format_version": 1, "shapes": 5})"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    Doc doc = make_doc();
    VantleDoc d = doc.get();
    vantle_doc_add_sample_shape(d);
    const std::string before = scene_of(d).dump();
    const uint64_t edit = vantle_doc_get_edit_revision(d);
    const uint64_t render = vantle_doc_get_render_revision(d);
    EXPECT_FALSE(vantle_doc_load_scene_json(d, text));
    EXPECT_EQ(scene_of(d).dump(), before);
    EXPECT_EQ(vantle_doc_get_edit_revision(d), edit);
    EXPECT_EQ(vantle_doc_get_render_revision(d), render + 1);
    EXPECT_TRUE(vantle_doc_undo(d));
    EXPECT_FALSE(vantle_doc_undo(d));
  }
}

std::string scene_text(VantleDoc doc) {
  char* text = vantle_doc_get_scene_json(doc);
  EXPECT_NE(text, nullptr);
  std::string copy = text ? text : "";
  vantle_free(text);
  return copy;
}

// A scene restored from a newer version: what this engine cannot show is written back with every later scene
// of that version, and undo and redo carry it with the version it came with.
TEST(VantleScene, ShapesOfAnUnknownKindGoBackOutWithTheScene) {
  const char* restored = R"({"format_version": 1, "shapes": [
      {"kind": "rect", "id": 4, "x": 30, "y": 40, "w": 50, "h": 20, "color": "#FF0000FF", "stroke_width": 3},
      {"kind": "callout", "id": 9, "anchor": [1, 2], "text": "kept"}]})";
  const nlohmann::json callout = nlohmann::json::parse(restored)["shapes"][1];
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  ASSERT_TRUE(vantle_doc_load_scene_json(d, restored));
  EXPECT_EQ(scene_of(d)["shapes"], nlohmann::json::parse(restored)["shapes"]);

  vantle_doc_add_sample_shape(d);
  nlohmann::json shapes = scene_of(d)["shapes"];
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[1], callout);
  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_EQ(scene_of(d)["shapes"], nlohmann::json::parse(restored)["shapes"]);
  EXPECT_TRUE(vantle_doc_undo(d));
  EXPECT_EQ(scene_of(d)["shapes"], nlohmann::json::array());
  EXPECT_TRUE(vantle_doc_redo(d));
  EXPECT_EQ(scene_of(d)["shapes"], nlohmann::json::parse(restored)["shapes"]);

  ASSERT_TRUE(vantle_doc_load_scene_json(d, kScene));
  EXPECT_EQ(scene_of(d)["shapes"].size(), 1u);
  EXPECT_EQ(scene_of(d)["shapes"][0]["kind"], "rect");
}

// Every version undo or redo reaches is one the document had: a load brings its unknown shapes and takes
// those of the scene before it away, and stepping over it does the reverse.
TEST(VantleScene, UndoAndRedoOverLoadsReachOnlyScenesThatWere) {
  const char* first = R"({"format_version": 1, "shapes": [
      {"kind": "callout", "id": 9, "text": "first"},
      {"kind": "rect", "id": 4, "x": 30, "y": 40, "w": 50, "h": 20, "color": "#FF0000FF", "stroke_width": 3}]})";
  const char* second = R"({"format_version": 1, "shapes": [
      {"kind": "ellipse", "id": 2, "x": 1, "y": 2, "w": 3, "h": 4, "color": "#00FF00FF", "stroke_width": 1},
      {"kind": "cloud", "id": 12, "puffs": 3}]})";
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  const std::string empty = scene_text(d);
  ASSERT_TRUE(vantle_doc_load_scene_json(d, first));
  const std::string after_first = scene_text(d);
  vantle_doc_add_sample_shape(d);
  const std::string after_drawing = scene_text(d);
  ASSERT_TRUE(vantle_doc_load_scene_json(d, second));
  const std::string after_second = scene_text(d);
  EXPECT_EQ(nlohmann::json::parse(after_second)["shapes"], nlohmann::json::parse(second)["shapes"]);

  const std::string versions[] = {empty, after_first, after_drawing, after_second};
  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(vantle_doc_undo(d));
    EXPECT_EQ(scene_text(d), versions[i]);
  }
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(vantle_doc_redo(d));
    EXPECT_EQ(scene_text(d), versions[i]);
  }
}

// A shape drawn after a scene with an unknown shape loads takes an id of its own, also after undo and redo.
TEST(VantleScene, NewShapeNeverTakesTheIdOfAnUnknownShape) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  ASSERT_TRUE(vantle_doc_load_scene_json(d, R"({"format_version": 1, "shapes": [{"kind": "future", "id": 1}]})"));
  vantle_doc_add_sample_shape(d);
  const auto ids = [&d] {
    std::vector<uint64_t> ids;
    const nlohmann::json scene = scene_of(d);
    for (const auto& shape : scene["shapes"]) ids.push_back(shape["id"].get<uint64_t>());
    return ids;
  };
  EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 2}));
  EXPECT_TRUE(vantle_doc_undo(d));
  vantle_doc_add_sample_shape(d);
  EXPECT_EQ(ids(), (std::vector<uint64_t>{1, 2}));
}

// Loading parses through the engine's nesting limit: a deep scene is refused and the document stays as it was.
TEST(VantleScene, DeeplyNestedSceneIsRefused) {
  Doc doc = make_doc();
  VantleDoc d = doc.get();
  vantle_doc_add_sample_shape(d);
  const std::string before = scene_text(d);
  const std::string deep = R"({"format_version": 1, "shapes": [{"kind": "future", "id": 1, "v": )" +
                           std::string(100000, '[') + std::string(100000, ']') + "}]}";
  EXPECT_FALSE(vantle_doc_load_scene_json(d, deep.c_str()));
  EXPECT_EQ(scene_text(d), before);
}

TEST(VantleScene, WrittenSceneLoadsIntoAnotherDocument) {
  Doc first = make_doc(600, 400);
  for (int i = 0; i < 7; ++i) vantle_doc_add_sample_shape(first.get());
  char* json = vantle_doc_get_scene_json(first.get());
  ASSERT_NE(json, nullptr);
  Doc second = make_doc(600, 400);
  EXPECT_TRUE(vantle_doc_load_scene_json(second.get(), json));
  char* again = vantle_doc_get_scene_json(second.get());
  EXPECT_STREQ(again, json);
  vantle_free(json);
  vantle_free(again);
}

}  // namespace
}  // namespace vantle::bridge_test
