// Huge-page mappings for large rasters, the heap for small ones; the size tells which, so release needs it.
#include "annotation/image/raster_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace vantle::annotation {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// MADV_POPULATE_WRITE, Linux 5.14; older headers lack the name, older kernels refuse it with EINVAL.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

size_t mapped_length(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A mapping of whole huge pages, its start on a huge-page boundary: the spare head and tail are unmapped.
uint8_t* map_huge(size_t bytes) {
  const size_t length = mapped_length(bytes);
  void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(mapped);
  const auto address = reinterpret_cast<uintptr_t>(start);
  const size_t head = (kHugePage - address % kHugePage) % kHugePage;
  if (head > 0) munmap(start, head);
  const size_t tail = kHugePage - head;
  if (tail > 0) munmap(start + head + length, tail);
  uint8_t* aligned = start + head;
  // Only advice: without huge pages the mapping works with ordinary ones.
  madvise(aligned, length, MADV_HUGEPAGE);
  prefault_memory(aligned, length);
  return aligned;
}

}  // namespace

RasterMemory::RasterMemory(size_t bytes) {
  if (bytes == 0) return;
  data_ = bytes >= kHugePage ? map_huge(bytes) : static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (data_ != nullptr) size_ = bytes;
}

RasterMemory::~RasterMemory() { free_raster_memory(data_, size_); }

RasterMemory::RasterMemory(RasterMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

RasterMemory& RasterMemory::operator=(RasterMemory&& other) noexcept {
  if (this != &other) {
    free_raster_memory(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

uint8_t* RasterMemory::release() {
  size_ = 0;
  return std::exchange(data_, nullptr);
}

size_t raster_memory_capacity(size_t bytes) { return bytes >= kHugePage ? mapped_length(bytes) : bytes; }

bool prefault_memory(void* data, size_t bytes) {
  if (data == nullptr || bytes == 0) return false;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(data) / page * page;
  const auto end = reinterpret_cast<uintptr_t>(data) + bytes;
  return madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite) == 0;
}

bool shrink_raster_memory(uint8_t* data, size_t bytes, size_t new_bytes) {
  if (data == nullptr || new_bytes < kHugePage || new_bytes > bytes) return false;
  const size_t kept = mapped_length(new_bytes);
  const size_t spare = mapped_length(bytes) - kept;
  return spare == 0 || munmap(data + kept, spare) == 0;
}

void free_raster_memory(uint8_t* data, size_t bytes) {
  if (data == nullptr) return;
  if (bytes >= kHugePage)
    munmap(data, mapped_length(bytes));
  else
    std::free(data);
}

}  // namespace vantle::annotation
