// The one drawing routine of the engine: a document version over its base image, with the
// overlays the caller asks for. The live canvas, exports, thumbnails and previews all draw here.
#pragma once

#include <cairo.h>

#include "annotation/document/snapshot.h"
#include "annotation/render/render_options.h"

namespace vantle::annotation {

class SceneRenderer {
 public:
  // Draws the snapshot in a fixed order: margin, redactions, highlights, shapes with their
  // shadows, guides, hover and selection, the angle label and the crop overlay. The canvas is in
  // document pixels; a snapshot with a crop is drawn with the crop's top-left at the canvas origin,
  // where the base image's top-left pixel lies too. A null canvas or one in an error state draws
  // nothing; the canvas state is as it was afterwards.
  static void draw(const Snapshot& snapshot, const RenderOptions& options, cairo_t* canvas,
                   cairo_surface_t* base_image);

  // The plain form: default options (zoom 1, arrowhead style 1, arrow shadows on, nothing else).
  static void draw(const Snapshot& snapshot, cairo_t* canvas, cairo_surface_t* base_image);
};

}  // namespace vantle::annotation
