// The two commands of vantle-render: drawing a scene over an image as the application's export does, and
// printing a scene back as a document writes it. Both go through the engine's C interface; only the review
// view, which the interface cannot draw (it selects and hovers by pointer, not by id), uses the scene renderer.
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
  // The review view's decorations; review is set once any of them is given.
  float zoom = 1;
  float display_scale = 1;
  uint64_t selected = 0;
  uint64_t hovered = 0;
  bool review = false;
  uint8_t arrow_style = 1;
  uint8_t outline_mode = 0;
  uint8_t shadow_mode = 0;
  std::optional<OutputFormat> format;  // none: the one the extension of out names, WebP lossy
  int32_t quality = 90;                // the encoders limit it to 1…100
  std::optional<float> scale;          // above 0 and at most 1; none: full size
};

// Writes the export, or the review view when the request asks for decorations; false with a one-line reason
// in error.
bool run_render(const RenderRequest& request, std::string& error);

// The scene JSON of the scene file; false with the reason in error.
bool run_scene(const std::string& scene_path, std::string& json, std::string& error);

}  // namespace vantle::tools
