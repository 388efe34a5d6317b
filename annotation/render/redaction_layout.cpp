// A classical document-layout pass over a redacted region: background by the fullest colour bin, ink by
// contrast with it, 8-connected components, their classification into blocks, glyphs and icons, glyphs
// grouped into lines, and grid snapping of everything found.
#include "annotation/render/redaction_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <unordered_map>

#include "annotation/render/buffer_limits.h"

namespace vantle::annotation {
namespace {

// Turns a region's pixels into a background colour, text lines, solid blocks and other elements.
// find_layout finds the background, labels ink, splits components into blocks, icons and glyphs,
// groups glyphs into lines, drops nested lines and writes the output. The steps refer to each
// other by number: labels name a pixel's component, the glyph and icon lists hold component
// numbers, and a component's line is an index into the lines. Neither components nor lines may
// therefore be reordered or erased in between. Positions count from the region's top-left pixel.
constexpr int kColorBins = 4096;
constexpr std::int32_t kNoLine = -1;

struct Box {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive

  std::int64_t width() const { return right - left; }
  std::int64_t height() const { return bottom - top; }
  std::int64_t area() const { return width() * height(); }
  std::int64_t shorter_side() const { return std::min(width(), height()); }
  std::int64_t longer_side() const { return std::max(width(), height()); }
  // Grows this box to the union of both. Start from a real box: a default one would pull the
  // corner (0, 0) in.
  void include(const Box& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
};

// One connected patch of ink. Its count against the box's area tells solid shapes from thin
// outlines, and line stays kNoLine while it belongs to no line.
struct Component {
  Box box;
  std::int64_t count = 0;
  std::int32_t line = kNoLine;
};

// A line being built from glyphs. A count of zero marks it as dropped; its slot stays, so the
// indices held by components remain valid.
struct Line {
  Box box;
  std::int32_t glyphs = 0;
};

// These two expect values of zero or more, because integer division cuts towards zero. On a grid
// of 4, 13 goes down to 12 and up to 16.
std::int64_t floor_to(std::int64_t value, std::int64_t grid) { return value / grid * grid; }
std::int64_t ceil_to(std::int64_t value, std::int64_t grid) { return (value + grid - 1) / grid * grid; }

// The region's pixels with the helpers every step needs.
class Region {
 public:
  Region(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t width, std::int32_t height)
      : pixels_(pixels), row_bytes_(row_bytes), width_(width), height_(height) {}

  std::int64_t width() const { return width_; }
  std::int64_t height() const { return height_; }
  const std::uint8_t* pixel(std::int64_t x, std::int64_t y) const { return pixels_ + y * row_bytes_ + x * 4; }
  // Pixels with any transparency are left out of the background search and of the ink.
  bool opaque(std::int64_t x, std::int64_t y) const { return pixel(x, y)[3] == 255; }
  std::uint32_t color(std::int64_t x, std::int64_t y) const {
    const std::uint8_t* p = pixel(x, y);
    // The bytes lie in memory as blue, green, red, alpha and are packed here as 0xAARRGGBB.
    return 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
  static int color_bin(std::uint32_t color) {
    // Keeps the top four bits of each channel: 0xFF8040 falls in bin 15 · 256 + 8 · 16 + 4 = 3972.
    return static_cast<int>(((color >> 20) & 0xF) * 256 + ((color >> 12) & 0xF) * 16 + ((color >> 4) & 0xF));
  }

  // Snaps outward to multiples of 4, so the result still contains the box, and caps it at the
  // region: 5 to 13 becomes 4 to 16, or 4 to 15 in a region 15 wide.
  RedactionBox snapped(const Box& box) const {
    return {static_cast<float>(floor_to(box.left, 4)), static_cast<float>(floor_to(box.top, 4)),
            static_cast<float>(std::min(ceil_to(box.right, 4), width_)),
            static_cast<float>(std::min(ceil_to(box.bottom, 4), height_))};
  }

 private:
  const std::uint8_t* pixels_;
  std::int64_t row_bytes_;
  std::int64_t width_;
  std::int64_t height_;
};

// Counts exact colours and names the most frequent, the smallest value on ties.
class ColorTally {
 public:
  void add(std::uint32_t color) { ++counts_[color]; }
  std::uint32_t most_frequent(std::int64_t* count = nullptr) const {
    std::uint32_t best = 0;
    std::int64_t best_count = 0;
    for (const auto& [color, n] : counts_) {
      // The map has no fixed order, so the tie rule is what makes the result repeatable. With
      // nothing counted the answer is colour 0 with count 0.
      if (n > best_count || (n == best_count && color < best)) best = color, best_count = n;
    }
    if (count != nullptr) *count = best_count;
    return best;
  }

 private:
  std::unordered_map<std::uint32_t, std::int64_t> counts_;
};

struct Background {
  std::uint32_t color = 0;
  std::int64_t count = 0;   // pixels of exactly that colour
  std::int64_t opaque = 0;  // all opaque pixels
};

// Works in two passes: coarse bins first gather near-equal shades, then the exact colours inside
// the fullest bin are counted. Slight noise thus cannot hand the win to a smaller flat area of
// another colour, as long as its shades share a bin. The count returned is that of the exact
// colour, not of the bin.
Background find_background(const Region& region) {
  std::vector<std::int64_t> bins(kColorBins, 0);
  Background background;
  for (std::int64_t y = 0; y < region.height(); ++y) {
    for (std::int64_t x = 0; x < region.width(); ++x) {
      if (!region.opaque(x, y)) continue;
      ++bins[Region::color_bin(region.color(x, y))];
      ++background.opaque;
    }
  }
  if (background.opaque == 0) return background;
  // On equal counts max_element returns the first, so the lowest bin wins.
  const int fullest = static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
  ColorTally tally;
  for (std::int64_t y = 0; y < region.height(); ++y) {
    for (std::int64_t x = 0; x < region.width(); ++x) {
      if (region.opaque(x, y) && Region::color_bin(region.color(x, y)) == fullest) tally.add(region.color(x, y));
    }
  }
  background.color = tally.most_frequent(&background.count);
  return background;
}

// Disjoint sets of provisional labels. Join hangs the larger root under the smaller, so a set's
// root is its smallest label.
class UnionFind {
 public:
  std::int32_t make() {
    parent_.push_back(static_cast<std::int32_t>(parent_.size()));
    return parent_.back();
  }
  std::int32_t find(std::int32_t label) {
    while (parent_[label] != label) {
      // Halves the path while walking it, which keeps later lookups short; the roots do not
      // change.
      parent_[label] = parent_[parent_[label]];
      label = parent_[label];
    }
    return label;
  }
  void join(std::int32_t a, std::int32_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }
  std::size_t size() const { return parent_.size(); }

 private:
  std::vector<std::int32_t> parent_;
};

// Labels 8-connected ink pixels; on return `labels` holds each pixel's component number (-1 for no ink),
// numbered in the raster order of each component's first pixel.
std::vector<Component> label_components(const Region& region, std::uint32_t background, double ink_distance_squared,
                                        std::vector<std::int32_t>& labels) {
  const std::int64_t w = region.width(), h = region.height();
  // One entry per pixel, the largest buffer here; a failed allocation is caught in
  // find_redaction_layout.
  labels.assign(static_cast<std::size_t>(w * h), -1);
  UnionFind sets;
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      if (!region.opaque(x, y) ||
          !(static_cast<double>(color_distance_squared(region.color(x, y), background)) > ink_distance_squared)) {
        continue;
      }
      std::int32_t label = -1;
      // Just the four neighbours already visited in raster order are needed; the other four look
      // back at this pixel when their turn comes.
      const std::int64_t neighbours[4][2] = {{x - 1, y}, {x - 1, y - 1}, {x, y - 1}, {x + 1, y - 1}};
      for (const auto& n : neighbours) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w) continue;
        const std::int32_t other = labels[n[1] * w + n[0]];
        if (other < 0) continue;
        if (label < 0) {
          label = other;
        } else {
          // Two arms of a U start with different labels and meet at the bottom, where this call
          // makes them one set.
          sets.join(label, other);
        }
      }
      labels[y * w + x] = label >= 0 ? label : sets.make();
    }
  }
  // The second pass replaces provisional labels by component numbers without gaps. It has to wait
  // for the first to end, since a late join can still unite earlier labels.
  std::vector<std::int32_t> number_of_root(sets.size(), -1);
  std::vector<Component> components;
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      std::int32_t& label = labels[y * w + x];
      if (label < 0) continue;
      std::int32_t& number = number_of_root[sets.find(label)];
      if (number < 0) {
        number = static_cast<std::int32_t>(components.size());
        // The count starts at 0 because the shared code below also counts this first pixel.
        components.push_back({Box{x, y, x + 1, y + 1}, 0, kNoLine});
      }
      Component& c = components[number];
      c.box.include(Box{x, y, x + 1, y + 1});
      ++c.count;
      label = number;
    }
  }
  return components;
}

// The most frequent colour of the pixels in `box` whose component passes `belongs`.
template <typename Belongs>
std::uint32_t dominant_color(const Region& region, const std::vector<std::int32_t>& labels, const Box& box,
                             Belongs belongs) {
  // Counts by component, so background pixels inside the box do not vote. The labels must already
  // be the final component numbers.
  ColorTally tally;
  for (std::int64_t y = box.top; y < box.bottom; ++y) {
    for (std::int64_t x = box.left; x < box.right; ++x) {
      const std::int32_t label = labels[y * region.width() + x];
      if (label >= 0 && belongs(label)) tally.add(region.color(x, y));
    }
  }
  return tally.most_frequent();
}

bool is_block(const Component& c) {
  const Box& b = c.box;
  // A 40 × 60 patch with 2100 ink pixels passes: it fills 87.5 % of its 2400 and its height is at
  // most 80. A solid 24 × 24 patch fails with 576 pixels.
  return b.shorter_side() >= 24 && c.count >= 2000 && c.count >= 0.85 * static_cast<double>(b.area()) &&
         b.height() <= 2 * b.width();
}

// Drops rules and frames much taller than the text, then moves icon-like shapes to `elements`.
void sift_glyphs(const std::vector<Component>& components, std::vector<std::int32_t>& glyphs,
                 std::vector<std::int64_t> heights, std::vector<std::int32_t>& elements) {
  // Without a glyph at least 3 px tall there is no typical height to compare with, so nothing is
  // sifted.
  if (heights.empty()) return;
  // Puts the median in place without a full sort, the upper one for an even count. The heights
  // came by value, so their order may be disturbed.
  std::nth_element(heights.begin(), heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2), heights.end());
  const std::int64_t median = heights[heights.size() / 2];
  std::erase_if(glyphs, [&](std::int32_t g) {
    const Component& c = components[g];
    const bool thin = c.box.shorter_side() <= 2;
    const bool sparse = static_cast<double>(c.count) < 0.3 * static_cast<double>(c.box.area());
    // With a median of 10 this drops a rule 1 px wide and 40 tall, and also a 100 × 50 frame with
    // a 2 px border, whose 584 pixels fill under 12 % of its box.
    return c.box.height() > 3 * median && (thin || sparse);
  });
  std::erase_if(glyphs, [&](std::int32_t g) {
    const Component& c = components[g];
    const Box& b = c.box;
    // With a median of 10 a 24 × 24 shape with 400 ink pixels counts as an icon: its short side
    // exceeds 20 and it is 69 % full. It must leave the glyphs, or its height would stretch the
    // line beside it.
    const bool compact = b.shorter_side() > 2 * median && b.width() <= 2 * b.height() && b.height() <= 2 * b.width() &&
                         static_cast<double>(c.count) >= 0.6 * static_cast<double>(b.area());
    if (compact) elements.push_back(g);
    return compact;
  });
}

std::vector<Line> group_lines(std::vector<Component>& components, std::vector<std::int32_t>& glyphs) {
  // Grouping relies on going from left to right, since the gap test below measures from a line's
  // right end to the glyph's left. The top edge settles equal lefts.
  std::stable_sort(glyphs.begin(), glyphs.end(), [&](std::int32_t a, std::int32_t b) {
    const Box &x = components[a].box, &y = components[b].box;
    return x.left != y.left ? x.left < y.left : x.top < y.top;
  });
  std::vector<Line> lines;
  for (const std::int32_t g : glyphs) {
    Component& glyph = components[g];
    std::int32_t best = kNoLine;
    std::int64_t best_overlap = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const Box& line = lines[l].box;
      const std::int64_t overlap = std::min(line.bottom, glyph.box.bottom) - std::max(line.top, glyph.box.top);
      if (overlap <= 0 || std::min(line.height(), glyph.box.height()) > 2 * overlap) continue;
      // Gaps up to three times the taller height join words into one line, while columns further
      // apart start separate ones. A glyph above or inside the line's extent has a negative gap
      // and passes.
      if (glyph.box.left - line.right > 3 * std::max(line.height(), glyph.box.height())) continue;
      // The largest overlap wins, and the earlier line on a tie.
      if (best == kNoLine || overlap > best_overlap) best = static_cast<std::int32_t>(l), best_overlap = overlap;
    }
    if (best == kNoLine) {
      lines.push_back({glyph.box, 1});
      glyph.line = static_cast<std::int32_t>(lines.size() - 1);
    } else {
      // The line's box grows with each glyph, so later glyphs are compared with the whole line so
      // far and not with its last glyph.
      lines[best].box.include(glyph.box);
      ++lines[best].glyphs;
      glyph.line = best;
    }
  }
  return lines;
}

// Marks, accents and underlines beside much larger text lose their own line.
void drop_nested_lines(std::vector<Line>& lines, std::vector<Component>& components,
                       const std::vector<std::int32_t>& glyphs) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Box& a = lines[i].box;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      // A line already dropped cannot cause another to be dropped.
      if (j == i || lines[j].glyphs == 0) continue;
      const Box& b = lines[j].box;
      const std::int64_t hb = b.height();
      // Line j must be at least twice as tall as line i, at most half its own height away
      // vertically and less than its height away sideways. An accent row 5 high, 6 px above text
      // 20 high, is dropped because 6 is within 10. Overlapping lines give a negative distance and
      // pass that test.
      if (hb >= 2 * a.height() && hb >= 2 * std::max(a.top - b.bottom, b.top - a.bottom) && a.right > b.left - hb &&
          a.left < b.right + hb) {
        lines[i].glyphs = 0;
        for (const std::int32_t g : glyphs) {
          // Its glyphs lose their line but stay in the glyph list, so they can still become
          // elements when no text line remains.
          if (components[g].line == static_cast<std::int32_t>(i)) components[g].line = kNoLine;
        }
        break;
      }
    }
  }
}

// The bottom most of the line's full-height glyphs sit on, so descenders do not pull the baseline down.
float line_baseline(const Box& line, std::int32_t index, const std::vector<Component>& components,
                    const std::vector<std::int32_t>& glyphs) {
  const std::int64_t q = std::max<std::int64_t>(line.height() / 8, 1);
  std::vector<std::int64_t> values;
  for (const std::int32_t g : glyphs) {
    const Component& c = components[g];
    // Dots, commas and other marks under 40 % of the line height get no vote. Bottom is exclusive,
    // so bottom - 1 is the glyph's last row.
    if (c.line == index && 5 * c.box.height() >= 2 * line.height()) values.push_back((c.box.bottom - 1) / q);
  }
  std::sort(values.begin(), values.end());
  for (std::size_t start = 0; start < values.size();) {
    std::size_t end = start;
    while (end < values.size() && values[end] == values[start]) ++end;
    // The topmost band with at least a quarter of the votes wins. In a line from 0 to 24 with
    // bottoms 20, 20, 20 and 24 the bands are 6, 6, 6 and 7, and band 6 puts the baseline at (6 +
    // 1) · 3 = 21.
    if ((end - start) * 4 >= values.size()) {
      return static_cast<float>(std::min((values[start] + 1) * q, line.bottom));
    }
    start = end;
  }
  // Reached when no glyph voted or the bottoms are too scattered for a band to reach a quarter.
  return static_cast<float>(line.bottom);
}

std::vector<RedactionLine> output_lines(const Region& region, const std::vector<Line>& lines,
                                        const std::vector<Component>& components,
                                        const std::vector<std::int32_t>& glyphs,
                                        const std::vector<std::int32_t>& labels) {
  std::vector<RedactionLine> result;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Box& box = lines[l].box;
    const std::int64_t h = box.height();
    // Lone glyphs, very small or very large rows and groups taller than wide do not count as text.
    // Dropped lines fail here as well, through their zero count.
    if (lines[l].glyphs < 2 || h < 6 || h > 300 || h > box.width()) continue;
    const auto index = static_cast<std::int32_t>(l);
    RedactionLine line;
    // Just the ink of this line's own glyphs votes, so a mark from another line inside the box
    // does not tint it.
    line.color = dominant_color(region, labels, box, [&](std::int32_t c) { return components[c].line == index; });
    line.baseline = line_baseline(box, index, components, glyphs);
    const std::int64_t s = std::max<std::int64_t>(h / 2, 1);
    line.left = static_cast<float>(floor_to(box.left, s));
    line.right = static_cast<float>(std::min(ceil_to(box.right, s), region.width()));
    line.top = static_cast<float>(box.top);
    line.bottom = static_cast<float>(box.bottom);
    result.push_back(line);
  }
  return result;
}

bool near_each_other(const Box& a, const Box& b) {
  // The reach is a quarter of the smaller long side, but at least 4. Long sides of 40 and 60 give
  // 10, so a gap of 9 is near and a gap of 10 is not.
  const std::int64_t m = std::max<std::int64_t>(4, std::min(a.longer_side(), b.longer_side()) / 4);
  return a.left - m < b.right && b.left - m < a.right && a.top - m < b.bottom && b.top - m < a.bottom;
}

// Scattered marks without any text line: neighbours merge into one element.
std::vector<Box> merge_marks(const std::vector<Component>& components, const std::vector<std::int32_t>& glyphs) {
  std::vector<Box> boxes;
  for (const std::int32_t g : glyphs) boxes.push_back(components[g].box);
  bool merged = true;
  while (merged) {
    merged = false;
    // Starts over after each merge, because the grown box may now reach boxes it was compared with
    // before. Each merge removes a box, so the loop ends; the repeated passes are why the caller
    // limits the number of glyphs.
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
        if (!near_each_other(boxes[i], boxes[j])) continue;
        boxes[i].include(boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
      }
    }
  }
  return boxes;
}

// Puts items in reading order; the sort is stable, so items with the same corner keep the order
// they were found in.
template <typename T>
void sort_by_top_then_left(std::vector<T>& items) {
  std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
}

RedactionLayout find_layout(const Region& region, const RedactionPalette& palette) {
  RedactionLayout layout;
  const Background background = find_background(region);
  if (background.opaque == 0) return layout;
  layout.background = background.color;
  // Of 1000 opaque pixels, 500 in exactly the background colour make it solid. With fewer than 250
  // the next line gives up, and just the background and this flag are returned.
  layout.solid = background.count * 2 >= background.opaque ? 1 : 0;
  if (background.count * 4 < background.opaque) return layout;

  std::int64_t contrast_squared = 0;
  for (std::int32_t i = 0; i < palette.color_count; ++i) {
    // The contrast is the distance from the background to the palette colour furthest from it, so
    // the ink threshold adapts to faint and strong text.
    contrast_squared = std::max(contrast_squared, color_distance_squared(background.color, palette.colors[i]));
  }
  const double contrast = std::sqrt(static_cast<double>(contrast_squared));
  if (contrast < 60.0) return layout;

  std::vector<std::int32_t> labels;
  // The threshold is squared because the distances are: contrast 100 makes ink of colours more
  // than 40 from the background, compared as 1600. Paler antialiased edges stay background.
  std::vector<Component> components = label_components(region, background.color, (0.4 * contrast) * (0.4 * contrast),
                                                       labels);
  std::vector<std::int32_t> glyphs, icons;
  std::vector<std::int64_t> heights;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Component& c = components[i];
    const auto number = static_cast<std::int32_t>(i);
    // Blocks leave before the sifting, so their size does not raise the median glyph height.
    if (is_block(c)) {
      const RedactionBox box = region.snapped(c.box);
      const std::uint32_t color = dominant_color(region, labels, c.box, [&](std::int32_t l) { return l == number; });
      layout.blocks.push_back({box.left, box.top, box.right, box.bottom, color});
    } else if (c.box.height() <= 300) {
      glyphs.push_back(number);
      // Specks under 3 px stay glyphs but do not pull the median down.
      if (c.box.height() >= 3) heights.push_back(c.box.height());
    }
  }
  // Has to run before the grouping, as tall rules and icons would otherwise widen lines and
  // attract glyphs from neighbouring ones.
  sift_glyphs(components, glyphs, std::move(heights), icons);

  std::vector<Line> lines = group_lines(components, glyphs);
  drop_nested_lines(lines, components, glyphs);
  layout.lines = output_lines(region, lines, components, glyphs, labels);

  // Loose marks become elements just when no text line was found. The limit of 200 bounds the
  // repeated merging and leaves busy, textured regions without elements.
  if (layout.lines.empty() && !glyphs.empty() && glyphs.size() <= 200) {
    for (const Box& box : merge_marks(components, glyphs)) {
      // Tested after merging, so specks of up to 5 px disappear unless they joined a neighbour.
      if (box.longer_side() > 5) layout.elements.push_back(region.snapped(box));
    }
  }
  // Icons are added whether or not there are text lines.
  for (const std::int32_t icon : icons) layout.elements.push_back(region.snapped(components[icon].box));

  // Lines and elements are sorted for output; blocks stay in the order of their components.
  sort_by_top_then_left(layout.lines);
  sort_by_top_then_left(layout.elements);
  return layout;
}

}  // namespace

RedactionLayout find_redaction_layout(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t width,
                                      std::int32_t height, const RedactionPalette& palette) {
  // With fewer than two palette colours there is no ink to separate, so the empty layout is
  // returned without reading a pixel.
  if (pixels == nullptr || !raster_size_ok(width, height) || !row_bytes_ok(row_bytes, width, 4) ||
      palette.color_count < 2) {
    return {};
  }
  try {
    return find_layout(Region(pixels, row_bytes, width, height), palette);
  } catch (const std::bad_alloc&) {
    // A region too large for the label buffer is drawn as a plain texture instead of failing the frame.
    return {};
  }
}

RedactionPalette background_palette(const RedactionPalette& palette, const RedactionLayout& layout) {
  // Colours taken by text lines or blocks are removed, so the background texture is not painted
  // with their ink. The flags are indexed by palette position, of which there are at most four.
  std::array<bool, 4> keep{true, true, true, true};
  if (palette.color_count >= 2) {
    for (const RedactionLine& line : layout.lines) keep[nearest_palette_color(palette, line.color)] = false;
    for (const RedactionBlock& block : layout.blocks) keep[nearest_palette_color(palette, block.color)] = false;
    // Set last, so the background's colour survives even when a line or block was matched to the
    // same entry, and the subset is left with at least one colour.
    keep[nearest_palette_color(palette, layout.background)] = true;
  }
  return palette_subset(palette, keep);
}

}  // namespace vantle::annotation
