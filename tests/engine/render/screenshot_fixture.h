// A small screenshot-like image for the redaction tests: a window with a title, lines of text, a filled
// button with a label and a round avatar, drawn with the engine's own fonts. The words are the secret a
// redaction must hide.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace vantle::annotation::testing {

inline constexpr int kScreenshotWidth = 360;
inline constexpr int kScreenshotHeight = 200;

struct TextArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct Screenshot {
  cairo_surface_t* surface = nullptr;  // owned: ARGB32, opaque
  std::vector<TextArea> text;          // where the words were drawn

  Screenshot() = default;
  ~Screenshot();
  Screenshot(Screenshot&& other) noexcept;
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
};

// The image; `words` replaces the body lines' text (three lines), so tests can hide other words.
Screenshot make_screenshot(const std::vector<std::string>& words = {});

// Draws UTF-8 text in the default family with its baseline at (x, baseline); returns its box.
TextArea draw_test_text(cairo_t* cr, const std::string& text, double x, double baseline, double size,
                        unsigned rgb);

}  // namespace vantle::annotation::testing
