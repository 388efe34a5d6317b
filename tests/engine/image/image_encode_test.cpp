// Encoding to memory and to files: round trips per format, quality limits, size limits and writes
// that fail without harming what was there.
#include "annotation/image/image_encode.h"

#include <gtest/gtest.h>

#include "annotation/image/image_decode.h"
#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::psnr;
using testing::read_file;
using testing::same_pixels;
using testing::ScratchFolder;
using testing::TestImage;

// One row drives both round-trip tests. The in-memory test reads every field, while the file test
// takes the format from the path's extension and leaves format and translucent unread.
struct RoundTrip {
  const char* name;
  ImageFormat format;
  bool lossless;
  bool translucent;
  double min_psnr;  // 0 = pixel-exact
};

// The file test pairs these rows by index with its own extensions array, so a row added, removed
// or moved here needs the same change there.
const RoundTrip kRoundTrips[] = {
    {"png, opaque", ImageFormat::png, true, false, 0},
    {"png, translucent", ImageFormat::png, true, true, 0},
    {"webp lossless, opaque", ImageFormat::webp, true, false, 0},
    {"webp lossless, translucent", ImageFormat::webp, true, true, 0},
    {"jpeg at 90, opaque", ImageFormat::jpeg, false, false, 30},
    {"webp lossy at 90, opaque", ImageFormat::webp, false, false, 30},
};

// The size checks are non-fatal, so a wrong size is reported together with the pixel comparison. A
// min_psnr of 0 selects the exact comparison; the lossy rows need at least 30.
void expect_round_trip(const RoundTrip& row, const TestImage& image, const std::vector<uint8_t>& decoded,
                       int32_t width, int32_t height) {
  EXPECT_EQ(width, image.width);
  EXPECT_EQ(height, image.height);
  if (row.min_psnr == 0)
    EXPECT_TRUE(same_pixels(image, decoded));
  else
    EXPECT_GE(psnr(image, decoded), row.min_psnr);
}

TEST(ImageEncode, roundTripInMemory) {
  for (const RoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(row.name);
    const TestImage image =
        row.translucent ? testing::translucent_image(37, 23) : testing::screenshot_like_image(120, 70, 12);
    // The quality of 90 is passed for the lossless rows too; their exact comparison shows that it
    // costs them no pixel data.
    const auto bytes = encode_image(image.pixels.data(), image.width, image.height, image.stride, row.format, 90,
                                    row.lossless);
    // Must be fatal, because the next call dereferences bytes. It also ends the whole test, so
    // later rows do not run after a failure here.
    ASSERT_TRUE(bytes);
    int32_t width = 0;
    int32_t height = 0;
    const auto decoded = decode_image_data(bytes->data(), bytes->size(), &width, &height);
    ASSERT_TRUE(decoded);
    expect_round_trip(row, image, *decoded, width, height);
  }
}

TEST(ImageEncode, roundTripThroughFiles) {
  // Entry i belongs to kRoundTrips[i] and must name the same format, as the extension is all that
  // tells encode_image_file what to write. The spellings .PNG and .WebP require the match to
  // ignore case.
  const char* const extensions[] = {".png", ".PNG", ".webp", ".webp", ".jpg", ".WebP"};
  ScratchFolder folder;
  for (size_t i = 0; i < std::size(kRoundTrips); ++i) {
    const RoundTrip& row = kRoundTrips[i];
    SCOPED_TRACE(row.name);
    const TestImage image = testing::screenshot_like_image(64, 40, 4);
    // The index keeps the names distinct, for example shot2.webp and shot3.webp. Without it rows
    // could overwrite each other and the entry count at the end would be too low.
    const std::string path = folder.path("shot" + std::to_string(i) + extensions[i]);
    ASSERT_TRUE(
        encode_image_file(image.pixels.data(), image.width, image.height, image.stride, path.c_str(), 90, row.lossless));
    int32_t width = 0;
    int32_t height = 0;
    const auto decoded = decode_image_file(path.c_str(), &width, &height);
    ASSERT_TRUE(decoded);
    expect_round_trip(row, image, *decoded, width, height);
  }
  // One entry per row also means that no temporary file is left beside the finished ones.
  EXPECT_EQ(folder.entries().size(), std::size(kRoundTrips));
}

// The source is straight red at alpha 0x80. Premultiplied, its red would be about 128, so the
// threshold of 240 tells the two apart and still leaves room for JPEG loss.
TEST(ImageEncode, jpegDropsAlphaAndDecodesOpaque) {
  const TestImage image = testing::solid_image(16, 16, 0x80FF0000u);
  const auto bytes = encode_image(image.pixels.data(), 16, 16, image.stride, ImageFormat::jpeg, 95, false);
  ASSERT_TRUE(bytes);
  // Both size outputs are null here, so the decoder has to accept callers that want just the
  // pixels.
  const auto decoded = decode_image_data(bytes->data(), bytes->size(), nullptr, nullptr);
  ASSERT_TRUE(decoded);
  // Pixels are four bytes in the order blue, green, red, alpha, which puts red at i + 2 and alpha
  // at i + 3.
  for (size_t i = 0; i < decoded->size(); i += 4) {
    ASSERT_EQ((*decoded)[i + 3], 255);
    // The straight colour survives (red, not the darker premultiplied value).
    ASSERT_GE((*decoded)[i + 2], 240);
  }
}

// The two images differ in alpha alone, so a difference in colour type can come from nothing else.
TEST(ImageEncode, opaqueImagesAreWrittenWithoutAlphaChannel) {
  const TestImage opaque = testing::solid_image(4, 4, 0xFF102030u);
  const TestImage translucent = testing::solid_image(4, 4, 0x80102030u);
  const auto opaque_png = encode_png(opaque.pixels.data(), 4, 4, opaque.stride);
  const auto translucent_png = encode_png(translucent.pixels.data(), 4, 4, translucent.stride);
  ASSERT_TRUE(opaque_png && translucent_png);
  // The offset is the 8-byte PNG signature, 8 bytes of chunk length and type, 4 of width, 4 of
  // height and 1 of bit depth: 8 + 8 + 4 + 4 + 1 = 25.
  constexpr size_t kColourTypeByte = 25;  // in the IHDR chunk
  EXPECT_EQ((*opaque_png)[kColourTypeByte], 2);       // truecolour
  EXPECT_EQ((*translucent_png)[kColourTypeByte], 6);  // truecolour with alpha
}

// Turns a failed encode into an empty vector so that results compare directly. Two failures would
// then compare equal, so callers must rule out empty output first.
std::vector<uint8_t> encoded(const TestImage& image, ImageFormat format, int32_t quality, bool lossless) {
  auto bytes = encode_image(image.pixels.data(), image.width, image.height, image.stride, format, quality, lossless);
  return bytes ? *bytes : std::vector<uint8_t>();
}

// Each row encodes the same image twice and compares the bytes, which relies on the encoders
// giving identical output for identical input.
TEST(ImageEncode, qualityIsLimitedBeforeEncoding) {
  const TestImage image = testing::screenshot_like_image(48, 32);
  struct Case {
    ImageFormat format;
    bool lossless;
    // same_as is the in-range quality whose output must match, so -20 is compared with 1 and 250
    // with 100.
    int32_t quality, same_as;
    const char* why;
  } cases[] = {
      {ImageFormat::jpeg, false, 0, 1, "jpeg quality 0 encodes at 1"},
      {ImageFormat::jpeg, false, -20, 1, "jpeg negative quality encodes at 1"},
      {ImageFormat::jpeg, false, 250, 100, "jpeg quality 250 encodes at 100"},
      {ImageFormat::webp, false, 0, 1, "lossy webp quality 0 encodes at 1"},
      {ImageFormat::webp, false, 250, 100, "lossy webp quality 250 encodes at 100"},
      {ImageFormat::webp, true, 5, 100, "lossless webp ignores the quality"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<uint8_t> bytes = encoded(image, c.format, c.quality, c.lossless);
    // Without this check, a quality that made both encodes fail would pass as equal.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, encoded(image, c.format, c.same_as, c.lossless));
  }
  // The quality does reach the encoder.
  EXPECT_NE(encoded(image, ImageFormat::jpeg, 10, false), encoded(image, ImageFormat::jpeg, 90, false));
}

// A row of 8 pixels needs 8 × 4 = 32 bytes, so a stride of 31 is one byte short. The other calls
// keep the stride at 32 and break one argument each: null pixels, zero width or null path.
TEST(ImageEncode, invalidGeometryIsRefused) {
  const TestImage image = testing::solid_image(8, 8, 0xFF000000u);
  ScratchFolder folder;
  // The extension is a supported one, so a refusal below must come from the geometry.
  const std::string path = folder.path("never.png");
  EXPECT_FALSE(encode_image(image.pixels.data(), 8, 8, 31, ImageFormat::png, 90, true));
  EXPECT_FALSE(encode_png(image.pixels.data(), 8, 8, 31));
  EXPECT_FALSE(encode_png(nullptr, 8, 8, 32));
  EXPECT_FALSE(encode_png(image.pixels.data(), 0, 8, 32));
  EXPECT_FALSE(encode_image_file(image.pixels.data(), 8, 8, 31, path.c_str(), 90, 1));
  EXPECT_FALSE(encode_image_file(image.pixels.data(), 8, 8, 32, nullptr, 90, 1));
  EXPECT_TRUE(folder.entries().empty());
}

TEST(ImageEncode, unknownExtensionCreatesNoFile) {
  const TestImage image = testing::solid_image(8, 8, 0xFF000000u);
  ScratchFolder folder;
  // The pixels and stride are valid, which leaves the name as the reason to refuse. The entry
  // "png" has no dot and so does not count as an extension.
  for (const char* name : {"shot.gif", "shot.tiff", "png", "shot"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(encode_image_file(image.pixels.data(), 8, 8, 32, folder.path(name).c_str(), 90, 1));
  }
  EXPECT_TRUE(folder.entries().empty());
}

// WebP allows at most 16383 pixels a side, so this image is one pixel too wide. The memory call
// asks for lossless and the file call for lossy, which covers the limit in both modes.
TEST(ImageEncode, webpBeyondItsSideLimitFailsAndKeepsExistingFile) {
  const TestImage wide = testing::solid_image(16384, 1, 0xFF336699u);
  ScratchFolder folder;
  const std::string path = folder.path("wide.webp");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  // The file must exist before the failing encode; its three bytes would reveal a target that was
  // truncated or replaced too early.
  testing::write_file(path, old);
  EXPECT_FALSE(encode_image(wide.pixels.data(), 16384, 1, wide.stride, ImageFormat::webp, 90, true));
  EXPECT_FALSE(encode_image_file(wide.pixels.data(), 16384, 1, wide.stride, path.c_str(), 90, 0));
  EXPECT_EQ(read_file(path), old);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"wide.webp"});
  // The widest WebP allowed still encodes.
  EXPECT_TRUE(encode_image(wide.pixels.data(), 16383, 1, wide.stride, ImageFormat::webp, 90, true));
}

// A regular file stands where the path needs a folder, so the write fails whatever the user's
// permissions are.
TEST(ImageEncode, writeBelowRegularFileFailsAndLeavesNothing) {
  const TestImage image = testing::solid_image(8, 8, 0xFF000000u);
  ScratchFolder folder;
  testing::write_file(folder.path("plain"), {1});
  const std::string path = folder.path("plain/shot.png");
  EXPECT_FALSE(encode_image_file(image.pixels.data(), 8, 8, 32, path.c_str(), 90, 1));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
}

// Carries everything encode_file needs through a single untyped pointer.
struct FileEncode {
  TestImage image;
  std::string path;
};

// Matches the callback shape of run_with_file_size_limit. The context must point to a FileEncode
// that outlives the call, and the result passes failure back to the test.
bool encode_file(const void* context) {
  const auto* job = static_cast<const FileEncode*>(context);
  return encode_image_file(job->image.pixels.data(), job->image.width, job->image.height, job->image.stride,
                           job->path.c_str(), 100, 1);
}

// The size limit stands in for a full disk. The test needs the encoded PNG to exceed 8192 bytes,
// so shrinking the 200 × 200 image or making it easier to compress could let the write succeed.
TEST(ImageEncode, fullDiskKeepsExistingFile) {
  ScratchFolder folder;
  const FileEncode job{testing::translucent_image(200, 200), folder.path("record.png")};
  const std::vector<uint8_t> old = read_file(VANTLE_SOURCE_DIR "/CMakeLists.txt");
  // Written before the limit applies, so the old content is stored in full whatever its length.
  testing::write_file(job.path, old);
  EXPECT_FALSE(testing::run_with_file_size_limit(8192, encode_file, &job));
  EXPECT_EQ(read_file(job.path), old);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"record.png"});
}

}  // namespace
}  // namespace vantle::annotation
