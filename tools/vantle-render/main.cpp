// vantle-render: a development tool that exports a scene over an image through the engine interface, or
// prints a scene as a document writes it. Errors are one line on standard error and exit status 1.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "render_command.h"

namespace {

using vantle::tools::RenderRequest;

constexpr const char* kUsage =
    "usage: vantle-render render --image BASE.png --scene SCENE.json --out OUT.png [--arrow-style N] "
    "[--outline-mode N] [--shadow-mode N]\n"
    "       vantle-render scene --scene SCENE.json\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "vantle-render: %s\n", message.c_str());
  return 1;
}

template <typename Number>
bool parse_number(std::string_view text, Number& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool parse_small(std::string_view text, uint8_t& out) {
  unsigned value = 0;
  if (!parse_number(text, value) || value > 255) return false;
  out = static_cast<uint8_t>(value);
  return true;
}

// Fills the request from the option pairs; false with the reason in error.
bool parse_render_options(int argc, char** argv, RenderRequest& request, std::string& error) {
  for (int i = 2; i < argc; i += 2) {
    const std::string_view name = argv[i];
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
    } else if (name == "--arrow-style") {
      ok = parse_small(value, request.arrow_style);
    } else if (name == "--outline-mode") {
      ok = parse_small(value, request.outline_mode);
    } else if (name == "--shadow-mode") {
      ok = parse_small(value, request.shadow_mode);
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
    if (!ok) {
      error = "bad value for " + std::string(name) + ": " + std::string(value);
      return false;
    }
  }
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
  if (argc != 4 || std::strcmp(argv[2], "--scene") != 0) return fail("scene needs --scene SCENE.json");
  std::string json, error;
  if (!vantle::tools::run_scene(argv[3], json, error)) return fail(error);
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
