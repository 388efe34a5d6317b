// One face of a font file, loaded once and shared by every glyph run that draws with it. Faces
// live as long as the process's font manager, so a pointer to one identifies it: two runs use the
// same face exactly when their face pointers are equal.
#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>

namespace vantle::annotation {

// The FreeType library the faces of the process are opened with; freed after its last face.
using FreeTypeLibrary = std::shared_ptr<FT_LibraryRec_>;

// Null when FreeType cannot start.
FreeTypeLibrary make_freetype_library();

class FontFace {
 public:
  // Null when the file cannot be opened as a font. family is the name fontconfig matched it by.
  static std::unique_ptr<FontFace> load(const FreeTypeLibrary& library, const std::string& file,
                                        int index, const std::string& family, bool color);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& file() const { return file_; }
  int index() const { return index_; }
  const std::string& family() const { return family_; }
  // A colour font (emoji): drawn with its own colours instead of as an outline.
  bool is_color() const { return color_; }

  // Glyph id of the code point, 0 when the face has none.
  uint16_t glyph_for(char32_t code_point) const;

  // The cairo face that sizes, measures and draws this face; owned by this object.
  cairo_font_face_t* cairo_face() const { return cairo_face_; }

 private:
  FontFace(FT_Face face, cairo_font_face_t* cairo_face, std::string file, int index,
           std::string family, bool color);

  FT_Face face_;
  cairo_font_face_t* cairo_face_;
  std::string file_;
  int index_;
  std::string family_;
  bool color_;
};

}  // namespace vantle::annotation
