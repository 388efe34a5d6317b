// Blur, drop shadow and colour matrix on small rasters: energy kept, symmetric, sigma 0 changes nothing.
#include "annotation/render/image_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace vantle::annotation {
namespace {

// With the defaults this adds up the whole buffer; a stride of 4 with an offset of 3 would add up
// only the alpha bytes of an ARGB32 raster. The stride must be positive, or the loop never ends.
std::uint64_t sum_of(const std::vector<std::uint8_t>& bytes, int stride = 1, int offset = 0) {
  std::uint64_t sum = 0;
  for (std::size_t i = offset; i < bytes.size(); i += stride) sum += bytes[i];
  return sum;
}

// A square A8 raster with one bright spot in the middle, padded wide enough for the whole blur.
std::vector<std::uint8_t> impulse_a8(int size, std::uint8_t value) {
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(size * size), 0);
  // For an odd size this is the exact centre: a size of 31 puts the spot at column 15 of row 15.
  plane[(size / 2) * size + size / 2] = value;
  return plane;
}

TEST(GaussianBlur, KeepsEnergyAndSymmetry) {
  struct Case {
    const char* name;
    float sigma;
  } cases[] = {
      {"small sigma, direct kernel", 1.0f},
      {"just below the box switch", 1.9f},
      {"odd box size", 2.0f},
      {"even box size", 3.0f},
      {"large sigma", 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four bright pixels so rounding to bytes does not wipe out the spread.
    const int size = 2 * blur_extent(c.sigma) + 9;
    // The size is always odd, so mid has as many pixels on each side, which the mirror checks
    // need. At sigma 1 the extent is 3 and the size 15, so the block at 6 to 8 spreads to 3 to 11
    // and never reaches an edge, where energy would be lost.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(size * size), 0);
    const int mid = size / 2;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) plane[(mid + dy) * size + mid + dx] = 255;
    }
    const std::uint64_t before = sum_of(plane);
    ASSERT_TRUE(gaussian_blur_a8(plane.data(), size, size, size, c.sigma, c.sigma));
    const std::uint64_t after = sum_of(plane);
    // The block holds 9 * 255 = 2295, so the sum may drift by about 69 as each blurred value is
    // rounded to a byte.
    EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), 0.03 * before);
    // Without this check a blur that did nothing would pass, since the unblurred block keeps its
    // energy and is symmetric too.
    EXPECT_LT(plane[mid * size + mid], 255);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint8_t v = plane[y * size + x];
        ASSERT_EQ(v, plane[y * size + (size - 1 - x)]) << "mirror in x at " << x << "," << y;
        ASSERT_EQ(v, plane[(size - 1 - y) * size + x]) << "mirror in y at " << x << "," << y;
        // Both directions use the same sigma, so swapping x and y must change nothing; a
        // difference means rows and columns are not blurred alike.
        ASSERT_EQ(v, plane[x * size + y]) << "transpose at " << x << "," << y;
      }
    }
  }
}

TEST(GaussianBlur, ExtentIsThreeSigmaRoundedUp) {
  struct Case {
    const char* name;
    float sigma;
    std::int32_t extent;
  } cases[] = {
      {"no blur", 0.0f, 0},
      {"negative", -2.0f, 0},
      {"not a number", std::nanf(""), 0},
      {"one", 1.0f, 3},
      {"fractional", 2.5f, 8},
      {"beyond any raster", 1.0e9f, 32767},
  };
  // The extent is the ceiling of three sigma, so 2.5 gives 7.5 and then 8. Sigmas that are
  // negative or not a number count as no blur, and huge ones are capped at 32767, the longest side
  // the filters accept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blur_extent(c.sigma), c.extent);
  }
}

TEST(GaussianBlur, SigmaZeroIsTheIdentity) {
  std::vector<std::uint8_t> pixels(5 * 3 * 4);
  // The bytes run from 0 to 59, nearly all different, so a moved or rounded byte would show. Alpha
  // is then set to 255 to keep every colour at or below it.
  std::iota(pixels.begin(), pixels.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = 255;
  const auto original = pixels;
  ASSERT_TRUE(gaussian_blur_argb32(pixels.data(), 5, 3, 20, 0.0f, 0.0f));
  EXPECT_EQ(pixels, original);
  // The same 60 bytes are now read as a 20 by 3 single-channel plane, and the negative vertical
  // sigma must count as no blur.
  ASSERT_TRUE(gaussian_blur_a8(pixels.data(), 20, 3, 20, 0.0f, -1.0f));
  EXPECT_EQ(pixels, original);
}

TEST(GaussianBlur, OneDirectionLeavesTheOtherAlone) {
  const int size = 31;
  auto plane = impulse_a8(size, 255);
  ASSERT_TRUE(gaussian_blur_a8(plane.data(), size, size, size, 3.0f, 0.0f));
  for (int y = 0; y < size; ++y) {
    // The middle row is the one that holds the spot, so it alone may change when only x is
    // blurred.
    if (y == size / 2) continue;
    for (int x = 0; x < size; ++x) ASSERT_EQ(plane[y * size + x], 0) << x << "," << y;
  }
  EXPECT_GT(plane[(size / 2) * size + size / 2 + 3], 0);
}

TEST(GaussianBlur, PremultipliedColourNeverExceedsAlpha) {
  const int size = 21;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4), 0);
  for (int x = 5; x < 15; ++x) {
    std::uint8_t* p = &pixels[(10 * size + x) * 4];
    p[0] = 200, p[1] = 10, p[2] = 90, p[3] = 200;
  }
  ASSERT_TRUE(gaussian_blur_argb32(pixels.data(), size, size, size * 4, 2.5f, 2.5f));
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    // Premultiplied pixels need every colour at or below alpha. Blue starts equal to alpha and has
    // no slack, so channels rounded differently would break the rule there first.
    for (int c = 0; c < 3; ++c) ASSERT_LE(pixels[i + c], pixels[i + 3]);
  }
  // Blue equals alpha throughout the source, so it stays within a rounding step of alpha.
  EXPECT_GE(pixels[(10 * size + 10) * 4 + 0] + 1, pixels[(10 * size + 10) * 4 + 3]);
}

TEST(GaussianBlur, RefusedRastersStayUnchanged) {
  // Sixteen bytes are exactly one 2 by 2 ARGB32 raster with a stride of 8. The 40000-wide case
  // claims far more than that, so the refusal must come before any pixel is touched.
  std::vector<std::uint8_t> pixels(16, 255);
  const auto original = pixels;
  struct Case {
    const char* name;
    std::uint8_t* data;
    int width, height;
    std::int64_t stride;
    float sigma;
  } cases[] = {
      {"null raster", nullptr, 2, 2, 8, 1.0f},
      {"zero width", pixels.data(), 0, 2, 8, 1.0f},
      {"side past 32767", pixels.data(), 40000, 1, 160000, 1.0f},
      {"stride too short", pixels.data(), 2, 2, 7, 1.0f},
      {"sigma not finite", pixels.data(), 2, 2, 8, std::numeric_limits<float>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(gaussian_blur_argb32(c.data, c.width, c.height, c.stride, c.sigma, c.sigma));
    EXPECT_EQ(pixels, original);
  }
}

// A square ARGB32 layer with an opaque white block in the middle.
std::vector<std::uint8_t> block_layer(int size, int from, int to) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * 4), 0);
  // The range is half-open: from 10 to 20 fills columns and rows 10 to 19.
  for (int y = from; y < to; ++y) {
    for (int x = from; x < to; ++x) std::fill_n(&pixels[(y * size + x) * 4], 4, 255);
  }
  return pixels;
}

TEST(DropShadow, ShadowOnlyIsTheOffsetBlurredTintedAlpha) {
  const int size = 40;
  auto pixels = block_layer(size, 10, 20);
  const DropShadow shadow{5.0f, 7.0f, 0.0f, 0x80FF0000u};  // half-transparent red, no blur
  ASSERT_TRUE(apply_drop_shadow(pixels.data(), size, size, size * 4, shadow, DropShadowMode::kShadowOnly));
  // Gives the four bytes of a pixel in the order blue, green, red, alpha, so index 3 is alpha and
  // index 2 is red.
  const auto at = [&](int x, int y) { return &pixels[(y * size + x) * 4]; };
  // Inside the moved block: premultiplied red at alpha 128.
  EXPECT_EQ(at(16, 18)[3], 128);
  EXPECT_EQ(at(16, 18)[2], 128);
  EXPECT_EQ(at(16, 18)[1], 0);
  EXPECT_EQ(at(16, 18)[0], 0);
  // Where the block itself was but the shadow is not, nothing is left.
  EXPECT_EQ(at(11, 11)[3], 0);
  // The block at 10 to 19 moves by 5 and 7 to columns 15 to 24 and rows 17 to 26. This is its last
  // corner pixel, and the next check is one step beyond it.
  EXPECT_EQ(at(24, 26)[3], 128);
  EXPECT_EQ(at(25, 27)[3], 0);
}

TEST(DropShadow, ShadowAndSourceKeepsTheLayerOnTop) {
  const int size = 40;
  auto pixels = block_layer(size, 10, 20);
  const DropShadow shadow{4.0f, 4.0f, 2.0f, 0xFF000000u};
  ASSERT_TRUE(apply_drop_shadow(pixels.data(), size, size, size * 4, shadow, DropShadowMode::kShadowAndSource));
  const auto at = [&](int x, int y) { return &pixels[(y * size + x) * 4]; };
  EXPECT_EQ(at(12, 12)[0], 255);  // the white block is untouched
  EXPECT_EQ(at(12, 12)[3], 255);
  // The shadow block covers 14 to 23 before the blur, so this pixel is inside it but outside the
  // source, which ends at 19.
  EXPECT_GT(at(22, 22)[3], 100);  // black shadow beyond the block's corner
  EXPECT_EQ(at(22, 22)[0], 0);
  // Sigma 2 has an extent of 6, so the shadow starting at 14 reaches no lower than 8.
  EXPECT_EQ(at(5, 5)[3], 0);  // nothing up and to the left
}

TEST(DropShadow, FractionalOffsetSplitsCoverage) {
  const int size = 12;
  auto pixels = block_layer(size, 4, 6);
  ASSERT_TRUE(apply_drop_shadow(pixels.data(), size, size, size * 4, DropShadow{0.5f, 0.0f, 0.0f, 0xFF000000u},
                                DropShadowMode::kShadowOnly));
  // Columns 4 and 5 are opaque. Moved by half a pixel, column 4 gets half of one, column 5 half of
  // both and column 6 half of one; 127.5 rounds up to 128.
  EXPECT_EQ(pixels[(4 * size + 4) * 4 + 3], 128);
  EXPECT_EQ(pixels[(4 * size + 5) * 4 + 3], 255);
  EXPECT_EQ(pixels[(4 * size + 6) * 4 + 3], 128);
}

// The drop shadow worked densely over every pixel, the plain way: the reference the filter must match byte for
// byte, however much of a layer it skips as empty.
namespace reference {

using Plane = std::vector<double>;

// Gaussian kernel for sigma below 2, else three boxes of the classic size (an even one as two leaning passes
// and one of d + 1), as the filter documents.
std::vector<std::vector<float>> passes(float sigma) {
  if (sigma < 2.0f) {
    // A sigma of 1.5 gives 4.5, rounded up to 5, so the kernel has 11 entries.
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) {
      const double weight = std::exp(-(double(i) * i) / (2.0 * sigma * sigma));
      kernel[static_cast<std::size_t>(i + radius)] = static_cast<float>(weight);
      total += weight;
    }
    // Dividing by the total makes the weights add up to 1, so an even area keeps its level.
    for (float& weight : kernel) weight = static_cast<float>(weight / total);
    return {kernel};
  }
  // A sigma of 5 gives 9.9 and a box of 9, run as three centred passes. A sigma of 3 gives a box
  // of 6: the first two passes reach 3 left and 2 right, then 2 left and 3 right, so their
  // leanings cancel, and the third is 7 wide.
  const int box = static_cast<int>(std::floor(sigma * 3.0 * std::sqrt(2.0 * 3.14159265358979323846) / 4.0 + 0.5));
  // Only the length and the first entry matter to pass_line. The left reach must be at least 1 for
  // the sign to mark a box; sigma 2 or more gives a box of at least 4, so it is.
  const auto window = [](int left, int right) {
    return std::vector<float>(static_cast<std::size_t>(left + right + 1), -float(left));
  };
  if (box % 2 == 1) return {window(box / 2, box / 2), window(box / 2, box / 2), window(box / 2, box / 2)};
  return {window(box / 2, box / 2 - 1), window(box / 2 - 1, box / 2), window(box / 2, box / 2)};
}

// One pass along a line: a box (marked by its negative first entry, the left reach) as a running double sum,
// or the kernel as a plain weighted sum.
void pass_line(std::vector<float>& line, const std::vector<float>& pass) {
  const int n = static_cast<int>(line.size());
  std::vector<float> out(line.size());
  if (pass[0] < 0) {
    const int left = static_cast<int>(-pass[0]);
    const int right = static_cast<int>(pass.size()) - left - 1;
    const double scale = 1.0 / double(left + right + 1);
    double sum = 0;
    // The sum starts as the window of pixel 0, which has nothing to its left.
    for (int j = 0; j <= std::min(right, n - 1); ++j) sum += line[static_cast<std::size_t>(j)];
    for (int i = 0; i < n; ++i) {
      out[static_cast<std::size_t>(i)] = static_cast<float>(sum * scale);
      // The window slides after the pixel is written: the value entering on the right is added and
      // the one leaving on the left is dropped. With a left reach of 2 and a right reach of 1,
      // pixel 2 covers 0 to 3, then 4 enters and 0 leaves.
      if (i + right + 1 < n) sum += line[static_cast<std::size_t>(i + right + 1)];
      if (i - left >= 0) sum -= line[static_cast<std::size_t>(i - left)];
    }
  } else {
    const int radius = static_cast<int>(pass.size()) / 2;
    for (int i = 0; i < n; ++i) {
      double sum = 0;
      for (int j = std::max(0, i - radius); j <= std::min(n - 1, i + radius); ++j)
        sum += line[static_cast<std::size_t>(j)] * pass[static_cast<std::size_t>(j - i + radius)];
      out[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
  }
  // Results are gathered apart and stored only now, because later pixels still read the unfiltered
  // values.
  line = out;
}

// Samples the layer's alpha at the shadow's offset into a float plane, blurs its rows and then its
// columns, and lays the tinted result under the source. The layer is not written before the last
// loop, so sampling sees only source alpha. Rows must be packed at width * 4 bytes.
void drop_shadow(std::vector<std::uint8_t>& pixels, int width, int height, const DropShadow& shadow,
                 DropShadowMode mode) {
  const auto alpha = [&](int x, int y) -> float {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : pixels[static_cast<std::size_t>((y * width + x) * 4 + 3)];
  };
  const float fx = shadow.dx - std::floor(shadow.dx), fy = shadow.dy - std::floor(shadow.dy);
  // Rounding down rather than towards zero keeps the fraction from 0 up to 1 for negative offsets
  // too: -1.75 becomes -2 and 0.25.
  const int ix = static_cast<int>(std::floor(shadow.dx)), iy = static_cast<int>(std::floor(shadow.dy));
  std::vector<std::vector<float>> plane(static_cast<std::size_t>(height), std::vector<float>(std::size_t(width)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = x - ix, sy = y - iy;
      // Each shadow pixel mixes the four source pixels its shifted position overlaps, weighted by
      // the fractions; a whole offset takes just one of them.
      const float top = alpha(sx - 1, sy - 1) * fx + alpha(sx, sy - 1) * (1.0f - fx);
      const float bottom = alpha(sx - 1, sy) * fx + alpha(sx, sy) * (1.0f - fx);
      plane[std::size_t(y)][std::size_t(x)] = top * fy + bottom * (1.0f - fy);
    }
  }
  if (shadow.sigma > 0) {
    for (const auto& pass : passes(shadow.sigma)) {
      for (auto& row : plane) pass_line(row, pass);
    }
    for (const auto& pass : passes(shadow.sigma)) {
      for (int x = 0; x < width; ++x) {
        // Each column is copied out so that pass_line can treat it like a row, then copied back.
        std::vector<float> column(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) column[std::size_t(y)] = plane[std::size_t(y)][std::size_t(x)];
        pass_line(column, pass);
        for (int y = 0; y < height; ++y) plane[std::size_t(y)][std::size_t(x)] = column[std::size_t(y)];
      }
    }
  }
  const float a = float(shadow.color >> 24) / 255.0f;
  // The shadow colour is not premultiplied, so its channels are scaled by its alpha here, in the
  // layer's byte order. For 0x80FF0000 red and alpha both come to 128.
  const float tint[4] = {float(shadow.color & 0xFF) * a, float((shadow.color >> 8) & 0xFF) * a,
                         float((shadow.color >> 16) & 0xFF) * a, 255.0f * a};
  const float keep = mode == DropShadowMode::kShadowAndSource ? 1.0f : 0.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
      // The clamp catches small rounding leftovers of the running sums outside 0 to 255.
      const float cover = std::clamp(plane[std::size_t(y)][std::size_t(x)], 0.0f, 255.0f) / 255.0f;
      // This is the share of the shadow that shows past the source: none under an opaque pixel,
      // all of it when the source is dropped. It is taken before the loop below overwrites alpha.
      const float under = 1.0f - keep * p[3] / 255.0f;
      // Half is added after the clamp, so the cast rounds to nearest and 255.5 still becomes 255.
      for (int c = 0; c < 4; ++c)
        p[c] = static_cast<std::uint8_t>(std::clamp(keep * p[c] + tint[c] * cover * under, 0.0f, 255.0f) + 0.5f);
      // Alpha is final by now, so the colours can be held to it.
      for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
    }
  }
}

}  // namespace reference

// Mostly empty layers, as shadows of outlines are: a rectangle's frame, a few dots far apart, a thin line.
std::vector<std::uint8_t> sparse_layer(int width, int height, int kind) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 0);
  const auto put = [&](int x, int y, std::uint8_t alpha) {
    std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
    // The colours are fractions of alpha, so each pixel is validly premultiplied, and they differ
    // so that swapped channels would show.
    p[0] = static_cast<std::uint8_t>(alpha / 3);
    p[1] = static_cast<std::uint8_t>(alpha / 2);
    p[2] = alpha;
    p[3] = alpha;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The frame is 6 pixels thick and 20 in from the border. On a layer only 48 high its top and
      // bottom bands overlap and form a solid block.
      const bool frame = x >= 20 && x < width - 20 && y >= 20 && y < height - 20 &&
                         (x < 26 || x >= width - 26 || y < 26 || y >= height - 26);
      // The extra dot near the top right corner makes the blur run off the layer's edges.
      const bool dots = (x % 97 == 40 && y % 71 == 30) || (x == width - 3 && y == 2);
      const bool line = y == height / 2 && x > width / 3;
      if ((kind == 0 && frame) || (kind == 1 && dots) || (kind == 2 && line))
        put(x, y, static_cast<std::uint8_t>(kind == 0 ? 255 : 90 + (x * 7 + y * 3) % 160));
    }
  }
  return pixels;
}

TEST(DropShadow, SkippingEmptyStretchesMatchesTheDenseFilterExactly) {
  const int width = 300, height = 220;
  const DropShadow shadows[] = {{3.4f, 4.1f, 4.3f, 0x5A000000u},   // odd box
                                {-2.0f, 1.5f, 6.0f, 0xB4102030u},  // even box
                                {1.25f, 0.0f, 1.5f, 0x80FFFFFFu},  // kernel
                                {0.5f, 0.5f, 1.0f, 0x80FFFFFFu},   // the narrowest kernel of a quick shadow's cells
                                {0.0f, 2.0f, 1.99f, 0x5A000000u},  // and the widest
                                {0.0f, -3.0f, 0.0f, 0xFF000000u}};  // no blur
  for (int kind = 0; kind < 3; ++kind) {
    for (const DropShadow& shadow : shadows) {
      for (const DropShadowMode mode : {DropShadowMode::kShadowAndSource, DropShadowMode::kShadowOnly}) {
        SCOPED_TRACE(testing::Message() << "layer " << kind << ", sigma " << shadow.sigma << ", mode "
                                        << static_cast<int>(mode));
        std::vector<std::uint8_t> filtered = sparse_layer(width, height, kind);
        // Both filters work in place, so each needs its own copy of the same layer.
        std::vector<std::uint8_t> expected = filtered;
        ASSERT_TRUE(apply_drop_shadow(filtered.data(), width, height, width * 4, shadow, mode));
        reference::drop_shadow(expected, width, height, shadow, mode);
        EXPECT_EQ(filtered, expected);
      }
    }
  }
}

// Working memory is kept between filters and handed out again, longer than asked and holding the last filter's
// values: layers of changing sizes, one after another, must each come out as on memory of their own.
TEST(DropShadow, LayersOfChangingSizesEachMatchTheReference) {
  // The order matters: sizes shrink, then grow wider and then taller than before, and 300 by 220
  // comes back with different ink, so leftover values or a wrong row length would show.
  const struct {
    int width, height, kind;
  } layers[] = {{300, 220, 1}, {64, 48, 0}, {520, 90, 2}, {90, 410, 0}, {300, 220, 2}, {61, 47, 1}};
  const DropShadow shadow{2.5f, -1.75f, 5.0f, 0x6E203040u};
  for (const auto& layer : layers) {
    SCOPED_TRACE(testing::Message() << layer.width << " x " << layer.height << ", layer " << layer.kind);
    std::vector<std::uint8_t> filtered = sparse_layer(layer.width, layer.height, layer.kind);
    std::vector<std::uint8_t> expected = filtered;
    ASSERT_TRUE(apply_drop_shadow(filtered.data(), layer.width, layer.height, layer.width * 4, shadow,
                                  DropShadowMode::kShadowAndSource));
    reference::drop_shadow(expected, layer.width, layer.height, shadow, DropShadowMode::kShadowAndSource);
    EXPECT_EQ(filtered, expected);
  }
}

TEST(ColorMatrix, AlphaScaleDoublesAlphaAndKeepsTheColour) {
  struct Case {
    const char* name;
    std::uint8_t in[4];   // blue, green, red, alpha (premultiplied)
    std::uint8_t out[4];
  } cases[] = {
      {"half white to opaque white", {128, 128, 128, 128}, {255, 255, 255, 255}},
      {"quarter red to half red", {0, 0, 64, 64}, {0, 0, 128, 128}},
      {"opaque stays opaque", {10, 20, 30, 255}, {10, 20, 30, 255}},
      {"transparent stays transparent", {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t pixel[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    // Doubling 128 passes 255 and is capped, and the colour follows the new alpha. An opaque
    // pixel's alpha cannot grow, so its colour must stay 10, 20, 30 rather than double.
    ASSERT_TRUE(apply_color_matrix(pixel, 1, 1, 4, ColorMatrix::alpha_scale(2.0f)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pixel[i], c.out[i]) << "byte " << i;
  }
}

TEST(ColorMatrix, IdentityChangesNothing) {
  // The pixels are a translucent, a fully transparent and an opaque one. The low alpha of 40 is
  // where rounding in a trip through unpremultiplied colour would show most.
  std::vector<std::uint8_t> pixels = {10, 20, 30, 40, 0, 0, 0, 0, 255, 128, 0, 255};
  const auto original = pixels;
  ASSERT_TRUE(apply_color_matrix(pixels.data(), 3, 1, 12, ColorMatrix::identity()));
  EXPECT_EQ(pixels, original);
}

}  // namespace
}  // namespace vantle::annotation
