// Reading and writing the scene JSON. The text comes from disk, so every value is checked by its
// JSON type and range before it is converted; anything that does not fit fails the whole read.
#include "annotation/document/scene_json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "annotation/json/bounded_json.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {

namespace {

using Json = nlohmann::json;

// Raised by the format's own checks; caught at the top of read_scene_json.
struct ParseError {};

constexpr std::string_view kKindNames[kShapeKindCount] = {"rect",      "ellipse", "arrow",   "text",
                                                          "highlight", "blur",    "freehand"};

constexpr float kDefaultRedactionStrength = 16;

// What a stored string becomes: invalid sequences replaced, so the writer never meets them.
std::string valid_utf8(const std::string& text) { return utf16_to_utf8(utf8_to_utf16(text)); }

// ---- Writing ----

Json number(float value) { return Json(static_cast<double>(value)); }

std::string color_text(RgbaColor color) {
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color.r, color.g, color.b, color.a);
  return text;
}

void write_box(Json& object, float x, float y, float w, float h) {
  object["x"] = number(x);
  object["y"] = number(y);
  object["w"] = number(w);
  object["h"] = number(h);
}

struct KindWriter {
  Json& object;

  void operator()(const RectShape& rect) const { write_filled_box(rect); }
  void operator()(const EllipseShape& ellipse) const { write_filled_box(ellipse); }
  void operator()(const ArrowShape& arrow) const {
    object["x1"] = number(arrow.x1);
    object["y1"] = number(arrow.y1);
    object["x2"] = number(arrow.x2);
    object["y2"] = number(arrow.y2);
    object["head_style"] = arrow.head_at_end ? "end" : "none";
  }
  void operator()(const TextShape& text) const {
    object["x"] = number(text.x);
    object["y"] = number(text.y);
    object["text"] = valid_utf8(text.text);
    object["font_family"] = valid_utf8(text.font_family);
    object["font_size"] = number(text.font_size);
    object["box_w"] = number(text.box_w);
    object["box_h"] = number(text.box_h);
    if (text.sized) {
      object["sized"] = true;
    }
    // Left is written by leaving the key out; the layout aligns every value above 1 right.
    if (text.align == TextAlignment::kCenter) {
      object["align"] = "center";
    } else if (text.align != TextAlignment::kLeft) {
      object["align"] = "right";
    }
  }
  void operator()(const HighlightShape& highlight) const {
    write_box(object, highlight.x, highlight.y, highlight.w, highlight.h);
  }
  void operator()(const BlurShape& blur) const {
    write_box(object, blur.x, blur.y, blur.w, blur.h);
    object["style"] = blur.style == RedactionStyle::kBox ? "box" : "secure";
    object["strength"] = number(blur.strength);
    if (blur.seed != 0) {
      object["seed"] = blur.seed;
    }
  }
  void operator()(const FreehandShape& freehand) const {
    Json points = Json::array();
    for (const Point& point : freehand.points) {
      points.push_back(Json::array({number(point.x), number(point.y)}));
    }
    object["points"] = std::move(points);
  }

  template <typename Box>
  void write_filled_box(const Box& box) const {
    write_box(object, box.x, box.y, box.w, box.h);
    if (box.filled) {
      object["filled"] = true;
    }
  }
};

Json shape_object(const Shape& shape) {
  Json object = Json::object();
  object["id"] = shape.id;
  object["color"] = color_text(shape.color);
  object["kind"] = std::string(kKindNames[shape.kind.index()]);
  object["stroke_width"] = number(shape.stroke_width);
  if (!shape.shadow) {
    object["shadow"] = false;
  }
  shape.kind.visit(KindWriter{object});
  return object;
}

// ---- Reading ----

const Json& required(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) {
    throw ParseError{};
  }
  return *found;
}

const Json* optional(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

bool boolean_value(const Json& value) {
  if (!value.is_boolean()) {
    throw ParseError{};
  }
  return value.get<bool>();
}

const std::string& string_value(const Json& value) {
  if (!value.is_string()) {
    throw ParseError{};
  }
  return value.get_ref<const std::string&>();
}

// Any JSON number, or true and false as 1 and 0.
double number_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::number_integer:
      return static_cast<double>(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(value.get<uint64_t>());
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    default:
      throw ParseError{};
  }
}

// Converting a double beyond the float range is undefined, so such a value fails the read.
float float_value(const Json& value) {
  const double number = number_value(value);
  if (!(std::fabs(number) <= FLT_MAX)) {
    throw ParseError{};
  }
  return static_cast<float>(number);
}

// A number as u64, a floating value truncated; none when it is negative or does not fit, so
// that the caller decides whether that is an error. Integers keep all 64 bits.
std::optional<uint64_t> unsigned_value(const Json& value) {
  constexpr double kTwoTo64 = 18446744073709551616.0;
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return value.get<uint64_t>();
    case Json::value_t::number_integer: {
      const int64_t integer = value.get<int64_t>();
      return integer < 0 ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(integer));
    }
    case Json::value_t::number_float: {
      const double number = value.get<double>();
      if (number < 0 || !(number < kTwoTo64)) {
        return std::nullopt;
      }
      return static_cast<uint64_t>(number);
    }
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    default:
      throw ParseError{};
  }
}

uint64_t required_unsigned(const Json& value) {
  const std::optional<uint64_t> number = unsigned_value(value);
  if (!number) {
    throw ParseError{};
  }
  return *number;
}

float required_float(const Json& object, const char* key) {
  return float_value(required(object, key));
}

float optional_float(const Json& object, const char* key, float fallback) {
  const Json* value = optional(object, key);
  return value ? float_value(*value) : fallback;
}

bool optional_boolean(const Json& object, const char* key, bool fallback) {
  const Json* value = optional(object, key);
  return value ? boolean_value(*value) : fallback;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  throw ParseError{};
}

// "#RRGGBB" or "#RRGGBBAA", either case; six digits mean an opaque colour.
RgbaColor parse_color(const std::string& text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
    throw ParseError{};
  }
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; 1 + 2 * i < text.size(); ++i) {
    channels[i] =
        static_cast<uint8_t>(hex_digit(text[1 + 2 * i]) * 16 + hex_digit(text[2 + 2 * i]));
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

Rect read_box(const Json& object) {
  return {required_float(object, "x"), required_float(object, "y"), required_float(object, "w"),
          required_float(object, "h")};
}

// A shape of a box kind with its x, y, w and h read; the kind's other fields keep their defaults.
template <typename Box>
Box read_boxed(const Json& object) {
  const Rect box = read_box(object);
  Box shape;
  shape.x = box.x;
  shape.y = box.y;
  shape.w = box.w;
  shape.h = box.h;
  return shape;
}

template <typename Box>
Box read_filled_box(const Json& object) {
  Box shape = read_boxed<Box>(object);
  shape.filled = optional_boolean(object, "filled", false);
  return shape;
}

ArrowShape read_arrow(const Json& object) {
  ArrowShape arrow;
  arrow.x1 = required_float(object, "x1");
  arrow.y1 = required_float(object, "y1");
  arrow.x2 = required_float(object, "x2");
  arrow.y2 = required_float(object, "y2");
  const std::string& head = string_value(required(object, "head_style"));
  if (head != "end" && head != "none") {
    throw ParseError{};
  }
  arrow.head_at_end = head == "end";
  return arrow;
}

TextAlignment read_alignment(const Json& object) {
  const Json* value = optional(object, "align");
  if (!value) {
    return TextAlignment::kLeft;
  }
  const std::string& align = string_value(*value);
  if (align == "center") {
    return TextAlignment::kCenter;
  }
  return align == "right" ? TextAlignment::kRight : TextAlignment::kLeft;
}

TextShape read_text(const Json& object) {
  TextShape text;
  text.x = required_float(object, "x");
  text.y = required_float(object, "y");
  text.text = valid_utf8(string_value(required(object, "text")));
  text.font_family = valid_utf8(string_value(required(object, "font_family")));
  text.font_size = required_float(object, "font_size");
  text.box_w = optional_float(object, "box_w", 0);
  text.box_h = optional_float(object, "box_h", 0);
  text.sized = optional_boolean(object, "sized", false);
  text.align = read_alignment(object);
  return text;
}

// Older scenes name the secure look after the effects it grew out of.
RedactionStyle read_redaction_style(const Json& object) {
  const Json* value = optional(object, "style");
  if (!value) {
    return RedactionStyle::kSecure;
  }
  const std::string& style = string_value(*value);
  if (style == "box") {
    return RedactionStyle::kBox;
  }
  if (style == "secure" || style == "pixelate" || style == "gaussian") {
    return RedactionStyle::kSecure;
  }
  throw ParseError{};
}

BlurShape read_blur(const Json& object) {
  BlurShape blur = read_boxed<BlurShape>(object);
  blur.style = read_redaction_style(object);
  blur.strength = optional_float(object, "strength", kDefaultRedactionStrength);
  const Json* seed = optional(object, "seed");
  blur.seed = seed ? required_unsigned(*seed) : 0;
  return blur;
}

FreehandShape read_freehand(const Json& object) {
  const Json& points = required(object, "points");
  if (!points.is_array()) {
    throw ParseError{};
  }
  FreehandShape freehand;
  freehand.points.reserve(points.size());
  for (const Json& point : points) {
    if (!point.is_array() || point.size() < 2) {
      throw ParseError{};
    }
    freehand.points.push_back({float_value(point[0]), float_value(point[1])});
  }
  return freehand;
}

std::optional<ShapeKind> read_kind(const Json& object, std::string_view name) {
  if (name == "rect") return read_filled_box<RectShape>(object);
  if (name == "ellipse") return read_filled_box<EllipseShape>(object);
  if (name == "arrow") return read_arrow(object);
  if (name == "text") return read_text(object);
  if (name == "highlight") return read_boxed<HighlightShape>(object);
  if (name == "blur") return read_blur(object);
  if (name == "freehand") return read_freehand(object);
  return std::nullopt;
}

// A shape as read, with the id the file gave it when that id can be kept as it is.
struct ReadShape {
  Shape shape;
  std::optional<uint64_t> id;
};

// None for a kind this reader does not know: such shapes are skipped.
std::optional<ReadShape> read_shape(const Json& object) {
  if (!object.is_object()) {
    throw ParseError{};
  }
  std::optional<ShapeKind> kind = read_kind(object, string_value(required(object, "kind")));
  if (!kind) {
    return std::nullopt;
  }
  ReadShape read;
  read.shape.kind = std::move(*kind);
  read.id = unsigned_value(required(object, "id"));
  read.shape.color = parse_color(string_value(required(object, "color")));
  read.shape.stroke_width = required_float(object, "stroke_width");
  read.shape.shadow = optional_boolean(object, "shadow", true);
  return read;
}

bool usable_id(uint64_t id) { return id != 0 && id <= kMaxSceneShapeId; }

// The id of a shape of an unknown kind, when it has one a shape of a known kind could have: its
// other fields are not looked at, and nothing about it can fail the read.
std::optional<uint64_t> unknown_shape_id(const Json& object) {
  const Json* id = optional(object, "id");
  if (id == nullptr || !(id->is_number() || id->is_boolean())) {
    return std::nullopt;
  }
  const std::optional<uint64_t> number = unsigned_value(*id);
  return number && usable_id(*number) ? number : std::nullopt;
}

// Ids that are 0, out of range or already taken (by an unknown shape too, which keeps its own
// as it cannot be rewritten) become fresh ones above every kept id, in list order; losing a
// whole restored scene for one bad id would be worse.
void assign_ids(std::vector<ReadShape>& read, const std::vector<uint64_t>& unknown_ids,
                Snapshot& snapshot) {
  std::unordered_set<uint64_t> taken(unknown_ids.begin(), unknown_ids.end());
  uint64_t largest = 0;
  for (const uint64_t id : unknown_ids) {
    largest = std::max(largest, id);
  }
  for (ReadShape& shape : read) {
    if (!shape.id || !usable_id(*shape.id) || !taken.insert(*shape.id).second) {
      shape.id.reset();
      continue;
    }
    largest = std::max(largest, *shape.id);
  }
  for (ReadShape& shape : read) {
    shape.shape.id = shape.id ? *shape.id : ++largest;
    snapshot.shapes.push_back(std::move(shape.shape));
  }
  snapshot.next_id = largest + 1;
}

Rect read_crop(const Json& crop) {
  if (!crop.is_object()) {
    throw ParseError{};
  }
  return read_box(crop);
}

Snapshot read_snapshot(const Json& root) {
  if (!root.is_object() ||
      required_unsigned(required(root, "format_version")) != kSceneFormatVersion) {
    throw ParseError{};
  }
  const Json& shapes = required(root, "shapes");
  if (!shapes.is_array()) {
    throw ParseError{};
  }
  std::vector<ReadShape> read;
  read.reserve(shapes.size());
  std::vector<UnknownShape> unknown;
  std::vector<uint64_t> unknown_ids;
  for (size_t position = 0; position < shapes.size(); ++position) {
    const Json& object = shapes[position];
    if (std::optional<ReadShape> shape = read_shape(object)) {
      read.push_back(std::move(*shape));
      continue;
    }
    unknown.push_back({position, object.dump()});
    if (const std::optional<uint64_t> id = unknown_shape_id(object)) {
      unknown_ids.push_back(*id);
    }
  }
  Snapshot snapshot;
  assign_ids(read, unknown_ids, snapshot);
  if (!unknown.empty()) {
    snapshot.unknown_shapes = std::make_shared<const std::vector<UnknownShape>>(std::move(unknown));
  }
  if (const Json* crop = optional(root, "crop")) {
    snapshot.crop = read_crop(*crop);
    snapshot.has_crop = true;
  }
  return snapshot;
}

// ---- Writing the list ----

// A shape of the list as written: the snapshot's shape at index, or the unknown shape at index.
struct ListedShape {
  bool unknown = false;
  size_t index = 0;
};

// The written order: the snapshot's shapes, with each unknown shape put back at its position,
// or after the last shape when the list has grown shorter. One pass, as the unknown shapes come
// in ascending position.
std::vector<ListedShape> listed_order(const Snapshot& snapshot) {
  const size_t known = snapshot.shapes.size();
  const size_t unknown = snapshot.unknown_shapes ? snapshot.unknown_shapes->size() : 0;
  std::vector<ListedShape> order;
  order.reserve(known + unknown);
  size_t next_known = 0;
  size_t next_unknown = 0;
  while (order.size() < known + unknown) {
    const bool unknown_here =
        next_unknown < unknown &&
        (next_known == known || (*snapshot.unknown_shapes)[next_unknown].position <= order.size());
    order.push_back(unknown_here ? ListedShape{true, next_unknown++} : ListedShape{false, next_known++});
  }
  return order;
}

// Text dumped with an indent of two, moved in by one more level of the list it goes into. A
// dumped string escapes its line breaks, so every line break is one of the layout's own.
void append_list_element(std::string& out, const std::string& text) {
  out += "\n    ";
  for (const char c : text) {
    out += c;
    if (c == '\n') {
      out += "    ";
    }
  }
}

}  // namespace

std::string write_scene_json(const Snapshot& snapshot) {
  Json root = Json::object();
  root["format_version"] = kSceneFormatVersion;
  if (snapshot.has_crop) {
    Json crop = Json::object();
    write_box(crop, snapshot.crop.x, snapshot.crop.y, snapshot.crop.w, snapshot.crop.h);
    root["crop"] = std::move(crop);
  }
  // "shapes" sorts after every other key of the root, so the list closes the text. It is written
  // here rather than by the library so that an unknown shape goes out on one line as it was
  // read: indented, a deeply nested value grows with the square of its depth.
  std::string text = root.dump(2);
  text.resize(text.size() - 2);  // the closing "\n}"
  text += ",\n  \"shapes\": [";
  const std::vector<ListedShape> order = listed_order(snapshot);
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) {
      text += ',';
    }
    if (order[i].unknown) {
      text += "\n    ";
      text += (*snapshot.unknown_shapes)[order[i].index].json;
    } else {
      append_list_element(text, shape_object(snapshot.shapes[order[i].index]).dump(2));
    }
  }
  text += order.empty() ? "]\n}" : "\n  ]\n}";
  return text;
}

std::optional<Snapshot> read_scene_json(const char* text, size_t length) {
  if (text == nullptr) {
    return std::nullopt;
  }
  try {
    const Json root = parse_bounded_json(std::string_view(text, length));
    if (root.is_discarded()) {
      return std::nullopt;
    }
    return read_snapshot(root);
  } catch (const ParseError&) {
    return std::nullopt;
  } catch (const std::exception&) {
    // The JSON library's own errors, and running out of memory on a huge text.
    return std::nullopt;
  }
}

}  // namespace vantle::annotation
