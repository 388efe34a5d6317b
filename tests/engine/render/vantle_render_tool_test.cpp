// The vantle-render tool as reviewers run it: a scene exported over an image through the engine interface,
// the review view with decorations, the scene printed back, and one-line failures with exit status 1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;

// Runs the command-line tool as a child process and judges it by its exit status, its two output
// streams and the files it writes. The fixture gives each test a folder of its own, makes input
// images and scenes there, and passes their paths to the tool through a shell command. Written
// pictures are read back with the engine's own decoder, as bytes in blue, green, red, alpha order.
// Tests check the exit status before they look at an output file, because a missing file would
// otherwise read as empty data. A status of -1 stands for a run that did not exit normally, so it
// matches neither success (0) nor a reported failure (1).
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads in binary mode so that image bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class VantleRenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep apart tests that run at the same time in
    // separate processes, since each test deletes its whole folder at the end.
    dir_ = fs::temp_directory_path() / ("vantle-render-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The arguments go into the shell command as they are, without quoting. That lets one string
  // carry several options, but a path in it must hold no spaces or characters special to the
  // shell. Each run overwrites the two capture files, so their text is read into the result before
  // returning.
  ToolRun run(const std::string& arguments) const {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = std::string(VANTLE_RENDER_TOOL) + " " + arguments + " >" + out.string() + " 2>" +
                                err.string();
    const int raw = std::system(command.c_str());
    ToolRun result;
    // std::system returns a wait status, not the exit code; on Linux an exit code of 1 arrives as
    // 256. WEXITSTATUS has a meaning only when WIFEXITED holds.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
  }

  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the tool is started.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A grey opaque PNG of the given size.
  fs::path grey_png(const std::string& name, int width, int height) const {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      // Equal colour bytes make the grey independent of channel order; the fourth byte is alpha.
      // Rows follow each other without padding, hence the stride of width * 4 below.
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 128;
      pixels[i + 3] = 255;
    }
    const auto bytes = encode_png(pixels.data(), width, height, width * 4);
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return path;
  }

  // The render command over the image and scene with further options, writing out.
  ToolRun render(const fs::path& image, const fs::path& scene, const fs::path& out,
                 const std::string& options) const {
    // The options come last and may be empty or hold several, separated by spaces.
    return run("render --image " + image.string() + " --scene " + scene.string() + " --out " + out.string() + " " +
               options);
  }

  fs::path dir_;
};

// A decoded picture with four bytes per pixel and no padding between rows. In a picture 60 wide,
// pixel (30, 30) starts at byte (30 * 60 + 30) * 4 = 7320. There is no bounds check, so callers
// make sure first that the picture decoded and is large enough.
struct Decoded {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* pixel(int32_t x, int32_t y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

bool has_bytes_at(const std::string& text, size_t at, std::string_view bytes) {
  // The length is tested first because compare throws when the start lies past the end of the
  // text, as it could for an empty or cut-off file.
  return text.size() >= at + bytes.size() && text.compare(at, bytes.size(), bytes) == 0;
}

// The file through the engine's decoder; an empty picture when it does not decode.
Decoded decode(const fs::path& path) {
  Decoded picture;
  // The decoder fills in the width and height directly. Callers recognise a failure by the empty
  // pixels, not by the size.
  if (auto pixels = decode_image_file(path.c_str(), &picture.width, &picture.height)) picture.pixels = *pixels;
  return picture;
}

// Blue, green, red and alpha of a pixel each within tolerance of the expected bytes.
void expect_pixel_near(const uint8_t* pixel, const uint8_t (&expected)[4], int tolerance) {
  // Taking the expected bytes as a reference to an array of four fixes their number and still lets
  // a caller pass a braced list.
  for (int channel = 0; channel < 4; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_NEAR(pixel[channel], expected[channel], tolerance);
  }
}

// An opaque blue square from 20 to 40 on both axes: the centre (30, 30) of a 60 × 60 image lies
// inside it and (5, 5) outside. The colour is written red first, but decoded pixels are blue
// first, so it reads back as 255, 0, 0, 255. Its id 1 is what --selected 1 and --hovered 1 refer
// to.
constexpr const char* kOneRectangle = R"({"format_version": 1, "shapes": [
  {"kind": "rect", "id": 1, "color": "#0000FFFF", "stroke_width": 2, "x": 20, "y": 20, "w": 20, "h": 20,
   "filled": true}]})";

TEST_F(VantleRenderTool, RendersTheSceneOverTheImageAtFullSize) {
  const fs::path image = grey_png("base.png", 60, 60);
  const fs::path scene = write("scene.json", kOneRectangle);
  const fs::path out = dir_ / "out.png";
  const ToolRun result = run("render --image " + image.string() + " --scene " + scene.string() + " --out " + out.string());
  ASSERT_EQ(result.status, 0) << result.err;
  int32_t width = 0, height = 0;
  const auto pixels = decode_image_file(out.c_str(), &width, &height);
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(width, 60);
  EXPECT_EQ(height, 60);
  auto pixel = [&](int x, int y) { return &(*pixels)[(size_t(y) * width + x) * 4]; };
  // PNG is lossless and the square is opaque, so the bytes must match exactly.
  EXPECT_EQ(pixel(30, 30)[0], 255);  // blue byte of the rectangle
  EXPECT_EQ(pixel(30, 30)[2], 0);
  EXPECT_EQ(pixel(5, 5)[0], 128);  // the image around it
}

TEST_F(VantleRenderTool, RendersTheSampleSceneInEveryHeadStyle) {
  const std::string fixtures = std::string(VANTLE_SOURCE_DIR) + "/tests/fixtures/render/";
  // The export through the interface, and the review view with every decoration.
  for (const char* decorations : {"", " --selected 4 --hovered 5 --zoom 2 --display-scale 2"}) {
    for (const char* style : {"0", "1", "2"}) {
      SCOPED_TRACE(std::string(style) + decorations);
      const fs::path out = dir_ / (std::string("sample-") + style + ".png");
      const ToolRun result = run("render --image " + fixtures + "landscape.png --scene " + fixtures +
                                 "sample_scene.json --out " + out.string() + " --arrow-style " + style +
                                 decorations + " --shadow-mode 1");
      ASSERT_EQ(result.status, 0) << result.err;
      int32_t width = 0, height = 0;
      ASSERT_TRUE(decode_image_file(out.c_str(), &width, &height).has_value());
      // Annotations near the edges grow the canvas beyond the 480 × 320 image.
      EXPECT_GT(width, 480);
      EXPECT_GT(height, 320);
    }
  }
}

// The review view draws the scene as the export does, plus the decorations asked for: with none that
// shows, its pixels are the export's; a selection or hover of the rectangle changes them.
TEST_F(VantleRenderTool, ReviewViewIsTheExportWithDecorations) {
  const fs::path image = grey_png("base.png", 60, 60);
  const fs::path scene = write("scene.json", kOneRectangle);
  const fs::path plain = dir_ / "plain.png";
  ASSERT_EQ(render(image, scene, plain, "").status, 0);
  const Decoded exported = decode(plain);
  ASSERT_FALSE(exported.pixels.empty());
  // Options that ask for the review view without showing a decoration must leave the pixels as
  // exported. An id that no shape has is accepted and draws nothing; it is not an error.
  struct Case {
    const char* name;
    const char* options;
    bool same_as_export;
  } cases[] = {
      {"zoom 1", "--zoom 1", true},
      {"display scale 1 as png", "--display-scale 1 --format png", true},
      {"selection of no shape", "--selected 99", true},
      {"hover of no shape", "--hovered 99", true},
      {"the rectangle selected", "--selected 1", false},
      {"the rectangle selected at zoom 2", "--selected 1 --zoom 2", false},
      {"the rectangle hovered", "--hovered 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / "review.png";
    const ToolRun result = render(image, scene, out, c.options);
    ASSERT_EQ(result.status, 0) << result.err;
    const Decoded review = decode(out);
    ASSERT_FALSE(review.pixels.empty());
    // The size must match even for --zoom 2: zoom changes how decorations are drawn, not how large
    // the picture is.
    EXPECT_EQ(review.width, exported.width);
    EXPECT_EQ(review.height, exported.height);
    // Checked both ways: a case marked false fails if the decoration was not drawn at all.
    EXPECT_EQ(review.pixels == exported.pixels, c.same_as_export);
    // All cases write to the same name, so a file left behind could pass for the output of the
    // next case.
    fs::remove(out);
  }
}

TEST_F(VantleRenderTool, WritesEachFormatAtTheRequestedSize) {
  const fs::path image = grey_png("base.png", 60, 60);
  const fs::path scene = write("scene.json", kOneRectangle);
  constexpr uint8_t kBlue[4] = {255, 0, 0, 255};
  // Saturated blue loses most to the lossy encoders' halved colour resolution.
  constexpr int kLossy = 40;
  struct Case {
    const char* name;
    const char* out;
    const char* options;
    // The view takes its length from the terminating zero of the literal, so a signature must not
    // contain a zero byte.
    std::string_view signature;  // the bytes that name the written format
    // PNG and JPEG are known by their first bytes. A WebP file starts with RIFF, a four-byte size
    // and WEBP, so the chunk name that tells lossless (VP8L) from lossy (VP8 and a space) stands
    // at byte 12.
    size_t signature_at;
    // The image side times the scale: 60 * 0.25 = 15. For 0.001 the product is 0.06, and the side
    // is kept at 1 pixel.
    int32_t width, height;
    int tolerance;  // of the rectangle's blue at the centre; negative: too small to tell
  } cases[] = {
      {"png by its extension", "o.png", "", "\x89PNG", 0, 60, 60, 0},
      {"png", "o.png", "--format png", "\x89PNG", 0, 60, 60, 0},
      {"jpeg", "o.jpg", "--format jpeg --quality 80", "\xFF\xD8\xFF", 0, 60, 60, kLossy},
      {"jpeg by its longer extension", "o.jpeg", "--format jpeg", "\xFF\xD8\xFF", 0, 60, 60, kLossy},
      {"jpeg by its extension", "o.JPG", "", "\xFF\xD8\xFF", 0, 60, 60, kLossy},
      {"webp lossless", "o.webp", "--format webp-lossless", "VP8L", 12, 60, 60, 0},
      {"webp lossy", "o.webp", "--format webp-lossy --quality 75", "VP8 ", 12, 60, 60, kLossy},
      {"webp by its extension is lossy", "o.webp", "", "VP8 ", 12, 60, 60, kLossy},
      {"scale 1 keeps the size", "o.png", "--scale 1", "\x89PNG", 0, 60, 60, 0},
      {"png at half size", "o.png", "--scale 0.5", "\x89PNG", 0, 30, 30, 2},
      {"jpeg at half size", "o.jpg", "--format jpeg --scale 0.5", "\xFF\xD8\xFF", 0, 30, 30, kLossy},
      {"webp lossless at a quarter", "o.webp", "--format webp-lossless --scale 0.25", "VP8L", 12, 15, 15, 2},
      {"a tiny scale keeps a pixel a side", "o.png", "--scale 0.001", "\x89PNG", 0, 1, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / c.out;
    const ToolRun result = render(image, scene, out, c.options);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(has_bytes_at(slurp(out), c.signature_at, c.signature));
    const Decoded picture = decode(out);
    ASSERT_FALSE(picture.pixels.empty());
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    // The centre stays well inside the square at each size tested: at a quarter, pixel 7 covers
    // source pixels 28 to 31 of the square's 20 to 40. At 1 × 1 the single pixel stands for grey
    // and blue together, so its colour is not checked.
    if (c.tolerance >= 0) expect_pixel_near(picture.pixel(c.width / 2, c.height / 2), kBlue, c.tolerance);
    fs::remove(out);
  }
}

// Each pair of options must give the same file, or different ones where the quality counts.
TEST_F(VantleRenderTool, QualityIsLimitedToOneToHundred) {
  const std::string fixtures = std::string(VANTLE_SOURCE_DIR) + "/tests/fixtures/render/";
  const fs::path image = fixtures + "landscape.png", scene = fixtures + "sample_scene.json";
  // Out-of-range numbers are moved to the nearest limit, not refused: 0 and -7 act as 1, and 250
  // acts as 100. The formats without loss accept the option and ignore it.
  struct Case {
    const char* name;
    const char* extension;
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"jpeg quality 0 is 1", ".jpg", "--quality 0", "--quality 1", true},
      {"jpeg quality 250 is 100", ".jpg", "--format jpeg --quality 250", "--format jpeg --quality 100", true},
      {"jpeg quality counts", ".jpg", "--quality 1", "--quality 100", false},
      {"webp lossy quality -7 is 1", ".webp", "--format webp-lossy --quality -7", "--format webp-lossy --quality 1",
       true},
      {"webp lossy quality counts", ".webp", "--format webp-lossy --quality 1", "--format webp-lossy --quality 100",
       false},
      {"webp lossless ignores quality", ".webp", "--format webp-lossless --quality 5",
       "--format webp-lossless --quality 100", true},
      {"png ignores quality", ".png", "--quality 1", "--quality 100", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path first = dir_ / (std::string("first") + c.extension);
    const fs::path second = dir_ / (std::string("second") + c.extension);
    // Both runs must succeed before the files are compared, since two missing files would read as
    // two empty strings and count as the same.
    ASSERT_EQ(render(image, scene, first, c.first).status, 0);
    ASSERT_EQ(render(image, scene, second, c.second).status, 0);
    // Compares whole files, so this relies on the encoders giving the same bytes for the same
    // input each time.
    EXPECT_EQ(slurp(first) == slurp(second), c.same);
  }
}

// A rectangle past the right edge of the image grows the canvas by a margin the image does not cover.
TEST_F(VantleRenderTool, JpegMarginIsOpaqueWhite) {
  const fs::path image = grey_png("base.png", 60, 60);
  // The rectangle spans 50 to 80 across and 10 to 20 down, so it passes the image's right edge at
  // 60 by 20 pixels.
  const fs::path scene = write("scene.json", R"({"format_version": 1, "shapes": [
    {"kind": "rect", "id": 1, "color": "#0000FFFF", "stroke_width": 2, "x": 50, "y": 10, "w": 30, "h": 10,
     "filled": true}]})");
  struct Case {
    const char* name;
    const char* out;
    const char* options;
    // Expected bytes of the uncovered area. JPEG has no alpha channel, so transparency there has
    // to become a colour, and the decoder reports it as opaque.
    uint8_t margin[4];
    int tolerance;
  } cases[] = {
      {"png keeps it transparent", "o.png", "", {0, 0, 0, 0}, 0},
      {"webp lossless keeps it transparent", "o.webp", "--format webp-lossless", {0, 0, 0, 0}, 0},
      {"jpeg makes it white", "o.jpg", "--format jpeg --quality 90", {255, 255, 255, 255}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / c.out;
    const ToolRun result = render(image, scene, out, c.options);
    ASSERT_EQ(result.status, 0) << result.err;
    const Decoded picture = decode(out);
    ASSERT_GT(picture.width, 80);
    ASSERT_GE(picture.height, 60);
    // The size checks above make this a margin pixel: with a width over 80 its x is at least 78,
    // beyond the image's 60, and with a height of at least 60 its y is at least 50, below the
    // rectangle. They also keep both reads within the picture.
    expect_pixel_near(picture.pixel(picture.width - 3, picture.height - 10), c.margin, c.tolerance);
    // A point inside the image and clear of the rectangle: filling the margin must not change the
    // picture itself.
    expect_pixel_near(picture.pixel(10, 40), {128, 128, 128, 255}, c.tolerance);
  }
}

TEST_F(VantleRenderTool, FailuresAreOneLineAndExitStatusOne) {
  const fs::path image = grey_png("base.png", 10, 10);
  const fs::path scene = write("scene.json", kOneRectangle);
  // A regular file used as a parent folder makes the output path impossible to create, whatever
  // rights the test runs with.
  const fs::path blocker = write("file", "not a folder");
  // Starts with a space and leaves out --out, so that each case can add its own output path or
  // none.
  const std::string good = " --image " + image.string() + " --scene " + scene.string();
  // The brackets are balanced, so the text is well-formed JSON and only its depth of 100000 arrays
  // can be the reason to refuse it. The shape is of an unknown kind, so no rule about known fields
  // gets in the way.
  const fs::path deep = write("deep.json", R"({"format_version": 1, "shapes": [{"kind": "future", "id": 1, "v": )" +
                                              std::string(100000, '[') + std::string(100000, ']') + "}]}");
  // Each case should have one thing wrong. The last ones hold the rule that the review options
  // (selection, hover, zoom, display scale) go only with PNG at full size. Even --scale 1,
  // harmless in an export, is refused beside --display-scale.
  struct Case {
    const char* name;
    std::string arguments;
  } cases[] = {
      {"no command", ""},
      {"unknown command", "paint"},
      {"missing image", "render --image " + (dir_ / "none.png").string() + " --scene " + scene.string() +
                            " --out " + (dir_ / "o.png").string()},
      {"image that is not an image", "render --image " + scene.string() + " --scene " + scene.string() +
                                         " --out " + (dir_ / "o.png").string()},
      {"scene that is not JSON", "render --image " + image.string() + " --scene " + image.string() + " --out " +
                                     (dir_ / "o.png").string()},
      {"scene of a later format", "render --image " + image.string() + " --scene " +
                                      write("v2.json", R"({"format_version": 2, "shapes": []})").string() +
                                      " --out " + (dir_ / "o.png").string()},
      {"output below a regular file", "render" + good + " --out " + (blocker / "o.png").string()},
      {"missing --out", "render" + good},
      {"bad zoom", "render" + good + " --out " + (dir_ / "o.png").string() + " --zoom two"},
      {"bad display scale", "render" + good + " --out " + (dir_ / "o.png").string() + " --display-scale x"},
      {"bad selected id", "render" + good + " --out " + (dir_ / "o.png").string() + " --selected -1"},
      {"bad hovered id", "render" + good + " --out " + (dir_ / "o.png").string() + " --hovered one"},
      {"bad arrow style", "render" + good + " --out " + (dir_ / "o.png").string() + " --arrow-style two"},
      {"unknown option", "render" + good + " --out " + (dir_ / "o.png").string() + " --colour red"},
      {"option without value", "render" + good + " --out"},
      {"scene of a missing file", "scene --scene " + (dir_ / "none.json").string()},
      {"scene nested too deeply", "scene --scene " + deep.string()},
      {"render of a scene nested too deeply", "render --image " + image.string() + " --scene " + deep.string() +
                                                  " --out " + (dir_ / "o.png").string()},
      {"unknown format", "render" + good + " --out " + (dir_ / "o.png").string() + " --format gif"},
      {"format in capitals", "render" + good + " --out " + (dir_ / "o.png").string() + " --format PNG"},
      {"format against the extension", "render" + good + " --out " + (dir_ / "o.png").string() + " --format jpeg"},
      {"webp format against the extension", "render" + good + " --out " + (dir_ / "o.png").string() +
                                                " --format webp-lossless"},
      {"extension of no format", "render" + good + " --out " + (dir_ / "o.gif").string()},
      {"quality that is not a number", "render" + good + " --out " + (dir_ / "o.png").string() + " --quality high"},
      {"quality with a fraction", "render" + good + " --out " + (dir_ / "o.png").string() + " --quality 80.5"},
      {"quality beyond 32 bits", "render" + good + " --out " + (dir_ / "o.png").string() + " --quality 9999999999"},
      {"scale zero", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale 0"},
      {"negative scale", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale -0.5"},
      {"scale above one", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale 1.5"},
      {"scale not a number", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale nan"},
      {"infinite scale", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale inf"},
      {"scale in words", "render" + good + " --out " + (dir_ / "o.png").string() + " --scale half"},
      {"decorations as jpeg", "render" + good + " --out " + (dir_ / "o.jpg").string() + " --format jpeg --selected 1"},
      {"decorations by a jpeg extension", "render" + good + " --out " + (dir_ / "o.jpg").string() + " --zoom 2"},
      {"decorations as webp", "render" + good + " --out " + (dir_ / "o.webp").string() +
                                  " --format webp-lossless --hovered 1"},
      {"decorations reduced", "render" + good + " --out " + (dir_ / "o.png").string() + " --selected 1 --scale 0.5"},
      {"decorations with scale 1", "render" + good + " --out " + (dir_ / "o.png").string() +
                                       " --scale 1 --display-scale 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun result = run(c.arguments);
    // Exactly 1, not just nonzero: a crash, such as a stack overflow on the deeply nested scene,
    // would give another status and must not pass as a reported failure.
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.empty());
  }
  // Looks once after all cases, at each name they write to inside the folder: a refused command
  // must leave no output behind. A failure here does not tell which case wrote the file.
  EXPECT_FALSE(fs::exists(dir_ / "o.png"));
  EXPECT_FALSE(fs::exists(dir_ / "o.gif"));
  EXPECT_FALSE(fs::exists(dir_ / "o.jpg"));
  EXPECT_FALSE(fs::exists(dir_ / "o.webp"));
}

// A shape of a kind this engine does not know is written back where it stood, as it was.
TEST_F(VantleRenderTool, SceneIsPrintedAsTheEngineWritesIt) {
  // The input leaves things for the writer to settle: a colour without alpha, whole numbers for
  // lengths, a width that a float cannot hold exactly, keys in another order, and a blur without a
  // strength.
  const fs::path scene = write("scene.json", R"({"format_version": 1, "crop": {"x": 1, "y": 2, "w": 30, "h": 40},
    "shapes": [{"kind": "rect", "id": 3, "color": "#00d5be", "stroke_width": 0.1, "x": 1, "y": 2, "w": 3, "h": 4,
                "filled": true, "shadow": false},
               {"kind": "sticker", "id": 9},
               {"kind": "blur", "id": 4, "color": "#000000FF", "stroke_width": 1, "x": 0, "y": 0, "w": 5, "h": 5,
                "style": "pixelate"}]})");
  const ToolRun result = run("scene --scene " + scene.string());
  ASSERT_EQ(result.status, 0) << result.err;
  // Compared character by character, including the absence of a newline at the end. Known shapes
  // come out with sorted keys, #00d5be becomes #00D5BEFF, and 0.1 shows the digits of the nearest
  // float. The blur's style pixelate is written as secure, with a strength of 16. The unknown
  // sticker stays second in the list, on one line, with only its own two fields.
  EXPECT_EQ(result.out, R"({
  "crop": {
    "h": 40.0,
    "w": 30.0,
    "x": 1.0,
    "y": 2.0
  },
  "format_version": 1,
  "shapes": [
    {
      "color": "#00D5BEFF",
      "filled": true,
      "h": 4.0,
      "id": 3,
      "kind": "rect",
      "shadow": false,
      "stroke_width": 0.10000000149011612,
      "w": 3.0,
      "x": 1.0,
      "y": 2.0
    },
    {"id":9,"kind":"sticker"},
    {
      "color": "#000000FF",
      "h": 5.0,
      "id": 4,
      "kind": "blur",
      "strength": 16.0,
      "stroke_width": 1.0,
      "style": "secure",
      "w": 5.0,
      "x": 0.0,
      "y": 0.0
    }
  ]
})");
}

}  // namespace
}  // namespace vantle::annotation
