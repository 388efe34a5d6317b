// The two commands of vantle-render: drawing a scene over an image as the application's export does, and
// printing a scene back as a document writes it. Both go through the engine's C interface only.
#pragma once

#include <cstdint>
#include <string>

namespace vantle::tools {

struct RenderRequest {
  std::string image;
  std::string scene;
  std::string out;
  uint8_t arrow_style = 1;
  uint8_t outline_mode = 0;
  uint8_t shadow_mode = 0;
};

// Writes the export; false with a one-line reason in error.
bool run_render(const RenderRequest& request, std::string& error);

// The scene JSON of the scene file; false with the reason in error.
bool run_scene(const std::string& scene_path, std::string& json, std::string& error);

}  // namespace vantle::tools
