// The tool's commands over the engine's C interface: the image decoded, the scene loaded into a document,
// and the export written by vantle_export_to_file, exactly as the application exports a capture. Only a
// request for decorations leaves the export for the review view.
#include "render_command.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleDispatch.h"
#include "Sources/Bridge/VantleImageUtilities.h"
#include "review_render.h"
#include "scene_file.h"

namespace vantle::tools {
namespace {

struct PixelsDeleter {
  void operator()(uint8_t* pixels) const { vantle_free(pixels); }
};

using Text = std::unique_ptr<char, decltype(&vantle_free)>;

void note_result(bool ok, VantleWriteFailure, void* context) { *static_cast<int*>(context) = ok ? 1 : 0; }

// The format to write: the interface's export picks it from the extension of out, so a requested
// format must agree with it rather than put one format's bytes under another's name.
std::optional<OutputFormat> output_format(const RenderRequest& request, std::string& error) {
  const std::optional<annotation::ImageFormat> named = annotation::image_format_for_path(request.out.c_str());
  if (!named) {
    error = request.out + " does not end in .png, .jpg, .jpeg or .webp";
    return std::nullopt;
  }
  if (!request.format) return OutputFormat{*named, false};
  if (request.format->format != *named) {
    error = "the format asked for does not match the extension of " + request.out;
    return std::nullopt;
  }
  return request.format;
}

// The review view is a full-size PNG: refused before anything is read when the request asks for more.
bool review_writable(const RenderRequest& request, const OutputFormat& format, std::string& error) {
  constexpr const char* kReview = "--zoom, --display-scale, --selected and --hovered draw a review view, ";
  if (format.format != annotation::ImageFormat::png) {
    error = std::string(kReview) + "which is written as PNG only";
    return false;
  }
  if (request.scale) {
    error = std::string(kReview) + "which is drawn at full size only, without --scale";
    return false;
  }
  return true;
}

// The scene as the document holds it, so the review view shows what the interface loaded.
bool write_review(const RenderRequest& request, const Document& doc, const uint8_t* pixels, int32_t width,
                  int32_t height, int32_t stride, std::string& error) {
  const Text json(vantle_doc_get_scene_json(doc.get()), vantle_free);
  if (!json) {
    error = "cannot write the scene";
    return false;
  }
  return write_review_view(request, pixels, width, height, stride, json.get(), error);
}

}  // namespace

bool run_render(const RenderRequest& request, std::string& error) {
  const std::optional<OutputFormat> format = output_format(request, error);
  if (!format) return false;
  if (request.review && !review_writable(request, *format, error)) return false;
  int32_t width = 0, height = 0, stride = 0;
  const std::unique_ptr<uint8_t, PixelsDeleter> pixels(
      vantle_image_decode_file(request.image.c_str(), &width, &height, &stride));
  if (!pixels) {
    error = "cannot read image " + request.image;
    return false;
  }
  const Document doc = load_scene_document(request.scene, float(width), float(height), error);
  if (!doc) return false;
  if (request.review) return write_review(request, doc, pixels.get(), width, height, stride, error);
  vantle_doc_set_arrow_head_style(doc.get(), request.arrow_style);
  vantle_doc_set_text_outline_mode(doc.get(), request.outline_mode);
  vantle_doc_set_shape_shadow_mode(doc.get(), request.shadow_mode);
  // A transparent margin shows where the canvas grew past the image; the export makes it white in a JPEG.
  vantle_doc_set_margin_fill(doc.get(), 0);

  // Without dispatch hooks the encoding and the completion run before the export call returns.
  vantle_set_dispatch_hooks(nullptr, nullptr);
  int result = -1;
  vantle_export_to_file(doc.get(), pixels.get(), width, height, stride, request.out.c_str(),
                        request.scale.value_or(1.0f), request.quality, format->lossless, note_result, &result);
  if (result != 1) {
    error = "cannot render the scene or write " + request.out;
    return false;
  }
  return true;
}

bool run_scene(const std::string& scene_path, std::string& json, std::string& error) {
  const Document doc = load_scene_document(scene_path, 0, 0, error);
  if (!doc) return false;
  const Text text(vantle_doc_get_scene_json(doc.get()), vantle_free);
  if (!text) {
    error = "cannot write the scene";
    return false;
  }
  json = text.get();
  return true;
}

}  // namespace vantle::tools
