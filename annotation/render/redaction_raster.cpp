// Cell sizes follow the text: about 0.294 of a line's height keeps a line readable as a line but never as
// words; the raster is scaled so the finest cell still spans about six pixels, within about 2^21 pixels.
#include "annotation/render/redaction_raster.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/buffer_limits.h"

namespace vantle::annotation {
namespace {

// Works out how coarse a redaction's pixelation must be and applies it. plan_redaction_raster
// turns the layout into cell sizes in document pixels, then a scale and a raster size.
// pixelate_redaction takes that same plan with the drawn pixels and converts the cells to raster
// pixels. A region with nothing laid out goes through render_coarse_redaction instead, which
// averages the rendered texture directly.
constexpr double kCellPerLineHeight = 0.294;
constexpr double kPixelsPerSmallestCell = 6.0;
constexpr double kRasterPixelBudget = 2097152.0;  // 2^21

// Needs at least one value, since an empty vector would dereference its end. An even count gives
// the upper middle: 20 and 40 yield 40.
double median_of(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

double strength_of(float strength) {
  return std::isfinite(strength) ? std::max(2.0, static_cast<double>(strength)) : 2.0;
}

// At strength 10 the floor is 3.5: lines with a median height of 20 give 5.88, elements with a
// median short side of 30 give 5.25, and an empty layout gives 7.
double base_cell_of(const RedactionLayout& layout, double s) {
  const double fine = std::max(0.35 * s, 2.0);
  if (!layout.lines.empty()) {
    std::vector<double> heights;
    for (const RedactionLine& line : layout.lines) heights.push_back(line.bottom - line.top);
    return std::max(fine, kCellPerLineHeight * median_of(std::move(heights)));
  }
  if (!layout.elements.empty()) {
    std::vector<double> sides;
    for (const RedactionBox& e : layout.elements) sides.push_back(std::min(e.right - e.left, e.bottom - e.top));
    const double q = 0.175 * median_of(std::move(sides));
    return q < fine ? fine : std::min(0.7 * s, q);
  }
  return 0.7 * s;
}

double line_cell(const RedactionLine& line, double minimum) {
  return std::max(minimum, kCellPerLineHeight * (line.bottom - line.top));
}

}  // namespace

RedactionRaster plan_redaction_raster(const RedactionLayout& layout, float strength, float width, float height,
                                      bool sharp) {
  RedactionRaster raster;
  const double s = strength_of(strength);
  const double base = base_cell_of(layout, s);
  const double minimum = std::max(0.35 * s, 2.0);
  double smallest = base;
  // Lines shorter than the median have finer cells than the base, so the scale must follow the
  // smallest of them.
  for (const RedactionLine& line : layout.lines) smallest = std::min(smallest, line_cell(line, minimum));
  raster.base_cell = static_cast<float>(base);
  raster.minimum_line_cell = static_cast<float>(minimum);
  raster.smallest_cell = static_cast<float>(smallest);
  // The negated comparisons also reject NaN. The cell sizes are already set here, while width and
  // height stay 0.
  if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) return raster;

  double scale = sharp ? 1.0 : std::min(1.0, kPixelsPerSmallestCell / smallest);
  scale = std::min(scale, std::sqrt(kRasterPixelBudget / std::max(1.0, static_cast<double>(width) * height)));
  raster.scale = static_cast<float>(scale);
  const double raster_width = std::max(1.0, std::ceil(scale * width));
  const double raster_height = std::max(1.0, std::ceil(scale * height));
  // Capped before the cast because converting a double beyond the integer's range is undefined.
  if (raster_size_ok(static_cast<std::int64_t>(std::min(raster_width, 1e15)),
                     static_cast<std::int64_t>(std::min(raster_height, 1e15)))) {
    raster.width = static_cast<std::int32_t>(raster_width);
    raster.height = static_cast<std::int32_t>(raster_height);
  }
  return raster;
}

void pixelate_redaction(const std::uint8_t* drawn, std::uint8_t* target, const RedactionLayout& layout,
                        const RedactionRaster& raster) {
  if (drawn == nullptr || target == nullptr || !raster_size_ok(raster.width, raster.height)) return;
  const std::int64_t row_bytes = std::int64_t{raster.width} * 4;
  const double s = raster.scale;
  const PixelBox whole{0, 0, raster.width, raster.height};
  pixelate_box(drawn, target, row_bytes, raster.width, raster.height, whole,
               static_cast<float>(std::max(1.0, raster.base_cell * s)));
  const auto edge = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1.0, 1.0e9)); };
  // Lines come after the whole picture; in the reverse order the base cell would overwrite them.
  for (const RedactionLine& line : layout.lines) {
    const PixelBox box{edge(std::floor(line.left * s)), edge(std::floor(line.top * s)),
                       edge(std::ceil(line.right * s)), edge(std::ceil(line.bottom * s))};
    const double cell = std::max(1.0, line_cell(line, raster.minimum_line_cell) * s);
    pixelate_box(drawn, target, row_bytes, raster.width, raster.height, box, static_cast<float>(cell));
  }
}

CoarseRedaction render_coarse_redaction(const TexturePlan& plan, const RedactionPalette& palette, float strength) {
  CoarseRedaction result;
  const std::vector<std::uint8_t> texture = render_texture(plan, palette, strength);
  if (texture.empty()) return result;
  // The cell is counted in texels here: strength 10 with a texel of 2.5 gives 2.8, which is 7
  // document pixels per output pixel.
  const double cell = std::max(1.0, 0.7 * strength_of(strength) / plan.texel);
  result.image = pixelate_coarse(texture.data(), plan.cols, plan.rows, static_cast<float>(cell));
  result.document_pixels_per_pixel = static_cast<float>(cell * plan.texel);
  return result;
}

}  // namespace vantle::annotation
