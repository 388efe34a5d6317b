// The two commands of vantle-render: drawing a scene over an image as an export does, and printing
// a scene back as it is written.
#pragma once

#include <cstdint>
#include <string>

namespace vantle::tools {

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
};

// Writes the PNG; false with a one-line reason in error.
bool run_render(const RenderRequest& request, std::string& error);

// The scene JSON of the scene file; false with the reason in error.
bool run_scene(const std::string& scene_path, std::string& json, std::string& error);

}  // namespace vantle::tools
