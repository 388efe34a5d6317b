// Generated images, scratch folders and comparisons shared by the image tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantle::annotation::testing {

// Premultiplied BGRA pixels with their geometry.
struct TestImage {
  std::vector<uint8_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  const uint8_t* at(int32_t x, int32_t y) const { return pixels.data() + int64_t{y} * stride + 4 * x; }
  uint8_t* at(int32_t x, int32_t y) { return pixels.data() + int64_t{y} * stride + 4 * x; }
};

// Opaque image with a gradient, flat panels and dark text-like strokes; padding bytes after each row.
TestImage screenshot_like_image(int32_t width, int32_t height, int32_t row_padding = 0);

// Image whose alpha and colours cover many premultiplied values (every colour ≤ its alpha).
TestImage translucent_image(int32_t width, int32_t height);

// One colour (0xAARRGGBB, premultiplied on the way) everywhere.
TestImage solid_image(int32_t width, int32_t height, uint32_t argb);

// Peak signal-to-noise ratio in dB over the colour channels of two images of the same size; the
// second is packed.
double psnr(const TestImage& expected, const std::vector<uint8_t>& actual);

// True when two images have the same pixels (padding ignored); the second is packed.
bool same_pixels(const TestImage& expected, const std::vector<uint8_t>& actual);

// A fresh empty folder below the system's temporary folder, removed with its contents on destruction.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Names of the entries of the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string folder_;
};

// Runs work in a forked child whose files may not grow past limit bytes (a full disk, as a write
// sees it) and returns what work returned there; false when the child did not finish normally.
bool run_with_file_size_limit(uint64_t limit, bool (*work)(const void* context), const void* context);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vantle::annotation::testing
