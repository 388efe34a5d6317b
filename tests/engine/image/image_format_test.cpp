// The extension table and quality limits of the encoders.
#include "annotation/image/image_format.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

TEST(ImageFormat, extensionTable) {
  struct Case {
    const char* path;
    std::optional<ImageFormat> format;
  } cases[] = {
      {"/tmp/shot.png", ImageFormat::png},      // lower case
      {"/tmp/shot.PNG", ImageFormat::png},      // upper case
      {"shot.jpg", ImageFormat::jpeg},          // short JPEG form
      {"shot.Jpeg", ImageFormat::jpeg},         // mixed-case long JPEG form
      {"shot.JPG", ImageFormat::jpeg},          // upper-case short form
      {"shot.WEBP", ImageFormat::webp},         // upper-case WebP
      {"shot.webp", ImageFormat::webp},         // lower-case WebP
      {"shot.gif", std::nullopt},               // decoded but never written
      {"shot.tiff", std::nullopt},              // unknown
      {"shot.png.txt", std::nullopt},           // only the last extension counts
      {"shotpng", std::nullopt},                // no dot
      {"png", std::nullopt},                    // shorter than four characters
      {"", std::nullopt},                       // empty
      {nullptr, std::nullopt},                  // no path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path == nullptr ? "(null)" : c.path);
    EXPECT_EQ(image_format_for_path(c.path), c.format);
  }
}

TEST(ImageFormat, qualityLimits) {
  struct Case {
    int32_t quality;
    int32_t jpeg;
    float webp_lossy;
    const char* why;
  } cases[] = {
      {0, 1, 1.0f, "zero becomes the lowest quality"},
      {-40, 1, 1.0f, "negative becomes the lowest quality"},
      {1, 1, 1.0f, "lowest quality kept"},
      {75, 75, 75.0f, "ordinary quality kept"},
      {100, 100, 100.0f, "highest quality kept"},
      {250, 100, 100.0f, "above 100 becomes 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(jpeg_quality(c.quality), c.jpeg);
    EXPECT_EQ(webp_quality(c.quality, false), c.webp_lossy);
    EXPECT_EQ(webp_quality(c.quality, true), 100.0f);
  }
}

}  // namespace
}  // namespace vantle::annotation
