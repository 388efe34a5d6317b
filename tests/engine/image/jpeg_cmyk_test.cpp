// CMYK and YCCK JPEG files: colour patches written as ink come back as the colours they print, for the inverted
// ink of files with an Adobe marker (TurboJPEG's own YCCK, and CMYK written so) and for plain CMYK without one.
#include "annotation/image/image_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <turbojpeg.h>

namespace vantle::annotation {
namespace {

using CmykBytes = std::vector<uint8_t>;

constexpr int kPatch = 16;

struct InkPatch {
  const char* name;
  uint8_t cyan, magenta, yellow, black;  // ink, 255 full
  uint8_t red, green, blue;              // the colour it prints
};

constexpr InkPatch kInkPatches[] = {
    {"red", 0, 255, 255, 0, 255, 0, 0},
    {"green", 255, 0, 255, 0, 0, 255, 0},
    {"blue", 255, 255, 0, 0, 0, 0, 255},
    {"white", 0, 0, 0, 0, 255, 255, 255},
    {"black", 0, 0, 0, 255, 0, 0, 0},
    {"grey", 0, 0, 0, 128, 127, 127, 127},
};
constexpr int kPatchCount = int(std::size(kInkPatches));

// The patches side by side, as packed CMYK samples; inverted stores 255 - ink, as Adobe files do.
CmykBytes ink_samples(bool inverted) {
  CmykBytes samples;
  for (int y = 0; y < kPatch; ++y) {
    for (const InkPatch& patch : kInkPatches) {
      for (int x = 0; x < kPatch; ++x) {
        for (const uint8_t ink : {patch.cyan, patch.magenta, patch.yellow, patch.black})
          samples.push_back(inverted ? uint8_t(255 - ink) : ink);
      }
    }
  }
  return samples;
}

CmykBytes turbojpeg_ycck() {
  tjhandle handle = tjInitCompress();
  const CmykBytes samples = ink_samples(true);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int width = kPatch * kPatchCount;
  EXPECT_EQ(tjCompress2(handle, samples.data(), width, width * 4, kPatch, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0),
            0);
  CmykBytes out(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

// Written with libjpeg, which can leave out the Adobe marker and store the ink as given.
CmykBytes libjpeg_cmyk(bool adobe_marker) {
  jpeg_compress_struct compress{};
  jpeg_error_mgr errors{};
  compress.err = jpeg_std_error(&errors);
  jpeg_create_compress(&compress);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compress, &buffer, &size);
  compress.image_width = kPatch * kPatchCount;
  compress.image_height = kPatch;
  compress.input_components = 4;
  compress.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&compress);
  jpeg_set_colorspace(&compress, JCS_CMYK);
  jpeg_set_quality(&compress, 95, TRUE);
  compress.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
  jpeg_start_compress(&compress, TRUE);
  const CmykBytes samples = ink_samples(adobe_marker);
  const size_t row_bytes = size_t(compress.image_width) * 4;
  while (compress.next_scanline < compress.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + compress.next_scanline * row_bytes);
    jpeg_write_scanlines(&compress, &row, 1);
  }
  jpeg_finish_compress(&compress);
  jpeg_destroy_compress(&compress);
  CmykBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

bool names_adobe(const CmykBytes& file) {
  const char adobe[] = "Adobe";
  return std::search(file.begin(), file.end(), adobe, adobe + 5) != file.end();
}

TEST(JpegCmyk, inkPatchesComeBackAsTheirColours) {
  const struct {
    const char* name;
    CmykBytes file;
    int colorspace;
    bool adobe;
  } files[] = {
      {"TurboJPEG YCCK", turbojpeg_ycck(), TJCS_YCCK, true},
      {"Adobe CMYK", libjpeg_cmyk(true), TJCS_CMYK, true},
      {"plain CMYK", libjpeg_cmyk(false), TJCS_CMYK, false},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    // The fixture is what it claims to be.
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, file.file.data(), file.file.size(), &width, &height, &subsampling,
                                  &colorspace),
              0);
    tjDestroy(handle);
    ASSERT_EQ(colorspace, file.colorspace);
    ASSERT_EQ(names_adobe(file.file), file.adobe);

    int32_t decoded_width = 0, decoded_height = 0;
    const auto pixels = decode_image_data(file.file.data(), file.file.size(), &decoded_width, &decoded_height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(decoded_width, kPatch * kPatchCount);
    ASSERT_EQ(decoded_height, kPatch);
    for (int index = 0; index < kPatchCount; ++index) {
      const InkPatch& patch = kInkPatches[index];
      SCOPED_TRACE(patch.name);
      const size_t centre = (size_t(kPatch / 2) * size_t(decoded_width) + size_t(index * kPatch + kPatch / 2)) * 4;
      EXPECT_NEAR((*pixels)[centre + 0], patch.blue, 6);
      EXPECT_NEAR((*pixels)[centre + 1], patch.green, 6);
      EXPECT_NEAR((*pixels)[centre + 2], patch.red, 6);
      EXPECT_EQ((*pixels)[centre + 3], 255);
    }
  }
}

}  // namespace
}  // namespace vantle::annotation
