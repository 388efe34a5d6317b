// What a secure redaction must never give away: no run of pixels of the covered words reappears in the
// drawn picture, and the picture depends only on the region's palette, layout and seed, so moving the
// letters around under it changes nothing. Also writes the review picture of the screenshot fixture.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "annotation/render/redaction_cache.h"
#include "annotation/render/redaction_drawer.h"
#include "tests/engine/render/redaction_test_support.h"
#include "tests/engine/render/screenshot_fixture.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::canvas_bytes;
using testing::kScreenshotHeight;
using testing::kScreenshotWidth;
using testing::make_screenshot;
using testing::paint_base;
using testing::redaction_shape;
using testing::TestCanvas;

// Compares source and redacted pictures pixel by pixel. One test gathers short horizontal runs of
// kWindow pixels from the words and looks for them anywhere in the redacted canvas; another
// redacts two pages with the same letters in different order and expects identical bytes. The
// others write pictures for a person to look at and hold the stored fixture against the drawing
// code. The helpers read surface memory directly, so cairo's pending drawing has to be flushed
// before they are used.
constexpr int kWindow = 4;

// Returns the four bytes of a pixel as they lie in memory, without splitting them into channels.
// Rows are found by the stride, which may be larger than 4 × width. Nothing is range checked, so
// callers must keep x and y inside the surface.
std::uint32_t pixel_word(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  std::uint32_t word = 0;
  // Copying the bytes avoids the alignment and aliasing rules that a cast to an integer pointer
  // would have to meet.
  std::memcpy(&word, row + 4 * x, 4);
  return word;
}

// Packs kWindow neighbouring pixels into a 16-byte string that can serve as a hash set key. The
// length is set up front, so zero bytes inside are kept. The caller must make sure that x +
// kWindow does not pass the surface's width.
std::string window_at(cairo_surface_t* surface, int x, int y) {
  std::string key(4 * kWindow, '\0');
  for (int i = 0; i < kWindow; ++i) {
    const std::uint32_t word = pixel_word(surface, x + i, y);
    std::memcpy(key.data() + 4 * i, &word, 4);
  }
  return key;
}

// Cuts the key back into its 4-byte pixels and counts the different ones, giving 1 for a flat run
// and at most 4.
int distinct_in(const std::string& window) {
  std::unordered_set<std::string> colours;
  for (int i = 0; i < kWindow; ++i) colours.insert(window.substr(4 * static_cast<std::size_t>(i), 4));
  return static_cast<int>(colours.size());
}

TEST(RedactionSecrecy, NoRunOfTheCoveredWordsSurvives) {
  const auto shot = make_screenshot();
  cairo_surface_flush(shot.surface);
  // Every run of four pixels across the words' glyph edges: antialiased ink in three or more shades.
  std::unordered_set<std::string> word_runs;
  for (const auto& area : shot.text) {
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom) && y < kScreenshotHeight; ++y) {
      // The right edge is truncated to a whole pixel, so the + 1 lets a run include a partly
      // covered last column: with an edge at 50.6, pixel 50 still counts. The second bound keeps
      // the run inside the picture.
      for (int x = static_cast<int>(area.left); x + kWindow <= static_cast<int>(area.right) + 1 &&
                                                x + kWindow <= kScreenshotWidth;
           ++x) {
        const std::string window = window_at(shot.surface, x, y);
        // Runs of one or two shades, such as bare paper or a straight edge, could turn up in an
        // unrelated picture by chance and would make the count below meaningless.
        if (distinct_in(window) >= 3) word_runs.insert(window);
      }
    }
  }
  // With few or no runs collected, the search below would pass without testing anything.
  ASSERT_GT(word_runs.size(), 500u) << "the fixture has too little text to test with";

  for (std::uint64_t seed : {1u, 2u, 99u}) {
    SCOPED_TRACE(seed);
    // The shape is stored under id 1 for each seed, so a new cache makes sure no picture is
    // answered from an earlier seed's entry.
    RedactionCache cache;
    TestCanvas canvas(kScreenshotWidth, kScreenshotHeight, -1);
    paint_base(canvas, shot.surface);
    draw_redaction(canvas.cr(), redaction_shape(0, 0, kScreenshotWidth, kScreenshotHeight, RedactionStyle::kSecure, seed),
                   {}, shot.surface, cache, system_redaction_rasters());
    ASSERT_NE(cache.find(1), nullptr);
    EXPECT_FALSE(cache.find(1)->layout.lines.empty()) << "the text should be seen as lines";
    cairo_surface_flush(canvas.surface());
    int copied = 0;
    for (int y = 0; y < kScreenshotHeight; ++y) {
      // The whole picture is searched, not just the places of the words, so a run that was moved
      // elsewhere is found too. A set's count is 0 or 1, which makes the sum the number of
      // matching positions.
      for (int x = 0; x + kWindow <= kScreenshotWidth; ++x) copied += word_runs.count(window_at(canvas.surface(), x, y));
    }
    EXPECT_EQ(copied, 0);
  }
}

// A page of blocky capitals (5 × 9 cells, each cell 2 × 2 pixels), every letter spanning its whole box.
constexpr std::array<const char*, 9> kLetterH = {"X...X", "X...X", "X...X", "X...X", "XXXXX",
                                                 "X...X", "X...X", "X...X", "X...X"};
constexpr std::array<const char*, 9> kLetterE = {"XXXXX", "X....", "X....", "X....", "XXXX.",
                                                 "X....", "X....", "X....", "XXXXX"};
constexpr std::array<const char*, 9> kLetterL = {"X....", "X....", "X....", "X....", "X....",
                                                 "X....", "X....", "X....", "XXXXX"};
constexpr std::array<const char*, 9> kLetterT = {"XXXXX", "..X..", "..X..", "..X..", "..X..",
                                                 "..X..", "..X..", "..X..", "..X.."};
constexpr std::array<const char*, 9> kLetterI = {"XXXXX", "..X..", "..X..", "..X..", "..X..",
                                                 "..X..", "..X..", "..X..", "XXXXX"};
constexpr std::array<const char*, 9> kLetterF = {"XXXXX", "X....", "X....", "XXXX.", "X....",
                                                 "X....", "X....", "X....", "X...."};

// Returns a reference to one of the constant grids. Any character without its own case gets the F,
// so page texts should use only these six letters and spaces.
const std::array<const char*, 9>& letter(char c) {
  switch (c) {
    case 'H': return kLetterH;
    case 'E': return kLetterE;
    case 'L': return kLetterL;
    case 'T': return kLetterT;
    case 'I': return kLetterI;
    default: return kLetterF;
  }
}

// Draws the lines as blocky text and returns a surface that the caller must destroy. A letter is
// 10 × 18 pixels and the steps are 14 across and 28 down, so two lines fill rows 10 to 27 and 38
// to 55 of the 64.
cairo_surface_t* letter_page(const std::vector<std::string>& lines) {
  cairo_surface_t* page = testing::flat_image(220, 64, 0xFAFAFA);
  cairo_t* cr = cairo_create(page);
  cairo_set_source_rgb(cr, 0x20 / 255.0, 0x24 / 255.0, 0x28 / 255.0);
  double top = 10;
  for (const std::string& line : lines) {
    double left = 12;
    for (const char c : line) {
      if (c != ' ') {
        const auto& rows = letter(c);
        for (int row = 0; row < 9; ++row) {
          for (int col = 0; col < 5; ++col) {
            // Cells sit on whole pixels, so no edge is antialiased and the page holds exactly two
            // colours. The rectangles collect in one path, which is filled once after the loops.
            if (rows[static_cast<std::size_t>(row)][col] == 'X') cairo_rectangle(cr, left + 2 * col, top + 2 * row, 2, 2);
          }
        }
      }
      // Spaces advance as well, which keeps the gaps between words in the layout.
      left += 14;
    }
    top += 28;
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(page);
  return page;
}

TEST(RedactionSecrecy, TheLettersUnderneathDoNotMatter) {
  // The same letters in another order give the same palette and the same lines, hence the same bytes.
  cairo_surface_t* original = letter_page({"HELL TIE FIT", "THE FILE"});
  // Each line keeps its own letters and its word lengths: 4, 3 and 3 in the first, 3 and 4 in the
  // second. The amount of ink, the gaps and the line ends therefore match, and only the shapes
  // inside the words differ.
  cairo_surface_t* shuffled = letter_page({"TIFE LHT ELI", "LEF HETI"});
  // The cache lives inside the lambda because both pages use shape id 1; a shared one could hand
  // the first page's picture to the second.
  auto draw = [](cairo_surface_t* page) {
    RedactionCache cache;
    TestCanvas canvas(220, 64, -1);
    paint_base(canvas, page);
    // The box from (4, 4) to (204, 60) covers both lines completely. A letter left showing outside
    // it would make the two canvases differ for a reason unrelated to the redaction.
    draw_redaction(canvas.cr(), redaction_shape(4, 4, 200, 56, RedactionStyle::kSecure, 11), {}, page, cache,
                   system_redaction_rasters());
    EXPECT_EQ(cache.find(1)->layout.lines.size(), 2u);
    return canvas_bytes(canvas);
  };
  const std::vector<std::uint8_t> from_original = draw(original);
  EXPECT_EQ(from_original, draw(shuffled));

  TestCanvas plain(220, 64, -1);
  paint_base(plain, original);
  EXPECT_NE(from_original, canvas_bytes(plain)) << "the redaction drew nothing";
  cairo_surface_destroy(original);
  cairo_surface_destroy(shuffled);
}

TEST(RedactionSecrecy, ReviewPictureOfTheScreenshot) {
  // Secure over the text lines, a box over the button: written next to the test binary for a look.
  const auto shot = make_screenshot();
  RedactionCache cache;
  TestCanvas canvas(kScreenshotWidth, kScreenshotHeight, -1);
  paint_base(canvas, shot.surface);
  cairo_surface_flush(shot.surface);
  // This redaction ends at row 140 and the box starts at row 144, so the two do not overlap.
  draw_redaction(canvas.cr(), redaction_shape(0, 0, kScreenshotWidth, 140, RedactionStyle::kSecure, 2024), {},
                 shot.surface, cache, system_redaction_rasters());
  draw_redaction(canvas.cr(), redaction_shape(10, 144, 132, 46, RedactionStyle::kBox, 1, 16, 2, {28, 28, 30, 255}),
                 {}, shot.surface, cache, system_redaction_rasters());
  cairo_surface_flush(canvas.surface());
  // The point is the centre of the box: 10 + 132 / 2 = 76 and 144 + 46 / 2 = 167.
  EXPECT_TRUE(testing::near(canvas.at(76, 167), testing::Pixel{28, 28, 30, 255}, 0)) << "the button's label";
  int changed = 0;
  for (const auto& area : shot.text) {
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.bottom); ++y) {
      for (int x = static_cast<int>(area.left); x < static_cast<int>(area.right); ++x) {
        // Each comparison adds 0 or 1. Not every pixel has to change, since paper may be redrawn
        // in its old colour, so only a minimum is asked for.
        changed += pixel_word(canvas.surface(), x, y) != pixel_word(shot.surface, x, y);
      }
    }
  }
  EXPECT_GT(changed, 5000) << "the words' pixels are redrawn";
  // The names are relative, so both pictures land in the working directory of the test run and
  // replace those of an earlier run.
  EXPECT_EQ(cairo_surface_write_to_png(canvas.surface(), "redaction_review.png"), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_surface_write_to_png(shot.surface, "redaction_source.png"), CAIRO_STATUS_SUCCESS);
}

TEST(RedactionSecrecy, FixtureFileIsTheDrawnScreenshot) {
  // tests/fixtures/redaction/screenshot.png is what make_screenshot draws, for vantle-render reviews;
  // this keeps the two from drifting apart.
  const auto shot = make_screenshot();
  // The source directory is a string literal joined to the path at compile time, so the file is
  // found from any working directory.
  cairo_surface_t* file =
      cairo_image_surface_create_from_png(VANTLE_SOURCE_DIR "/tests/fixtures/redaction/screenshot.png");
  // Cairo reports a missing or unreadable file through the status of the returned surface, not by
  // a null pointer, so this must come before the size and pixels are read.
  ASSERT_EQ(cairo_surface_status(file), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(file), kScreenshotWidth);
  ASSERT_EQ(cairo_image_surface_get_height(file), kScreenshotHeight);
  cairo_surface_flush(shot.surface);
  // Differences are counted rather than reported singly, so a drift shows up as one failure with
  // its extent.
  int differing = 0;
  for (int y = 0; y < kScreenshotHeight; ++y) {
    for (int x = 0; x < kScreenshotWidth; ++x) differing += pixel_word(file, x, y) != pixel_word(shot.surface, x, y);
  }
  EXPECT_EQ(differing, 0);
  cairo_surface_destroy(file);
}

}  // namespace
}  // namespace vantle::annotation
