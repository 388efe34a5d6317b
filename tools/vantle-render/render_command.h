// The two commands of vantle-render: drawing a scene over an image as an export does, and printing
// a scene back as it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "annotation/image/image_format.h"

namespace vantle::tools {

// A file format the tool writes; WebP is written either way.
struct OutputFormat {
  annotation::ImageFormat format = annotation::ImageFormat::png;
  bool lossless = false;
};

struct RenderRequest {
  std::string image;
  std::string scene;
  std::string out;
  float zoom = 1;
  float display_scale = 1;
  uint64_t selected = 0;
  uint64_t hovered = 0;
  uint8_t arrow_style = 1;
  uint8_t outline_mode = 0;
  uint8_t shadow_mode = 0;
  std::optional<OutputFormat> format;  // none: the one the extension of out names, WebP lossy
  int32_t quality = 90;                // the encoders limit it to 1…100
  float scale = 1;                     // above 0 and at most 1
};

// Writes the picture in the requested format and size; false with a one-line reason in error.
bool run_render(const RenderRequest& request, std::string& error);

// The scene JSON of the scene file; false with the reason in error.
bool run_scene(const std::string& scene_path, std::string& json, std::string& error);

}  // namespace vantle::tools
