// Sized fonts on cairo scaled fonts; cairo keeps its own cache of them, so making one per glyph
// run is cheap.
#include "annotation/render/font.h"

#include <algorithm>
#include <utility>

namespace vantle::annotation {
namespace {

// Builds a cairo scaled font for a face at a limited size and answers measurements from it. The
// size is limited first, with NaN failing the comparison and becoming 0, and the handle is made
// from the result. Without a handle, measurements return 0 instead of calling cairo. Each Font
// owns its handle and passes it on when moved, but only borrows the face, which must outlive it.
float usable_size(float size) { return size > 0 ? std::min(size, kMaxFontSize) : 0; }

cairo_scaled_font_t* make_scaled_font(const FontFace* face, float size) {
  if (face == nullptr || size == 0) return nullptr;
  cairo_matrix_t font_matrix;
  cairo_matrix_t device;
  cairo_matrix_init_scale(&font_matrix, size, size);
  // An identity device matrix keeps measurements in pixels of the font size, whatever the canvas's
  // zoom.
  cairo_matrix_init_identity(&device);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_scaled_font_t* font =
      cairo_scaled_font_create(face->cairo_face(), &font_matrix, &device, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
    // A failed font is still an object to release; callers see only null.
    cairo_scaled_font_destroy(font);
    return nullptr;
  }
  return font;
}

}  // namespace

// Relies on size_ being declared before scaled_font_, since members initialise in that order and
// the handle is made from the limited size.
Font::Font(const FontFace* face, float size)
    : face_(face), size_(usable_size(size)), scaled_font_(make_scaled_font(face, size_)) {}

Font::~Font() {
  if (scaled_font_ != nullptr) cairo_scaled_font_destroy(scaled_font_);
}

// The source keeps its face and size but loses the handle, so its destructor releases nothing.
Font::Font(Font&& other) noexcept
    : face_(other.face_),
      size_(other.size_),
      scaled_font_(std::exchange(other.scaled_font_, nullptr)) {}

Font& Font::operator=(Font&& other) noexcept {
  // Without this test, a self-move would destroy the handle and then keep it.
  if (this != &other) {
    if (scaled_font_ != nullptr) cairo_scaled_font_destroy(scaled_font_);
    face_ = other.face_;
    size_ = other.size_;
    scaled_font_ = std::exchange(other.scaled_font_, nullptr);
  }
  return *this;
}

float Font::advance(uint16_t glyph) const {
  if (scaled_font_ == nullptr) return 0;
  cairo_glyph_t one{glyph, 0, 0};
  cairo_text_extents_t extents{};
  cairo_scaled_font_glyph_extents(scaled_font_, &one, 1, &extents);
  return static_cast<float>(extents.x_advance);
}

float Font::ascent() const {
  if (scaled_font_ == nullptr) return 0;
  cairo_font_extents_t extents{};
  cairo_scaled_font_extents(scaled_font_, &extents);
  return static_cast<float>(extents.ascent);
}

float Font::descent() const {
  if (scaled_font_ == nullptr) return 0;
  cairo_font_extents_t extents{};
  cairo_scaled_font_extents(scaled_font_, &extents);
  return static_cast<float>(extents.descent);
}

float Font::cap_height() const {
  if (scaled_font_ == nullptr) return 0;
  const uint16_t glyph = face_->glyph_for(U'H');
  // Glyph 0 stands for a missing character, whose placeholder shape must not be measured.
  if (glyph == 0) return 0;
  cairo_glyph_t one{glyph, 0, 0};
  cairo_text_extents_t extents{};
  cairo_scaled_font_glyph_extents(scaled_font_, &one, 1, &extents);
  // Cairo's y grows downwards, so an H rising 7 pixels has a bearing of -7.
  return static_cast<float>(-extents.y_bearing);
}

Font make_font(const FontFace* face, float size) { return Font(face, size); }

}  // namespace vantle::annotation
