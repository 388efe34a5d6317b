// Exports of a document: the render on the calling thread, then encoding and writing on the utility hook,
// and the completion exactly once through the main-thread hook, whatever fails on the way. A deferred export
// takes its scene at the call, maps its canvas on the utility hook and renders back through the main-thread hook,
// so the caller's thread never waits for the system to hand over the canvas's memory.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDispatchInternal.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "Sources/Bridge/VantleExportGeometry.h"
#include "Sources/Bridge/VantleExportRender.h"
#include "annotation/image/image_encode.h"
#include "annotation/image/image_export.h"
#include "annotation/image/image_scale.h"
#include "annotation/image/raster_memory.h"

using namespace vantle::annotation;
using vantle::bridge::ExportGeometry;
using vantle::bridge::guarded;

namespace {

// What a deferred export draws, taken from the document at the call.
struct HeldScene {
  Snapshot snapshot;
  RenderOptions options;
  ExportGeometry geometry;
  uint32_t background = 0;
};

// Everything the background half of an export owns: never the document.
struct ExportJob {
  RasterMemory pixels;  // the rendered canvas, packed
  std::unique_ptr<HeldScene> held;  // a deferred export's scene until it is drawn
  int32_t width = 0;
  int32_t height = 0;
  ExportSize target;
  std::string path;
  int32_t quality = 100;
  bool lossless = false;
  VantleExportCallback completion = nullptr;
  void* context = nullptr;
  WriteFailure failure = WriteFailure::other;
};

void deliver(void* context) {
  std::unique_ptr<ExportJob> job(static_cast<ExportJob*>(context));
  if (job->completion) {
    const auto failure = static_cast<VantleWriteFailure>(job->failure);
    job->completion(job->failure == WriteFailure::none, failure, job->context);
  }
}

// The engine's reasons are the interface's, value for value.
static_assert(static_cast<int>(WriteFailure::disk_full) == VantleWriteFailureDiskFull &&
              static_cast<int>(WriteFailure::no_permission) == VantleWriteFailureNoPermission &&
              static_cast<int>(WriteFailure::folder_missing) == VantleWriteFailureFolderMissing &&
              static_cast<int>(WriteFailure::other) == VantleWriteFailureOther &&
              static_cast<int>(WriteFailure::none) == VantleWriteFailureNone);

// A render that failed on the way is `other`.
void finish(ExportJob* job, WriteFailure failure) {
  job->failure = failure;
  job->pixels = RasterMemory();
  job->held.reset();
  vantle::bridge::post_to_main(deliver, job);
}

WriteFailure encode_and_write(ExportJob& job) {
  WriteFailure failure = WriteFailure::other;
  if (!job.target.resample) {
    encode_image_file(job.pixels.data(), job.width, job.height, job.width * 4, job.path.c_str(), job.quality,
                      job.lossless, &failure);
    return failure;
  }
  std::vector<uint8_t> scaled(static_cast<size_t>(int64_t{job.target.width} * job.target.height * 4));
  if (!scale_image(job.pixels.data(), job.width, job.height, job.width * 4, scaled.data(), job.target.width,
                   job.target.height, job.target.width * 4))
    return WriteFailure::other;
  encode_image_file(scaled.data(), job.target.width, job.target.height, job.target.width * 4, job.path.c_str(),
                    job.quality, job.lossless, &failure);
  return failure;
}

void encode_task(void* context) {
  auto* job = static_cast<ExportJob*>(context);
  finish(job, guarded(WriteFailure::other, [&] { return encode_and_write(*job); }));
}

// Main thread: draws the held scene into the canvas mapped for it, then hands the encoding to the utility hook.
void draw_task(void* context) {
  auto* job = static_cast<ExportJob*>(context);
  const bool drawn = guarded(false, [&] {
    const HeldScene& held = *job->held;
    return vantle::bridge::render_snapshot(held.snapshot, held.options, held.geometry, 1.0f, job->width,
                                           job->height, held.background, job->pixels.data());
  });
  job->held.reset();
  if (!drawn) return finish(job, WriteFailure::other);
  vantle::bridge::run_on_utility(encode_task, job);
}

// Utility thread: maps the canvas in whole (a 5K canvas can take the system a hundred milliseconds and more to hand
// over), then has the main thread draw into it.
void map_canvas_task(void* context) {
  auto* job = static_cast<ExportJob*>(context);
  const bool mapped = guarded(false, [&] {
    job->pixels = RasterMemory(static_cast<size_t>(int64_t{job->width} * job->height * 4));
    return !job->pixels.empty();
  });
  if (!mapped) return finish(job, WriteFailure::other);
  vantle::bridge::post_to_main(draw_task, job);
}

// A job for the completion, or null when not even that can be allocated: the caller then reports at once.
ExportJob* new_job(VantleExportCallback completion, void* context) {
  auto* job = new (std::nothrow) ExportJob;
  if (job) {
    job->completion = completion;
    job->context = context;
  } else if (completion) {
    completion(false, VantleWriteFailureOther, context);
  }
  return job;
}

// The geometry of an export of the snapshot over the document's capture, with the id its pixels are known by.
ExportGeometry export_geometry(VantleDocHandle& doc, const Snapshot& snapshot, const uint8_t* base_bgra, int32_t width,
                               int32_t height, int32_t stride) {
  ExportGeometry geometry = vantle::bridge::compute_export_geometry(snapshot, base_bgra, width, height, stride);
  vantle::bridge::identify_export_source(doc, base_bgra, width, height, stride, geometry);
  return geometry;
}

// Renders the document into job->pixels at width × height with the given scale; false on failure.
bool render_into(ExportJob& job, VantleDocHandle& doc, const ExportGeometry& geometry, float scale, int32_t width,
                 int32_t height, uint32_t background) {
  if (!vantle::bridge::export_canvas_size_allowed(width, height)) return false;
  job.pixels = RasterMemory(static_cast<size_t>(int64_t{width} * height * 4));
  if (job.pixels.empty()) return false;
  job.width = width;
  job.height = height;
  return vantle::bridge::render_document(doc, geometry, scale, width, height, background, job.pixels.data());
}

}  // namespace

extern "C" void vantle_doc_get_export_bounds(VantleDoc doc, VantleRect* out) {
  VANTLE_EXPECT(doc);
  if (!out) return;
  guarded([&] {
    const Snapshot& snapshot = doc->history.current();
    const Rect window = vantle::bridge::clamped_crop_window(snapshot, static_cast<int32_t>(std::lround(doc->image_width)),
                                                            static_cast<int32_t>(std::lround(doc->image_height)));
    const Rect bounds = vantle::bridge::export_canvas_bounds(snapshot, window);
    out->x = bounds.x;
    out->y = bounds.y;
    out->w = bounds.w;
    out->h = bounds.h;
  });
}

extern "C" void vantle_export_to_file(VantleDoc doc, const uint8_t* base_bgra, int32_t width_px, int32_t height_px,
                                      int32_t stride, const char* path, float scale, int32_t quality, bool lossless,
                                      VantleExportCallback completion, void* context) {
  VANTLE_EXPECT(doc && base_bgra && path && width_px > 0 && height_px > 0);
  ExportJob* job = new_job(completion, context);
  if (!job) return;
  const bool rendered = guarded(false, [&] {
    const ExportGeometry geometry =
        export_geometry(*doc, doc->history.current(), base_bgra, width_px, height_px, stride);
    if (!render_into(*job, *doc, geometry, 1.0f, geometry.canvas_width, geometry.canvas_height,
                     export_margin_color(doc->margin_fill, path)))
      return false;
    job->target = export_target_size(geometry.canvas_width, geometry.canvas_height, scale);
    job->path = path;
    job->quality = quality;
    job->lossless = lossless;
    return true;
  });
  if (!rendered) return finish(job, WriteFailure::other);
  vantle::bridge::run_on_utility(encode_task, job);
}

extern "C" void vantle_export_to_file_deferred(VantleDoc doc, const uint8_t* base_bgra, int32_t width_px,
                                               int32_t height_px, int32_t stride, const char* path, float scale,
                                               int32_t quality, bool lossless, VantleExportCallback completion,
                                               void* context) {
  VANTLE_EXPECT(doc && base_bgra && path && width_px > 0 && height_px > 0);
  ExportJob* job = new_job(completion, context);
  if (!job) return;
  const bool held = guarded(false, [&] {
    auto scene = std::make_unique<HeldScene>();
    scene->snapshot = doc->history.current();
    scene->options = vantle::bridge::export_render_options(*doc);
    scene->geometry = export_geometry(*doc, scene->snapshot, base_bgra, width_px, height_px, stride);
    scene->background = export_margin_color(doc->margin_fill, path);
    const ExportGeometry& geometry = scene->geometry;
    if (!vantle::bridge::export_canvas_size_allowed(geometry.canvas_width, geometry.canvas_height)) return false;
    job->width = geometry.canvas_width;
    job->height = geometry.canvas_height;
    job->target = export_target_size(geometry.canvas_width, geometry.canvas_height, scale);
    job->path = path;
    job->quality = quality;
    job->lossless = lossless;
    job->held = std::move(scene);
    return true;
  });
  if (!held) return finish(job, WriteFailure::other);
  vantle::bridge::run_on_utility(map_canvas_task, job);
}

extern "C" void vantle_export_thumbnail(VantleDoc doc, const uint8_t* base_bgra, int32_t width_px, int32_t height_px,
                                        int32_t stride, const char* path, float scale, VantleExportCallback completion,
                                        void* context) {
  VANTLE_EXPECT(doc && base_bgra && path && width_px > 0 && height_px > 0);
  ExportJob* job = new_job(completion, context);
  if (!job) return;
  const float s = scale > 0 ? std::min(scale, 1.0f) : 1.0f;
  const bool rendered = guarded(false, [&] {
    const ExportGeometry geometry =
        export_geometry(*doc, doc->history.current(), base_bgra, width_px, height_px, stride);
    const auto reduced = [s](int32_t side) {
      return static_cast<int32_t>(std::max<double>(1.0, std::round(static_cast<double>(side) * s)));
    };
    if (!render_into(*job, *doc, geometry, s, reduced(geometry.canvas_width), reduced(geometry.canvas_height),
                     doc->margin_fill))
      return false;
    job->target = ExportSize{job->width, job->height, false};
    job->path = path;
    job->quality = 90;
    job->lossless = false;
    return true;
  });
  if (!rendered) return finish(job, WriteFailure::other);
  vantle::bridge::run_on_utility(encode_task, job);
}

extern "C" uint8_t* vantle_export_png_data(VantleDoc doc, const uint8_t* base_bgra, int32_t width_px,
                                           int32_t height_px, int32_t stride, size_t* out_len) {
  if (out_len) *out_len = 0;
  VANTLE_EXPECT(doc && base_bgra && out_len && width_px > 0 && height_px > 0);
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    ExportJob job;
    const ExportGeometry geometry =
        export_geometry(*doc, doc->history.current(), base_bgra, width_px, height_px, stride);
    if (!render_into(job, *doc, geometry, 1.0f, geometry.canvas_width, geometry.canvas_height, doc->margin_fill))
      return nullptr;
    return vantle::bridge::png_copy(job.pixels.data(), job.width, job.height, out_len);
  });
}
