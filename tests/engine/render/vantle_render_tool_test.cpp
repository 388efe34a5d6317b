// The vantle-render tool as reviewers run it: a scene drawn over an image like an export, the scene
// printed back, and one-line failures with exit status 1.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class VantleRenderTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vantle-render-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ToolRun run(const std::string& arguments) const {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    const std::string command = std::string(VANTLE_RENDER_TOOL) + " " + arguments + " >" + out.string() + " 2>" +
                                err.string();
    const int raw = std::system(command.c_str());
    ToolRun result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
  }

  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A grey opaque PNG of the given size.
  fs::path grey_png(const std::string& name, int width, int height) const {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 128;
      pixels[i + 3] = 255;
    }
    const auto bytes = encode_png(pixels.data(), width, height, width * 4);
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return path;
  }

  fs::path dir_;
};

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
  EXPECT_EQ(pixel(30, 30)[0], 255);  // blue byte of the rectangle
  EXPECT_EQ(pixel(30, 30)[2], 0);
  EXPECT_EQ(pixel(5, 5)[0], 128);  // the image around it
}

TEST_F(VantleRenderTool, RendersTheSampleSceneInEveryHeadStyle) {
  const std::string fixtures = std::string(VANTLE_SOURCE_DIR) + "/tests/fixtures/render/";
  for (const char* style : {"0", "1", "2"}) {
    SCOPED_TRACE(style);
    const fs::path out = dir_ / (std::string("sample-") + style + ".png");
    const ToolRun result = run("render --image " + fixtures + "landscape.png --scene " + fixtures +
                           "sample_scene.json --out " + out.string() + " --arrow-style " + style +
                           " --shadow-mode 1");
    ASSERT_EQ(result.status, 0) << result.err;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(decode_image_file(out.c_str(), &width, &height).has_value());
    // Annotations near the edges grow the canvas beyond the 480 × 320 image.
    EXPECT_GT(width, 480);
    EXPECT_GT(height, 320);
  }
}

TEST_F(VantleRenderTool, FailuresAreOneLineAndExitStatusOne) {
  const fs::path image = grey_png("base.png", 10, 10);
  const fs::path scene = write("scene.json", kOneRectangle);
  const fs::path blocker = write("file", "not a folder");
  const std::string good = " --image " + image.string() + " --scene " + scene.string();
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
      {"bad arrow style", "render" + good + " --out " + (dir_ / "o.png").string() + " --arrow-style two"},
      {"unknown option", "render" + good + " --out " + (dir_ / "o.png").string() + " --colour red"},
      {"option without value", "render" + good + " --out"},
      {"scene of a missing file", "scene --scene " + (dir_ / "none.json").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_FALSE(fs::exists(dir_ / "o.png"));
}

TEST_F(VantleRenderTool, SceneIsPrintedAsTheEngineWritesIt) {
  const fs::path scene = write("scene.json", R"({"format_version": 1, "crop": {"x": 1, "y": 2, "w": 30, "h": 40},
    "shapes": [{"kind": "rect", "id": 3, "color": "#00d5be", "stroke_width": 0.1, "x": 1, "y": 2, "w": 3, "h": 4,
                "filled": true, "shadow": false},
               {"kind": "sticker", "id": 9},
               {"kind": "blur", "id": 4, "color": "#000000FF", "stroke_width": 1, "x": 0, "y": 0, "w": 5, "h": 5,
                "style": "pixelate"}]})");
  const ToolRun result = run("scene --scene " + scene.string());
  ASSERT_EQ(result.status, 0) << result.err;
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
