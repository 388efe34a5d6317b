// vantle-render: a development tool that exports a scene over an image through the engine interface (or
// draws a review view of it with selection and hover decorations), or prints a scene as a document writes
// it. Errors are one line on standard error and exit status 1.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "render_command.h"

namespace {

using vantle::annotation::ImageFormat;
using vantle::tools::OutputFormat;
using vantle::tools::RenderRequest;

// Turns the command line into a RenderRequest or a scene path, hands it to run_render or
// run_scene, and maps a false result to a message and exit status 1. The request is filled pair by
// pair through the small parsers, and run_render is called only once the whole line has parsed.
// The reason for a failure travels back in one error string, which fail prints; a missing or
// unknown command gets the usage text instead.
constexpr const char* kUsage =
    "usage: vantle-render render --image BASE.png --scene SCENE.json --out OUT.png [--arrow-style N] "
    "[--outline-mode N] [--shadow-mode N] [--format png|jpeg|webp-lossless|webp-lossy] [--quality Q] [--scale S]\n"
    "       vantle-render render --image BASE.png --scene SCENE.json --out OUT.png [--zoom Z] [--display-scale S] "
    "[--selected ID] [--hovered ID] [--arrow-style N] [--outline-mode N] [--shadow-mode N]\n"
    "       vantle-render scene --scene SCENE.json\n"
    "A plain render is the engine interface's export. Any of --zoom, --display-scale, --selected or --hovered\n"
    "asks for a review view instead, drawn by the scene renderer with those decorations, as PNG at full size.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "vantle-render: %s\n", message.c_str());
  return 1;
}

// Succeeds only when from_chars consumes the whole text: "12" passes, while "12px" stops at the p
// and fails, as does empty text. In the "12px" case out has already become 12, so a caller must
// drop the value when this returns false.
template <typename Number>
bool parse_number(std::string_view text, Number& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Reads into a wider unsigned and checks the range before the cast, so 256 is refused instead of
// wrapping to 0. On failure out keeps its old value.
bool parse_small(std::string_view text, uint8_t& out) {
  unsigned value = 0;
  if (!parse_number(text, value) || value > 255) return false;
  out = static_cast<uint8_t>(value);
  return true;
}

// The names --format takes; WebP is named with its compression since one extension serves both.
bool parse_format(std::string_view text, std::optional<OutputFormat>& out) {
  static constexpr struct {
    std::string_view name;
    OutputFormat format;
  } kFormats[] = {
      {"png", {ImageFormat::png, false}},
      {"jpeg", {ImageFormat::jpeg, false}},
      {"webp-lossless", {ImageFormat::webp, true}},
      {"webp-lossy", {ImageFormat::webp, false}},
  };
  for (const auto& entry : kFormats) {
    if (entry.name == text) {
      out = entry.format;
      return true;
    }
  }
  return false;
}

// A reduction factor: the export is never enlarged, and nothing is left of a zero or negative one.
bool parse_scale(std::string_view text, std::optional<float>& out) {
  float value = 0;
  // from_chars also accepts "nan", which compares false against both bounds, so the isfinite test
  // is what refuses it.
  if (!parse_number(text, value) || !std::isfinite(value) || value <= 0 || value > 1) return false;
  out = value;
  return true;
}

// Fills the request from the option pairs; false with the reason in error.
bool parse_render_options(int argc, char** argv, RenderRequest& request, std::string& error) {
  // argv[1] is the command, so the pairs start at index 2. An option given twice keeps its last
  // value.
  for (int i = 2; i < argc; i += 2) {
    const std::string_view name = argv[i];
    // With "render --image a.png --out" argc is 5 and i reaches 4, so the loop stops here before
    // taking argv[5] as a value.
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(name);
      return false;
    }
    const std::string_view value = argv[i + 1];
    bool ok = true;
    if (name == "--image") {
      request.image = value;
    } else if (name == "--scene") {
      request.scene = value;
    } else if (name == "--out") {
      request.out = value;
    } else if (name == "--zoom") {
      ok = parse_number(value, request.zoom);
      // Set by the option's presence, not its value: "--zoom 1" equals the default and still asks
      // for the review view.
      request.review = true;
    } else if (name == "--display-scale") {
      ok = parse_number(value, request.display_scale);
      request.review = true;
    } else if (name == "--selected") {
      ok = parse_number(value, request.selected);
      request.review = true;
    } else if (name == "--hovered") {
      ok = parse_number(value, request.hovered);
      request.review = true;
    } else if (name == "--arrow-style") {
      ok = parse_small(value, request.arrow_style);
    } else if (name == "--outline-mode") {
      ok = parse_small(value, request.outline_mode);
    } else if (name == "--shadow-mode") {
      ok = parse_small(value, request.shadow_mode);
    } else if (name == "--format") {
      ok = parse_format(value, request.format);
    } else if (name == "--quality") {
      ok = parse_number(value, request.quality);
    } else if (name == "--scale") {
      ok = parse_scale(value, request.scale);
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
    if (!ok) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
  // An option left out and one given an empty value both end here, since the fields start empty.
  if (request.image.empty() || request.scene.empty() || request.out.empty()) {
    error = "render needs --image, --scene and --out";
    return false;
  }
  return true;
}

int render(int argc, char** argv) {
  RenderRequest request;
  std::string error;
  if (!parse_render_options(argc, argv, request, error)) return fail(error);
  if (!vantle::tools::run_render(request, error)) return fail(error);
  return 0;
}

int scene(int argc, char** argv) {
  // The count is tested first, so argv[2] and argv[3] exist when they are read.
  if (argc != 4 || std::strcmp(argv[2], "--scene") != 0) return fail("scene needs --scene SCENE.json");
  std::string json, error;
  if (!vantle::tools::run_scene(argv[3], json, error)) return fail(error);
  // Written by length and without an added newline, so standard output holds exactly the text
  // run_scene returned.
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string_view command = argv[1];
  if (command == "render") return render(argc, argv);
  if (command == "scene") return scene(argc, argv);
  std::fputs(kUsage, stderr);
  return 1;
}
