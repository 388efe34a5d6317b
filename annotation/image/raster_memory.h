// Memory for large rasters. A buffer of 2 MiB or more is mapped on its own, aligned to 2 MiB, advised for
// transparent huge pages and mapped in whole at once: the first touch of a 59 MB canvas then takes no page faults
// instead of fifteen thousand (or, where huge pages are short, thousands of ordinary ones), which on a virtual
// machine costs more than drawing the canvas. Smaller buffers come from the heap. Either way the memory starts
// cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace vantle::annotation {

class RasterMemory {
 public:
  RasterMemory() = default;
  // Empty when the memory cannot be had.
  explicit RasterMemory(size_t bytes);
  ~RasterMemory();
  RasterMemory(RasterMemory&& other) noexcept;
  RasterMemory& operator=(RasterMemory&& other) noexcept;
  RasterMemory(const RasterMemory&) = delete;
  RasterMemory& operator=(const RasterMemory&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

  // Gives up ownership; free_raster_memory releases what it returns, with the same size.
  uint8_t* release();

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

void free_raster_memory(uint8_t* data, size_t bytes);

// Gives back the part of a large buffer past its first new_bytes, whole huge pages, keeping the rest as it is; the
// buffer is then released with the new size. False, with nothing changed, unless both sizes are large ones
// (2 MiB or more) and the new one is no larger.
bool shrink_raster_memory(uint8_t* data, size_t bytes, size_t new_bytes);

// Maps in, writable, every page the bytes touch, in one call into the kernel rather than one fault a page; the
// contents stay as they are. Only advice: false where the kernel cannot (before Linux 5.14), and the memory
// then faults in as usual when touched.
bool prefault_memory(void* data, size_t bytes);

// How many bytes a RasterMemory of this size really has: a mapping holds whole huge pages, all mapped in, so the
// rest of its last one costs nothing more to use.
size_t raster_memory_capacity(size_t bytes);

// Gives std::vector its storage from RasterMemory: a vector of many megabytes (a mask over a large shape) is then
// faulted in two megabytes at a time. The storage starts cleared, so a vector resized into new storage already
// holds zeros and resizing leaves new elements as the memory has them (no second clearing); a vector that shrank
// and grew again within its storage holds its old bytes there.
template <typename T>
struct RasterAllocator {
  using value_type = T;

  RasterAllocator() = default;
  template <typename U>
  RasterAllocator(const RasterAllocator<U>&) {}

  T* allocate(size_t count) {
    if (count == 0) return nullptr;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    uint8_t* memory = RasterMemory(count * sizeof(T)).release();
    if (memory == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(memory);
  }
  void deallocate(T* data, size_t count) { free_raster_memory(reinterpret_cast<uint8_t*>(data), count * sizeof(T)); }

  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const RasterAllocator&, const RasterAllocator&) { return true; }
};

// Bytes of a large raster kept in a vector.
using RasterBytes = std::vector<uint8_t, RasterAllocator<uint8_t>>;

}  // namespace vantle::annotation
