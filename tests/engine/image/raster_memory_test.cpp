// Memory for rasters: cleared, writable to its last byte, large buffers on huge-page boundaries, ownership moved
// and given up; and Cairo surfaces over it.
#include "annotation/image/raster_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "annotation/render/raster_surface.h"

namespace vantle::annotation {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

TEST(RasterMemory, SmallAndLargeBuffersStartClearedAndHoldEveryByte) {
  struct Case {
    const char* what;
    size_t bytes;
    bool huge_aligned;
  } cases[] = {{"one byte", 1, false},
               {"just under a huge page", kHugePage - 4, false},
               {"one huge page", kHugePage, true},
               {"a 5120 x 2880 canvas", size_t{5120} * 2880 * 4, true},
               {"a huge page and a little", kHugePage + 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RasterMemory memory(c.bytes);
    ASSERT_FALSE(memory.empty());
    EXPECT_EQ(memory.size(), c.bytes);
    uint8_t* data = memory.data();
    EXPECT_TRUE(std::all_of(data, data + c.bytes, [](uint8_t byte) { return byte == 0; }));
    if (c.huge_aligned) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % kHugePage, 0u);
    }
    data[0] = 1;
    data[c.bytes - 1] = 2;
    EXPECT_EQ(data[c.bytes - 1], 2);
  }
}

TEST(RasterMemory, OwnershipMovesAndCanBeGivenUp) {
  EXPECT_TRUE(RasterMemory(0).empty());
  RasterMemory first(3 * kHugePage);
  uint8_t* data = first.data();
  RasterMemory second(std::move(first));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.data(), data);
  RasterMemory third(64);
  third = std::move(second);
  EXPECT_EQ(third.data(), data);
  EXPECT_EQ(third.size(), 3 * kHugePage);
  uint8_t* released = third.release();
  EXPECT_EQ(released, data);
  EXPECT_TRUE(third.empty());
  free_raster_memory(released, 3 * kHugePage);
  free_raster_memory(nullptr, 0);
}

// Pages of the range that are in memory, as mincore counts them.
size_t residentPages(const void* data, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<void*>(data), bytes, resident.data()) != 0) return 0;
  return static_cast<size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char in) { return in & 1; }));
}

// Prefaulting maps in every page the range touches, from an unaligned start, and leaves what was written there; a
// large raster is in memory from the start.
TEST(RasterMemory, PrefaultMapsInEveryPageAndKeepsTheContents) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = 64 * page;
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  madvise(mapped, bytes, MADV_NOHUGEPAGE);
  auto* data = static_cast<uint8_t*>(mapped);
  data[5 * page] = 42;
  ASSERT_EQ(residentPages(data, bytes), 1u);
  if (!prefault_memory(data + 3, bytes - 3)) {
    munmap(mapped, bytes);
    GTEST_SKIP() << "this kernel cannot populate a range (MADV_POPULATE_WRITE is Linux 5.14)";
  }
  EXPECT_EQ(residentPages(data, bytes), 64u);
  EXPECT_EQ(data[5 * page], 42);
  EXPECT_EQ(data[63 * page + 7], 0);
  munmap(mapped, bytes);
  EXPECT_FALSE(prefault_memory(nullptr, page));

  RasterMemory canvas(size_t{5120} * 2880 * 4);
  ASSERT_FALSE(canvas.empty());
  EXPECT_EQ(residentPages(canvas.data(), canvas.size()), (canvas.size() + page - 1) / page);
}

// Shrinking a large buffer keeps its first bytes and unmaps the whole huge pages past them; a size that is not a
// large one, or a larger one, changes nothing.
TEST(RasterMemory, ShrinkGivesBackTheTailAndKeepsTheRest) {
  const size_t bytes = 5 * kHugePage + 100;
  uint8_t* data = RasterMemory(bytes).release();
  ASSERT_NE(data, nullptr);
  data[kHugePage + 7] = 42;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> probe(1);

  struct Refused {
    const char* what;
    size_t new_bytes;
  } refused[] = {{"larger", bytes + 1}, {"small", kHugePage - 1}, {"none", 0}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(shrink_raster_memory(data, bytes, r.new_bytes));
    EXPECT_EQ(mincore(data + 5 * kHugePage, page, probe.data()), 0) << "the tail is still mapped";
  }

  const size_t new_bytes = kHugePage + 8;
  ASSERT_TRUE(shrink_raster_memory(data, bytes, new_bytes));
  EXPECT_EQ(data[kHugePage + 7], 42);
  data[2 * kHugePage - 1] = 1;  // the rest of the last kept huge page stays usable
  EXPECT_EQ(mincore(data + 2 * kHugePage, page, probe.data()), -1) << "the first page past the kept ones is unmapped";
  EXPECT_EQ(mincore(data + 5 * kHugePage, page, probe.data()), -1);
  free_raster_memory(data, new_bytes);
}

// A vector over raster memory keeps its bytes as it grows from the heap onto huge pages and back to a small size,
// and a large one starts on a huge-page boundary.
TEST(RasterAllocator, VectorsKeepTheirBytesAcrossHeapAndHugePages) {
  RasterBytes bytes(1000, uint8_t{7});
  bytes.resize(3 * kHugePage + 5);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % kHugePage, 0u);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 1000, [](uint8_t byte) { return byte == 7; }));
  EXPECT_TRUE(std::all_of(bytes.begin() + 1000, bytes.end(), [](uint8_t byte) { return byte == 0; }));
  bytes.back() = 9;
  RasterBytes copy = bytes;
  EXPECT_EQ(copy, bytes);
  bytes.resize(16);
  bytes.shrink_to_fit();
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[15], 7);
  std::vector<float, RasterAllocator<float>> empty;
  empty.reserve(0);
  EXPECT_EQ(empty.data(), nullptr);
}

// A heap buffer holds what was asked; a mapping holds whole huge pages, and a vector may use all of them: they are
// written and read back without leaving the mapping (which the address sanitizer would report).
TEST(RasterAllocator, CapacityIsWhatTheMemoryHolds) {
  struct Case {
    size_t bytes;
    size_t capacity;
  };
  for (const Case& c : {Case{1, 1}, Case{1000, 1000}, Case{kHugePage - 1, kHugePage - 1}, Case{kHugePage, kHugePage},
                        Case{kHugePage + 1, 2 * kHugePage}, Case{3 * kHugePage + 5, 4 * kHugePage}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(raster_memory_capacity(c.bytes), c.capacity);
  }
  RasterBytes bytes;
  bytes.reserve(raster_memory_capacity(kHugePage + 1));
  bytes.resize(bytes.capacity());
  EXPECT_EQ(bytes.size(), 2 * kHugePage);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; }));
  std::fill(bytes.begin(), bytes.end(), uint8_t{3});
  EXPECT_EQ(bytes.back(), 3);
}

TEST(RasterSurface, ClearedSurfaceOverRasterMemoryThatCairoDrawsOn) {
  for (const auto& [width, height] : {std::pair{3, 2}, std::pair{2000, 1500}}) {
    SCOPED_TRACE(width);
    CairoSurface surface = raster_surface(CAIRO_FORMAT_ARGB32, width, height);
    ASSERT_TRUE(surface);
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), width);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), height);
    const uint8_t* data = cairo_image_surface_get_data(surface.get());
    const size_t bytes = size_t(cairo_image_surface_get_stride(surface.get())) * size_t(height);
    EXPECT_TRUE(std::all_of(data, data + bytes, [](uint8_t byte) { return byte == 0; }));
    CairoContext cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 0, 0);
    cairo_paint(cr.get());
    cr.reset();
    cairo_surface_flush(surface.get());
    EXPECT_EQ(data[bytes - 2], 255) << "red of the last pixel";
  }
  EXPECT_FALSE(raster_surface(CAIRO_FORMAT_ARGB32, 0, 10));
  EXPECT_FALSE(raster_surface(CAIRO_FORMAT_ARGB32, 10, -1));
}

}  // namespace
}  // namespace vantle::annotation
