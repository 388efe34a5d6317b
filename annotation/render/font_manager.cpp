// Font lookups through fontconfig. Family names enter patterns only as plain strings
// (FcPatternAddString), never through fontconfig's name syntax, so a stored family name can
// never pick a file or any other property. Lookups are remembered per family: fontconfig's sort
// is far too slow to repeat for every caret move, and the fonts do not change while we run.
#include "annotation/render/font_manager.h"

#include "annotation/render/emoji_presentation.h"
#include "annotation/render/resource_folder.h"

#include <algorithm>
#include <atomic>

namespace vantle::annotation {
namespace {

std::atomic<int32_t> g_text_font_weight{400};

constexpr uint32_t kNormalWidth = 5;
const char* const kDefaultFamily = "sans-serif";

const FcChar8* fc_text(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

bool has_name(const char* family) { return family != nullptr && family[0] != '\0'; }

// Family names compare as fontconfig compares them: spaces skipped, ASCII letters without case.
bool same_family_name(const FcChar8* a, const FcChar8* b) {
  const auto fold = [](FcChar8 c) { return c >= 'A' && c <= 'Z' ? FcChar8(c - 'A' + 'a') : c; };
  for (;;) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (fold(*a) != fold(*b)) return false;
    if (*a == '\0') return true;
    ++a;
    ++b;
  }
}

// A match counts as the family asked for when one of its names equals a family the request holds
// with a strong binding: the name itself, or one the alias table (or the system's metric-alias rules) bound to it.
// Generic fallbacks are added weakly and never count.
bool matches_requested_family(const FcPattern* request, const FcPattern* font) {
  FcValue requested;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(request, FC_FAMILY, i, &requested, &binding) ==
                  FcResultMatch;
       ++i) {
    if (binding != FcValueBindingStrong || requested.type != FcTypeString) continue;
    FcChar8* name = nullptr;
    for (int j = 0; FcPatternGetString(font, FC_FAMILY, j, &name) == FcResultMatch; ++j) {
      if (same_family_name(requested.u.s, name)) return true;
    }
  }
  return false;
}

bool is_color_font(const FcPattern* font) {
  FcBool color = FcFalse;
  FcPatternGetBool(font, FC_COLOR, 0, &color);
  return color == FcTrue;
}

bool font_has_char(const FcPattern* font, char32_t code_point) {
  FcCharSet* characters = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
         FcCharSetHasChar(characters, code_point);
}

}  // namespace

void set_text_font_weight(int32_t weight) { g_text_font_weight.store(weight); }

uint32_t text_font_style() {
  const int32_t weight = std::clamp<int32_t>(g_text_font_weight.load(), 0, 1000);
  return static_cast<uint32_t>(weight) | kNormalWidth << 16;
}

FontManager::FontManager() {
  // Reads FONTCONFIG_FILE when set, else the system's configuration; fonts come after the
  // alias table so that its rules are in place before anything is matched.
  config_ = FcInitLoadConfig();
  if (config_ == nullptr) return;
  if (const auto aliases = find_resource(kFontAliasTable)) {
    has_alias_table_ = FcConfigParseAndLoad(config_, fc_text(aliases->c_str()), FcTrue) == FcTrue;
  }
  library_ = make_freetype_library();
  if (!library_ || FcConfigBuildFonts(config_) != FcTrue) {
    FcConfigDestroy(config_);
    config_ = nullptr;
  }
}

FontManager::~FontManager() {
  for (auto& entry : families_) {
    if (entry.second.fallback_order != nullptr) FcFontSetDestroy(entry.second.fallback_order);
  }
  families_.clear();
  faces_.clear();
  library_.reset();
  if (config_ != nullptr) FcConfigDestroy(config_);
}

const FontFace* FontManager::primary_face(const char* family) {
  if (!valid()) return nullptr;
  return resolved_family(family).primary;
}

const FontFace* FontManager::find_face(const char* family) {
  if (!valid() || !has_name(family)) return nullptr;
  return match(family, false, true);
}

const FontFace* FontManager::fallback_face(const char* family, char32_t code_point) {
  return fallback_face(family, code_point, is_emoji_presentation(code_point));
}

const FontFace* FontManager::fallback_face(const char* family, char32_t code_point,
                                           bool prefer_color) {
  if (!valid()) return nullptr;
  FamilyFonts& fonts = resolved_family(family);
  const char32_t key = (code_point << 1) | (prefer_color ? 1 : 0);
  if (const auto known = fonts.fallback.find(key); known != fonts.fallback.end()) {
    return known->second;
  }
  if (fonts.fallback_order == nullptr) {
    // A family that is not installed falls back in the default family's order, as its text does.
    if (FcPattern* request = make_request(family, !fonts.found)) {
      FcResult result = FcResultNoMatch;
      fonts.fallback_order = FcFontSort(config_, request, FcFalse, nullptr, &result);
      FcPatternDestroy(request);
    }
  }
  const FontFace* face = nullptr;
  if (fonts.fallback_order != nullptr) {
    face = pick_fallback(fonts.fallback_order, code_point, prefer_color);
    if (face == nullptr) face = pick_fallback(fonts.fallback_order, code_point, !prefer_color);
  }
  fonts.fallback.emplace(key, face);
  return face;
}

FcPattern* FontManager::make_request(const char* family, bool default_family) const {
  FcPattern* request = FcPatternCreate();
  if (request == nullptr) return nullptr;
  if (default_family) {
    FcPatternAddString(request, FC_FAMILY, fc_text(kDefaultFamily));
  } else if (has_name(family)) {
    FcPatternAddString(request, FC_FAMILY, fc_text(family));
  }
  const double weight = static_cast<double>(text_font_style() & 0xFFFF);
  FcPatternAddDouble(request, FC_WEIGHT, FcWeightFromOpenTypeDouble(weight));
  FcPatternAddInteger(request, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddInteger(request, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config_, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  return request;
}

const FontFace* FontManager::match(const char* family, bool default_family, bool require_family) {
  FcPattern* request = make_request(family, default_family);
  if (request == nullptr) return nullptr;
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config_, request, &result);
  const FontFace* face = nullptr;
  if (font != nullptr && (!require_family || matches_requested_family(request, font))) {
    face = face_for(font);
  }
  if (font != nullptr) FcPatternDestroy(font);
  FcPatternDestroy(request);
  return face;
}

FontManager::FamilyFonts& FontManager::resolved_family(const char* family) {
  std::string key = std::to_string(text_font_style());
  key += '/';
  if (has_name(family)) key += family;
  FamilyFonts& fonts = families_[key];
  if (!fonts.primary_resolved) {
    fonts.primary = find_face(family);
    fonts.found = fonts.primary != nullptr;
    if (!fonts.found) fonts.primary = default_face(family);
    fonts.primary_resolved = true;
  }
  return fonts;
}

const FontFace* FontManager::default_face(const char* family) {
  if (const FontFace* face = match(nullptr, true, false)) return face;
  // Only reached when the default family's file cannot be opened: take any font at all.
  if (has_name(family)) {
    if (const FontFace* face = match(family, false, false)) return face;
  }
  return match(nullptr, false, false);
}

const FontFace* FontManager::pick_fallback(FcFontSet* fonts, char32_t code_point, bool color) {
  for (int i = 0; i < fonts->nfont; ++i) {
    const FcPattern* font = fonts->fonts[i];
    if (is_color_font(font) != color || !font_has_char(font, code_point)) continue;
    const FontFace* face = face_for(font);
    if (face != nullptr && face->glyph_for(code_point) != 0) return face;
  }
  return nullptr;
}

const FontFace* FontManager::face_for(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
  auto known = faces_.find(key);
  if (known == faces_.end()) {
    FcChar8* family = nullptr;
    FcPatternGetString(font, FC_FAMILY, 0, &family);
    const std::string family_name = family ? reinterpret_cast<const char*>(family) : "";
    // A file that cannot be opened is remembered as such, so it is not tried again.
    auto face = FontFace::load(library_, key.first, index, family_name, is_color_font(font));
    known = faces_.emplace(std::move(key), std::move(face)).first;
  }
  return known->second.get();
}

FontManager& shared_font_manager() {
  static FontManager manager;
  return manager;
}

}  // namespace vantle::annotation
