// The process's one font manager: a private fontconfig configuration (the system's, or the one
// FONTCONFIG_FILE names, plus the engine's alias table of macOS family names), the faces it has
// opened, and the lookups text shaping needs: the primary face of a family and per-character
// fallback. Used on the thread that draws and edits.
#pragma once

#include "annotation/render/font_face.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace vantle::annotation {

// Where the alias table lives below the resources folder.
inline constexpr const char* kFontAliasTable = "fontconfig/font-aliases.conf";

// Weight used for every face lookup (0 to 1000, OpenType scale); starts at 400.
void set_text_font_weight(int32_t weight);
// The lookup style packed as weight | width << 16, width 5 being normal; upright slant.
uint32_t text_font_style();

class FontManager {
 public:
  FontManager();
  ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // False when fontconfig could not start; every lookup then finds nothing.
  bool valid() const { return config_ != nullptr; }
  // Whether the alias table was found and read.
  bool has_alias_table() const { return has_alias_table_; }

  // The face that draws text of the family, first found of: the family (or a family the alias
  // table binds to it), the default family, whatever fontconfig offers for the family, and
  // whatever it offers at all. Null or empty family means the default family. Null only when no
  // font can be opened.
  const FontFace* primary_face(const char* family);

  // The face of exactly this family or of one the alias table binds to it; null when neither is
  // installed, or for a null or empty name. For callers that try several families in turn.
  const FontFace* find_face(const char* family);

  // A face of the family's fallback order that has a glyph for the code point, preferring a
  // colour face for emoji and an outline face for everything else; null when no face has it.
  const FontFace* fallback_face(const char* family, char32_t code_point);
  // The same with the preference given: a colour face first when prefer_color (a character the
  // text asks to show as emoji with U+FE0F), else an outline face first.
  const FontFace* fallback_face(const char* family, char32_t code_point, bool prefer_color);

 private:
  struct FamilyFonts {
    const FontFace* primary = nullptr;
    bool primary_resolved = false;
    bool found = false;  // the family itself, or one bound to it, is installed
    FcFontSet* fallback_order = nullptr;  // every font, closest to the family first
    // Keyed by the code point shifted left once, its lowest bit the colour preference.
    std::unordered_map<char32_t, const FontFace*> fallback;
  };

  FamilyFonts& resolved_family(const char* family);
  const FontFace* default_face(const char* family);
  FcPattern* make_request(const char* family, bool default_family) const;
  const FontFace* match(const char* family, bool default_family, bool require_family);
  const FontFace* pick_fallback(FcFontSet* fonts, char32_t code_point, bool color);
  const FontFace* face_for(const FcPattern* font);

  FcConfig* config_ = nullptr;
  bool has_alias_table_ = false;
  FreeTypeLibrary library_;
  // Keyed by file and face index: the same face is always the same object.
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
  // Keyed by lookup style and family name.
  std::unordered_map<std::string, FamilyFonts> families_;
};

// The process's font manager, made on first use and released at exit.
FontManager& shared_font_manager();

}  // namespace vantle::annotation
