// The drawer's access to pixels: reading the covered part of the base image, making the raster the picture
// is drawn on, and telling base images apart. Everything here can fail; the drawer then fills the region
// grey, so tests substitute a source that fails on purpose.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantle::annotation {

struct ImageSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// [left, right) × [top, bottom) in base-image pixels.
struct PixelRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;

  std::int64_t width() const { return std::int64_t{right} - left; }
  std::int64_t height() const { return std::int64_t{bottom} - top; }
};

class RedactionRasters {
 public:
  virtual ~RedactionRasters() = default;

  // The rectangle's pixels as packed premultiplied BGRA (4 × width bytes a row); false when they cannot be
  // read (an empty or oversized rectangle, a surface in an error state, no memory).
  virtual bool read_pixels(cairo_surface_t* image, const PixelRect& rect, std::vector<std::uint8_t>& out) const;

  // A transparent ARGB32 image surface; null when the size is refused or it cannot be made.
  virtual cairo_surface_t* make_surface(std::int32_t width, std::int32_t height) const;
};

// The rasters of the running program.
const RedactionRasters& system_redaction_rasters();

// The size of a base image; none for a surface that is not an image surface or is in an error state.
std::optional<ImageSize> base_image_size(cairo_surface_t* image);

// A number naming this surface for as long as it lives; a surface made later, even at the same address,
// gets a new one. 0 for a null or failed surface.
std::uint64_t base_image_id(cairo_surface_t* image);

}  // namespace vantle::annotation
