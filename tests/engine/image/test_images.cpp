// Generated images, scratch folders and comparisons shared by the image tests.
#include "test_images.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "annotation/image/pixel_buffer.h"

namespace vantle::annotation::testing {

namespace {

// Builds deterministic premultiplied BGRA images, compares them with decoded pixels, and supplies
// file helpers for the tests. A generator allocates through blank and then writes each pixel
// through put, which takes straight colour in red, green, blue order and stores it premultiplied
// as blue, green, red, alpha. Generated images may have padded rows, while the comparisons expect
// the other side tightly packed.
void put(TestImage& image, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  uint8_t* pixel = image.at(x, y);
  pixel[0] = premultiply_channel(b, a);
  pixel[1] = premultiply_channel(g, a);
  pixel[2] = premultiply_channel(r, a);
  pixel[3] = a;
}

TestImage blank(int32_t width, int32_t height, int32_t row_padding) {
  TestImage image;
  image.width = width;
  image.height = height;
  image.stride = width * 4 + row_padding;
  // Since put writes only pixels, row padding keeps this 0xEE fill.
  image.pixels.assign(static_cast<size_t>(image.stride) * height, 0xEE);
  return image;
}

}  // namespace

TestImage screenshot_like_image(int32_t width, int32_t height, int32_t row_padding) {
  TestImage image = blank(width, height, row_padding);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Integer division drops the title bar below 12 rows and the sidebar below 5 columns. Where
      // the two overlap, the title bar wins.
      const bool sidebar = x < width / 5;
      const bool title_bar = y < height / 12;
      if (title_bar)
        put(image, x, y, 236, 236, 240);
      else if (sidebar)
        put(image, x, y, static_cast<uint8_t>(40 + 60 * y / height), 60, static_cast<uint8_t>(120 + 100 * x / width));
      else
        put(image, x, y, 255, 255, 255);
      // Text-like strokes: short dark runs on regular baselines.
      const int32_t line = (y % 18);
      // Switches cells three pixels wide on or off: in the first text line, x = 0 gives 0 (on), x
      // = 3 gives 7 (off) and x = 6 gives 3 (on).
      const bool glyph_column = ((x / 3) * 7 + (y / 18) * 13) % 11 < 6;
      if (!title_bar && line >= 4 && line < 14 && glyph_column && (x % 97) < 80 && ((x + line) % 5) != 0)
        put(image, x, y, sidebar ? 230 : 20, sidebar ? 230 : 24, sidebar ? 230 : 30);
    }
  }
  return image;
}

// Colours and alpha wrap at 256, giving abrupt changes between neighbours; at x = 40, y = 0 alpha
// is 280 & 0xFF = 24.
TestImage translucent_image(int32_t width, int32_t height) {
  TestImage image = blank(width, height, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      put(image, x, y, static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53), static_cast<uint8_t>(x * y),
          static_cast<uint8_t>((x * 7 + y * 29) & 0xFF));
  return image;
}

// The colour word is straight ARGB: 0x80336699 is stored as bytes 77, 51, 26, 128.
TestImage solid_image(int32_t width, int32_t height, uint32_t argb) {
  TestImage image = blank(width, height, 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      put(image, x, y, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
          static_cast<uint8_t>(argb >> 24));
  return image;
}

// Compares colour only, not alpha; actual must hold width × height × 4 bytes. A mean squared error
// of 1 gives about 48.1 dB.
double psnr(const TestImage& expected, const std::vector<uint8_t>& actual) {
  double squared = 0;
  for (int32_t y = 0; y < expected.height; ++y)
    for (int32_t x = 0; x < expected.width; ++x)
      for (int channel = 0; channel < 3; ++channel) {
        const double difference = double(expected.at(x, y)[channel]) -
                                  double(actual[(size_t(y) * expected.width + x) * 4 + channel]);
        squared += difference * difference;
      }
  const double mean = squared / (double(expected.width) * expected.height * 3);
  // Identical images would divide by zero, so 1000 stands for a perfect match.
  return mean == 0 ? 1000.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

bool same_pixels(const TestImage& expected, const std::vector<uint8_t>& actual) {
  // Checked first so that the row comparisons below cannot read past the end of actual.
  if (actual.size() != size_t(expected.width) * expected.height * 4) return false;
  for (int32_t y = 0; y < expected.height; ++y)
    if (!std::equal(expected.at(0, y), expected.at(0, y) + expected.width * 4,
                    actual.begin() + int64_t{y} * expected.width * 4))
      return false;
  return true;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantle-image-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path. On failure folder_
  // stays empty, and the destructor removes nothing.
  folder_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> ScratchFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
  // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs work in a forked child because a lowered hard limit could not normally be raised again in
// the test process. Only the success flag comes back; memory changed by work stays in the child.
bool run_with_file_size_limit(uint64_t limit, bool (*work)(const void* context), const void* context) {
  const pid_t child = fork();
  if (child == 0) {
    // Exceeding the limit raises SIGXFSZ, which kills the process by default. Ignored, the write
    // fails with EFBIG and work can handle the error.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit file_size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &file_size) != 0) _exit(3);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    _exit(work(context) ? 0 : 1);
  }
  int status = 0;
  // The fork result is tested first, since waitpid with -1 would wait for any child.
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened yields an empty vector, just as an empty file does.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces any earlier contents; the stream closes on return, so the file can be read straight
// afterwards.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vantle::annotation::testing
