// The tool's commands over the engine's C interface: the image decoded, the scene loaded into a document,
// and the export written by vantle_export_to_file, exactly as the application exports a capture.
#include "render_command.h"

#include <cstdlib>
#include <memory>

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleDispatch.h"
#include "Sources/Bridge/VantleImageUtilities.h"
#include "scene_file.h"

namespace vantle::tools {
namespace {

struct PixelsDeleter {
  void operator()(uint8_t* pixels) const { vantle_free(pixels); }
};

void note_result(bool ok, void* context) { *static_cast<int*>(context) = ok ? 1 : 0; }

}  // namespace

bool run_render(const RenderRequest& request, std::string& error) {
  int32_t width = 0, height = 0, stride = 0;
  const std::unique_ptr<uint8_t, PixelsDeleter> pixels(
      vantle_image_decode_file(request.image.c_str(), &width, &height, &stride));
  if (!pixels) {
    error = "cannot read image " + request.image;
    return false;
  }
  const Document doc = load_scene_document(request.scene, float(width), float(height), error);
  if (!doc) return false;
  vantle_doc_set_arrow_head_style(doc.get(), request.arrow_style);
  vantle_doc_set_text_outline_mode(doc.get(), request.outline_mode);
  vantle_doc_set_shape_shadow_mode(doc.get(), request.shadow_mode);
  // A transparent margin shows where the canvas grew past the image.
  vantle_doc_set_margin_fill(doc.get(), 0);

  // Without dispatch hooks the encoding and the completion run before the export call returns.
  vantle_set_dispatch_hooks(nullptr, nullptr);
  int result = -1;
  vantle_export_to_file(doc.get(), pixels.get(), width, height, stride, request.out.c_str(), 1.0f, 90, false,
                        note_result, &result);
  if (result != 1) {
    error = "cannot render the scene or write " + request.out;
    return false;
  }
  return true;
}

bool run_scene(const std::string& scene_path, std::string& json, std::string& error) {
  const Document doc = load_scene_document(scene_path, 0, 0, error);
  if (!doc) return false;
  const std::unique_ptr<char, decltype(&vantle_free)> text(vantle_doc_get_scene_json(doc.get()), vantle_free);
  if (!text) {
    error = "cannot write the scene";
    return false;
  }
  json = text.get();
  return true;
}

}  // namespace vantle::tools
