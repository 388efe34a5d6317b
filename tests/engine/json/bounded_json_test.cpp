// The depth-limited parse: where the limit falls for arrays and objects, texts far deeper than it, and the
// texts that are not JSON at all.
#include "annotation/json/bounded_json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vantle::annotation {
namespace {

std::string nested_arrays(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Objects with a number at the bottom, so that a key and a value sit at the deepest level.
std::string nested_objects(size_t depth) {
  std::string text;
  for (size_t level = 0; level < depth; ++level) text += R"({"k":)";
  return text + "7" + std::string(depth, '}');
}

// Many empty arrays side by side in one: two levels, however many there are.
std::string wide_array(size_t count) {
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "[]" : ",[]";
  return text + "]";
}

TEST(BoundedJson, RefusesNestingBeyondTheLimitAndTextsThatAreNotJson) {
  const size_t limit = kMaxJsonDepth;
  struct Case {
    const char* why;
    std::string text;
    bool readable;
  };
  const Case cases[] = {
      {"a number", "7", true},
      {"arrays at the limit", nested_arrays(limit), true},
      {"arrays one level more", nested_arrays(limit + 1), false},
      {"objects at the limit", nested_objects(limit), true},
      {"objects one level more", nested_objects(limit + 1), false},
      {"a wide array is not deep", wide_array(10 * limit), true},
      {"arrays 100 000 deep", nested_arrays(100000), false},
      {"objects 100 000 deep", nested_objects(100000), false},
      {"100 000 open arrays never closed", std::string(100000, '['), false},
      {"a syntax error", "{\"a\":", false},
      {"comments are not JSON", "{\"a\": 1 // one\n}", false},
      {"empty text", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const nlohmann::json value = parse_bounded_json(c.text);
    EXPECT_EQ(!value.is_discarded(), c.readable);
  }
}

TEST(BoundedJson, ReadsWhatTheTextHolds) {
  const nlohmann::json value = parse_bounded_json(R"({"b": [1, 2.5, "ü", null, true], "a": {}})");
  ASSERT_TRUE(value.is_object());
  EXPECT_EQ(value, nlohmann::json::parse(R"({"a": {}, "b": [1, 2.5, "ü", null, true]})"));
  EXPECT_EQ(parse_bounded_json(nested_arrays(kMaxJsonDepth)).dump(), nested_arrays(kMaxJsonDepth));
}

}  // namespace
}  // namespace vantle::annotation
