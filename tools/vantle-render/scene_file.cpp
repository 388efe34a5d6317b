// Reads and writes the scene JSON: format version 1, shapes in list order, an optional crop. Keys
// come out in ascending order (nlohmann's default object), numbers as the library writes doubles.
#include "scene_file.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vantle::tools {
namespace {

using annotation::Point;
using annotation::RgbaColor;
using annotation::Shape;
using annotation::ShapeKind;
using annotation::Snapshot;
using nlohmann::json;

struct SceneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const json& field(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw SceneError(std::string("missing \"") + key + "\"");
  return *it;
}

// A JSON number as a float; values beyond the float range become infinities, which the renderer
// leaves undrawn.
float to_float(const json& value, const char* key) {
  if (!value.is_number() && !value.is_boolean()) throw SceneError(std::string("\"") + key + "\" is not a number");
  const double d = value.get<double>();
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

float number(const json& object, const char* key) { return to_float(field(object, key), key); }

float number_or(const json& object, const char* key, float fallback) {
  return object.contains(key) ? number(object, key) : fallback;
}

uint64_t unsigned_number(const json& value, const char* key) {
  if (!value.is_number() && !value.is_boolean()) throw SceneError(std::string("\"") + key + "\" is not a number");
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!(d > -1.0 && d < 18446744073709551616.0)) throw SceneError(std::string("\"") + key + "\" is out of range");
    return static_cast<uint64_t>(d);
  }
  return value.get<uint64_t>();
}

bool flag_or(const json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) throw SceneError(std::string("\"") + key + "\" is not a boolean");
  return it->get<bool>();
}

std::string text(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_string()) throw SceneError(std::string("\"") + key + "\" is not a string");
  return value.get<std::string>();
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

RgbaColor color(const json& object) {
  const std::string value = text(object, "color");
  if (value.empty() || value[0] != '#' || (value.size() != 7 && value.size() != 9)) {
    throw SceneError("bad \"color\" " + value);
  }
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i + 1 < value.size(); i += 2) {
    const int high = hex_digit(value[i + 1]), low = hex_digit(value[i + 2]);
    if (high < 0 || low < 0) throw SceneError("bad \"color\" " + value);
    channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

template <typename Box>
Box read_box(const json& object) {
  Box box;
  box.x = number(object, "x");
  box.y = number(object, "y");
  box.w = number(object, "w");
  box.h = number(object, "h");
  return box;
}

std::optional<ShapeKind> read_kind(const json& object, const std::string& kind) {
  if (kind == "rect" || kind == "ellipse") {
    auto box = read_box<annotation::RectShape>(object);
    box.filled = flag_or(object, "filled", false);
    if (kind == "rect") return box;
    return annotation::EllipseShape{box.x, box.y, box.w, box.h, box.filled};
  }
  if (kind == "arrow") {
    const std::string head = text(object, "head_style");
    if (head != "end" && head != "none") throw SceneError("bad \"head_style\" " + head);
    return annotation::ArrowShape{number(object, "x1"), number(object, "y1"), number(object, "x2"),
                                  number(object, "y2"), head == "end"};
  }
  if (kind == "text") {
    annotation::TextShape shape{number(object, "x"), number(object, "y"), text(object, "text"),
                                text(object, "font_family"), number(object, "font_size"),
                                number_or(object, "box_w", 0), number_or(object, "box_h", 0),
                                flag_or(object, "sized", false), annotation::TextAlignment::kLeft};
    if (object.contains("align")) {
      const std::string align = text(object, "align");
      if (align == "center") shape.align = annotation::TextAlignment::kCenter;
      if (align == "right") shape.align = annotation::TextAlignment::kRight;
    }
    return shape;
  }
  if (kind == "highlight") return read_box<annotation::HighlightShape>(object);
  if (kind == "blur") {
    auto blur = read_box<annotation::BlurShape>(object);
    const std::string style = object.contains("style") ? text(object, "style") : "secure";
    if (style == "box") {
      blur.style = annotation::RedactionStyle::kBox;
    } else if (style == "secure" || style == "pixelate" || style == "gaussian") {
      blur.style = annotation::RedactionStyle::kSecure;
    } else {
      throw SceneError("bad \"style\" " + style);
    }
    blur.strength = number_or(object, "strength", 16.0f);
    blur.seed = object.contains("seed") ? unsigned_number(field(object, "seed"), "seed") : 0;
    return blur;
  }
  if (kind == "freehand") {
    const json& list = field(object, "points");
    if (!list.is_array()) throw SceneError("\"points\" is not an array");
    annotation::FreehandShape pen;
    for (const json& point : list) {
      if (!point.is_array() || point.size() < 2 || !point[0].is_number() || !point[1].is_number()) {
        throw SceneError("bad point in \"points\"");
      }
      pen.points.push_back({to_float(point[0], "points"), to_float(point[1], "points")});
    }
    return pen;
  }
  return std::nullopt;
}

Snapshot read_snapshot(const json& root) {
  if (!root.is_object()) throw SceneError("the scene is not an object");
  const json& version = field(root, "format_version");
  if (unsigned_number(version, "format_version") != 1) throw SceneError("\"format_version\" is not 1");
  const json& shapes = field(root, "shapes");
  if (!shapes.is_array()) throw SceneError("\"shapes\" is not an array");
  Snapshot snapshot;
  uint64_t largest_id = 0;
  for (const json& object : shapes) {
    if (!object.is_object()) throw SceneError("a shape is not an object");
    std::optional<ShapeKind> kind = read_kind(object, text(object, "kind"));
    if (!kind) continue;
    Shape shape;
    shape.kind = std::move(*kind);
    shape.id = unsigned_number(field(object, "id"), "id");
    shape.color = color(object);
    shape.stroke_width = number(object, "stroke_width");
    shape.shadow = flag_or(object, "shadow", true);
    largest_id = std::max(largest_id, shape.id);
    snapshot.shapes.push_back(std::move(shape));
  }
  snapshot.next_id = largest_id + 1;
  if (root.contains("crop")) {
    const json& crop = field(root, "crop");
    if (!crop.is_object()) throw SceneError("\"crop\" is not an object");
    snapshot.crop = read_box<annotation::Rect>(crop);
    snapshot.has_crop = true;
  }
  return snapshot;
}

std::string color_text(RgbaColor c) {
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buffer;
}

template <typename Box>
void write_box(json& object, const Box& box) {
  object["x"] = double{box.x};
  object["y"] = double{box.y};
  object["w"] = double{box.w};
  object["h"] = double{box.h};
}

json write_shape(const Shape& shape) {
  json object = json::object();
  object["color"] = color_text(shape.color);
  object["id"] = shape.id;
  object["stroke_width"] = double{shape.stroke_width};
  if (!shape.shadow) object["shadow"] = false;
  shape.kind.visit([&](const auto& kind) {
    using Kind = std::decay_t<decltype(kind)>;
    if constexpr (std::is_same_v<Kind, annotation::RectShape> || std::is_same_v<Kind, annotation::EllipseShape>) {
      object["kind"] = std::is_same_v<Kind, annotation::RectShape> ? "rect" : "ellipse";
      write_box(object, kind);
      if (kind.filled) object["filled"] = true;
    } else if constexpr (std::is_same_v<Kind, annotation::ArrowShape>) {
      object["kind"] = "arrow";
      object["x1"] = double{kind.x1};
      object["y1"] = double{kind.y1};
      object["x2"] = double{kind.x2};
      object["y2"] = double{kind.y2};
      object["head_style"] = kind.head_at_end ? "end" : "none";
    } else if constexpr (std::is_same_v<Kind, annotation::TextShape>) {
      object["kind"] = "text";
      object["x"] = double{kind.x};
      object["y"] = double{kind.y};
      object["text"] = kind.text;
      object["font_family"] = kind.font_family;
      object["font_size"] = double{kind.font_size};
      object["box_w"] = double{kind.box_w};
      object["box_h"] = double{kind.box_h};
      if (kind.sized) object["sized"] = true;
      if (kind.align == annotation::TextAlignment::kCenter) object["align"] = "center";
      if (kind.align == annotation::TextAlignment::kRight) object["align"] = "right";
    } else if constexpr (std::is_same_v<Kind, annotation::HighlightShape>) {
      object["kind"] = "highlight";
      write_box(object, kind);
    } else if constexpr (std::is_same_v<Kind, annotation::BlurShape>) {
      object["kind"] = "blur";
      write_box(object, kind);
      object["style"] = kind.style == annotation::RedactionStyle::kBox ? "box" : "secure";
      object["strength"] = double{kind.strength};
      if (kind.seed != 0) object["seed"] = kind.seed;
    } else {
      object["kind"] = "freehand";
      json points = json::array();
      for (const Point& p : kind.points) points.push_back({double{p.x}, double{p.y}});
      object["points"] = std::move(points);
    }
  });
  return object;
}

}  // namespace

std::optional<Snapshot> read_scene(const std::string& scene_text, std::string& error) {
  try {
    return read_snapshot(json::parse(scene_text, nullptr, true, false));
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unreadable scene";
  }
  return std::nullopt;
}

std::string write_scene(const Snapshot& snapshot) {
  json root = json::object();
  root["format_version"] = 1;
  json shapes = json::array();
  for (const Shape& shape : snapshot.shapes) shapes.push_back(write_shape(shape));
  root["shapes"] = std::move(shapes);
  if (snapshot.has_crop) {
    json crop = json::object();
    write_box(crop, snapshot.crop);
    root["crop"] = std::move(crop);
  }
  return root.dump(2, ' ', false, json::error_handler_t::replace);
}

std::optional<std::string> read_file(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return bytes.str();
}

}  // namespace vantle::tools
