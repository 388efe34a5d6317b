// Opening font files with FreeType and wrapping them as cairo-ft faces. cairo may keep a face in
// its own caches after we let go of it, so the FreeType face is closed only when cairo destroys
// its face, and the library only after its last face.
#include "annotation/render/font_face.h"

#include <cairo-ft.h>

#include <utility>

namespace vantle::annotation {
namespace {

// What cairo's face owns: the FreeType face and a share of the library it came from.
struct FreeTypeFaceOwner {
  FT_Face face;
  FreeTypeLibrary library;
};

const cairo_user_data_key_t kFaceOwnerKey{};

void release_face_owner(void* data) {
  auto* owner = static_cast<FreeTypeFaceOwner*>(data);
  FT_Done_Face(owner->face);
  delete owner;
}

}  // namespace

FreeTypeLibrary make_freetype_library() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  return FreeTypeLibrary(library, [](FT_Library done) { FT_Done_FreeType(done); });
}

std::unique_ptr<FontFace> FontFace::load(const FreeTypeLibrary& library, const std::string& file,
                                         int index, const std::string& family, bool color) {
  if (!library) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library.get(), file.c_str(), index, &face) != 0) return nullptr;
  const bool has_color = color || FT_HAS_COLOR(face);
  cairo_font_face_t* cairo_face =
      cairo_ft_font_face_create_for_ft_face(face, has_color ? FT_LOAD_COLOR : FT_LOAD_DEFAULT);
  if (cairo_font_face_status(cairo_face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairo_face);
    FT_Done_Face(face);
    return nullptr;
  }
  auto* owner = new FreeTypeFaceOwner{face, library};
  if (cairo_font_face_set_user_data(cairo_face, &kFaceOwnerKey, owner, release_face_owner) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairo_face);
    release_face_owner(owner);
    return nullptr;
  }
  return std::unique_ptr<FontFace>(new FontFace(face, cairo_face, file, index, family, has_color));
}

FontFace::FontFace(FT_Face face, cairo_font_face_t* cairo_face, std::string file, int index,
                   std::string family, bool color)
    : face_(face),
      cairo_face_(cairo_face),
      file_(std::move(file)),
      index_(index),
      family_(std::move(family)),
      color_(color) {}

FontFace::~FontFace() { cairo_font_face_destroy(cairo_face_); }

uint16_t FontFace::glyph_for(char32_t code_point) const {
  const FT_UInt glyph = FT_Get_Char_Index(face_, code_point);
  return glyph <= 0xFFFF ? static_cast<uint16_t>(glyph) : 0;
}

}  // namespace vantle::annotation
