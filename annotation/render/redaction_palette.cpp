// Palette analysis of a redacted block: histogram points, deterministic k-means++ seeding, twelve rounds of
// weighted k-means, then merging of near-duplicate and negligible colours.
#include "annotation/render/redaction_palette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "annotation/random/splitmix64.h"
#include "annotation/render/buffer_limits.h"
#include "annotation/render/redaction_seed.h"

namespace vantle::annotation {
namespace {

// Sixteen levels for each of red, green and blue, 16 × 16 × 16. The largest index histogram_points
// can form is 15 × 256 + 15 × 16 + 15 = 4095, so the bin count and the shift by 4 have to change
// together.
constexpr int kHistogramBins = 4096;
// palette_of writes this many entries into the palette's four-element arrays by index, so it must
// not exceed their size.
constexpr int kMaxColors = 4;
constexpr int kKMeansRounds = 12;
// An RGB distance on the 0 to 255 scale, squared before use. Centres exactly this far apart stay
// separate.
constexpr double kMergeDistance = 30.0;
constexpr double kMinimumShare = 0.03;

// A colour with its channels on the 0 to 255 scale, no longer premultiplied. The weight is a sum
// of alpha, so a half transparent pixel counts about half as much as an opaque one.
struct ColorPoint {
  double red = 0.0, green = 0.0, blue = 0.0;
  double weight = 0.0;
};

double distance_squared(const ColorPoint& a, const ColorPoint& b) {
  const double dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

double luma(const ColorPoint& c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; }

// The result carries both weights, so merging never changes the total that shares are measured
// against. Red 100 with weight 3 and red 200 with weight 1 give red 125 with weight 4.
ColorPoint weighted_mean(const ColorPoint& a, const ColorPoint& b) {
  const double total = a.weight + b.weight;
  return {(a.red * a.weight + b.red * b.weight) / total, (a.green * a.weight + b.green * b.weight) / total,
          (a.blue * a.weight + b.blue * b.weight) / total, total};
}

// Needs at least one centre. On a tie the lower index wins, which keeps the result repeatable.
std::size_t nearest(const std::vector<ColorPoint>& centres, const ColorPoint& point) {
  std::size_t best = 0;
  double best_distance = distance_squared(centres[0], point);
  for (std::size_t i = 1; i < centres.size(); ++i) {
    const double d = distance_squared(centres[i], point);
    if (d < best_distance) best = i, best_distance = d;
  }
  return best;
}

struct Bin {
  std::uint64_t alpha = 0, blue = 0, green = 0, red = 0;
};

// Alpha must not be 0, since it is the divisor. The cap handles a channel larger than its alpha:
// 200 at alpha 100 would give 510.
std::uint8_t unpremultiply(std::uint8_t value, std::uint8_t alpha) {
  if (alpha == 255) return value;
  return static_cast<std::uint8_t>(std::min(255, value * 255 / alpha));
}

std::vector<ColorPoint> histogram_points(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t left,
                                         std::int32_t top, std::int32_t right, std::int32_t bottom) {
  std::vector<Bin> bins(kHistogramBins);
  for (std::int64_t y = top; y < bottom; ++y) {
    const std::uint8_t* p = pixels + y * row_bytes + std::int64_t{left} * 4;
    for (std::int32_t x = left; x < right; ++x, p += 4) {
      const std::uint8_t alpha = p[3];
      // A fully transparent pixel has no colour to recover and would divide by zero in
      // unpremultiply.
      if (alpha == 0) continue;
      const int index = (unpremultiply(p[2], alpha) >> 4) * 256 + (unpremultiply(p[1], alpha) >> 4) * 16 +
                        (unpremultiply(p[0], alpha) >> 4);
      Bin& bin = bins[index];
      // Only the bin index uses unpremultiplied values. The sums stay premultiplied, so each pixel
      // already counts in proportion to its alpha.
      bin.alpha += alpha;
      bin.blue += p[0];
      bin.green += p[1];
      bin.red += p[2];
    }
  }
  std::vector<ColorPoint> points;
  for (const Bin& bin : bins) {
    if (bin.alpha == 0) continue;
    // Dividing the premultiplied sum by the alpha sum gives the alpha-weighted mean colour. A
    // single pixel with red 64 at alpha 128 becomes red 127.5 with weight 128.
    const double scale = 255.0 / static_cast<double>(bin.alpha);
    points.push_back({static_cast<double>(bin.red) * scale, static_cast<double>(bin.green) * scale,
                      static_cast<double>(bin.blue) * scale, static_cast<double>(bin.alpha)});
  }
  return points;
}

// The heaviest point first, then repeatedly the point worst served by the centres so far.
std::vector<ColorPoint> seed_centres(const std::vector<ColorPoint>& points) {
  std::size_t heaviest = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].weight > points[heaviest].weight) heaviest = i;
  }
  std::vector<ColorPoint> centres{points[heaviest]};
  while (centres.size() < kMaxColors) {
    std::size_t best = 0;
    double best_score = -1.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      // Weight times squared distance lets a small but distant colour beat a large, similar one:
      // weight 10 at distance 100 scores 100000, weight 1000 at distance 5 only 25000.
      const double score = points[i].weight * distance_squared(points[i], centres[nearest(centres, points[i])]);
      if (score > best_score) best = i, best_score = score;
    }
    // A best score of zero means that every point already coincides with a centre. Stopping here
    // avoids duplicates, so a region with one histogram point gets one centre.
    if (best_score <= 0.0) break;
    centres.push_back(points[best]);
  }
  return centres;
}

void run_kmeans(const std::vector<ColorPoint>& points, std::vector<ColorPoint>& centres) {
  for (int round = 0; round < kKMeansRounds; ++round) {
    // Sums start afresh each round, and the centres move only after all points are assigned, so
    // the order of the points does not affect who gets them.
    std::vector<ColorPoint> sums(centres.size());
    for (const ColorPoint& point : points) {
      ColorPoint& sum = sums[nearest(centres, point)];
      sum.red += point.red * point.weight;
      sum.green += point.green * point.weight;
      sum.blue += point.blue * point.weight;
      sum.weight += point.weight;
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
      if (sums[i].weight > 0.0) {
        centres[i] = {sums[i].red / sums[i].weight, sums[i].green / sums[i].weight, sums[i].blue / sums[i].weight,
                      sums[i].weight};
      } else {
        // An empty centre keeps its position and may win points in a later round. Only those still
        // empty after the last round are removed.
        centres[i].weight = 0.0;
      }
    }
  }
  std::erase_if(centres, [](const ColorPoint& c) { return c.weight <= 0.0; });
}

// Merges centre `from` into centre `into`, which keeps its place in the list, and removes `from`.
void merge_centres(std::vector<ColorPoint>& centres, std::size_t into, std::size_t from) {
  // The mean is stored before the erase because removing an earlier entry shifts the later ones,
  // and absorb_lightest can pass a `from` below `into`.
  centres[into] = weighted_mean(centres[into], centres[from]);
  centres.erase(centres.begin() + static_cast<std::ptrdiff_t>(from));
}

// Joins at most one pair per call and returns whether it did. The caller repeats it because the
// new mean may lie close to another centre; each success removes one centre, so the loop ends.
bool merge_closest_pair(std::vector<ColorPoint>& centres) {
  std::size_t best_i = 0, best_j = 0;
  double best = -1.0;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    for (std::size_t j = i + 1; j < centres.size(); ++j) {
      const double d = distance_squared(centres[i], centres[j]);
      if (best < 0.0 || d < best) best = d, best_i = i, best_j = j;
    }
  }
  // Compared as squares, against 900. Greys 15 levels apart give 3 × 225 = 675 and merge; greys 20
  // apart give 1200 and stay.
  if (best < 0.0 || best >= kMergeDistance * kMergeDistance) return false;
  merge_centres(centres, best_i, best_j);
  return true;
}

// Needs at least two centres. With a total weight of 10000, a lightest centre of 200 is folded
// into its nearest neighbour, while one of 400 stays and ends the loop.
bool absorb_lightest(std::vector<ColorPoint>& centres, double total_weight) {
  std::size_t lightest = 0;
  for (std::size_t i = 1; i < centres.size(); ++i) {
    if (centres[i].weight < centres[lightest].weight) lightest = i;
  }
  if (centres[lightest].weight >= kMinimumShare * total_weight) return false;
  // The search must start from a centre other than the lightest, whose distance to itself is 0 and
  // could never be beaten.
  std::size_t target = lightest == 0 ? 1 : 0;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (i != lightest && distance_squared(centres[i], centres[lightest]) <
                             distance_squared(centres[target], centres[lightest])) {
      target = i;
    }
  }
  merge_centres(centres, target, lightest);
  return true;
}

std::uint32_t opaque_word(const ColorPoint& c) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::round(v), 0.0, 255.0)); };
  return 0xFF000000u | (channel(c.red) << 16) | (channel(c.green) << 8) | channel(c.blue);
}

// Expects the centres in their final order, because the jitter depends on the index. The square
// root lifts small shares: 0.81 and 0.09 become 0.9 and 0.3 before jitter, a ratio of 3 instead of
// 9.
RedactionPalette palette_of(const std::vector<ColorPoint>& centres, double total_weight, std::uint64_t seed) {
  RedactionPalette palette;
  palette.color_count = static_cast<std::int32_t>(centres.size());
  double sum = 0.0;
  std::array<double, kMaxColors> weights{};
  for (std::size_t j = 0; j < centres.size(); ++j) {
    palette.colors[j] = opaque_word(centres[j]);
    // Judged by the real weight, not the jittered one, so the seed cannot change it. On a tie the
    // earlier, darker colour wins.
    if (palette.dominant < 0 || centres[j].weight > centres[palette.dominant].weight) {
      palette.dominant = static_cast<std::int32_t>(j);
    }
    const double jitter = 0.6 + 0.8 * unit_from_bits(splitmix64(seed ^ (j + kRedactionPaletteSalt)));
    weights[j] = jitter * std::sqrt(centres[j].weight / total_weight);
    sum += weights[j];
  }
  for (std::size_t j = 0; j < centres.size(); ++j) palette.weights[j] = static_cast<float>(weights[j] / sum);
  return palette;
}

// Rows are checked against `right`, not the block's width, because reading starts `left` pixels
// into each row. Widening before the subtraction keeps extreme coordinates from overflowing.
bool block_ok(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t left, std::int32_t top,
              std::int32_t right, std::int32_t bottom) {
  return pixels != nullptr && left >= 0 && top >= 0 &&
         raster_size_ok(std::int64_t{right} - left, std::int64_t{bottom} - top) && row_bytes_ok(row_bytes, right, 4);
}

}  // namespace

RedactionPalette analyze_palette(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t left,
                                 std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint64_t seed) {
  if (!block_ok(pixels, row_bytes, left, top, right, bottom)) return {};
  const std::vector<ColorPoint> points = histogram_points(pixels, row_bytes, left, top, right, bottom);
  if (points.empty()) return {};
  double total_weight = 0.0;
  for (const ColorPoint& point : points) total_weight += point.weight;

  std::vector<ColorPoint> centres = seed_centres(points);
  run_kmeans(points, centres);
  // Near-duplicates merge before small colours are absorbed, so two similar colours of 2% each can
  // join to 4% and survive the 3% minimum.
  while (centres.size() >= 2 && merge_closest_pair(centres)) {
  }
  while (centres.size() >= 2 && absorb_lightest(centres, total_weight)) {
  }
  std::stable_sort(centres.begin(), centres.end(),
                   [](const ColorPoint& a, const ColorPoint& b) { return luma(a) < luma(b); });
  return palette_of(centres, total_weight, seed);
}

std::int64_t color_distance_squared(std::uint32_t a, std::uint32_t b) {
  const std::int64_t dr = std::int64_t((a >> 16) & 0xFF) - std::int64_t((b >> 16) & 0xFF);
  const std::int64_t dg = std::int64_t((a >> 8) & 0xFF) - std::int64_t((b >> 8) & 0xFF);
  const std::int64_t db = std::int64_t(a & 0xFF) - std::int64_t(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

std::int32_t nearest_palette_color(const RedactionPalette& palette, std::uint32_t color) {
  std::int32_t best = -1;
  for (std::int32_t i = 0; i < palette.color_count; ++i) {
    if (best < 0 || color_distance_squared(palette.colors[i], color) <
                        color_distance_squared(palette.colors[best], color)) {
      best = i;
    }
  }
  return best;
}

// Kept colours move up to close the gaps, in their old order. Dropping the first of weights 0.5,
// 0.3 and 0.2 leaves 0.6 and 0.4; keeping none gives an empty palette.
RedactionPalette palette_subset(const RedactionPalette& palette, const std::array<bool, 4>& keep) {
  RedactionPalette result;
  double sum = 0.0;
  for (std::int32_t i = 0; i < palette.color_count; ++i) {
    if (keep[i]) sum += palette.weights[i];
  }
  for (std::int32_t i = 0; i < palette.color_count; ++i) {
    if (!keep[i]) continue;
    result.colors[result.color_count] = palette.colors[i];
    result.weights[result.color_count] = sum > 0.0 ? static_cast<float>(palette.weights[i] / sum) : 0.0f;
    ++result.color_count;
  }
  return result;
}

// The early return leaves a lone colour to draw with, and also keeps the -1 that an empty palette
// yields from being used as an index.
RedactionPalette element_palette(const RedactionPalette& palette, std::uint32_t background) {
  if (palette.color_count < 2) return palette;
  std::array<bool, 4> keep{true, true, true, true};
  keep[nearest_palette_color(palette, background)] = false;
  return palette_subset(palette, keep);
}

}  // namespace vantle::annotation
