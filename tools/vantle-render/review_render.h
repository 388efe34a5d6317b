// The review view of vantle-render: the scene drawn like an export but with the selection, hover, zoom and
// display-scale decorations of the canvas. The interface's export draws no decorations and can select or
// hover only at a pointer position, so this view goes to the engine's scene renderer directly.
#pragma once

#include <cstdint>
#include <string>

#include "render_command.h"

namespace vantle::tools {

// Draws the scene of scene_json over the image (premultiplied BGRA rows of stride bytes) with the
// request's decorations and writes it as PNG at full size to request.out; false with a one-line reason in
// error.
bool write_review_view(const RenderRequest& request, const uint8_t* pixels, int32_t width, int32_t height,
                       int32_t stride, const std::string& scene_json, std::string& error);

}  // namespace vantle::tools
