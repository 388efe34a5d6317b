// Memory for large rasters. A buffer of 2 MiB or more is mapped on its own, aligned to 2 MiB and advised for
// transparent huge pages: the first touch of a 59 MB canvas then takes a few dozen page faults instead of
// fifteen thousand, which on a virtual machine costs more than drawing the canvas. Smaller buffers come from
// the heap. Either way the memory starts cleared.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace vantle::annotation
