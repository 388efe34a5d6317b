// Raw image utilities: rectangle copy, encode to a file, decode from a file, and a plain PNG writer. They keep
// no state, so any thread may call them.
#include "Sources/Bridge/VantleImageUtilities.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "Sources/Bridge/VantleBoundary.h"
#include "annotation/image/image_decode.h"
#include "annotation/image/image_encode.h"
#include "annotation/image/image_export.h"
#include "annotation/image/pixel_buffer.h"
#include "annotation/image/raster_memory.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

extern "C" uint8_t* vantle_raster_alloc(size_t bytes) {
  // release hands the block over to the caller, so the temporary RasterMemory no longer owns it
  // when it is destroyed at the end of the statement.
  return guarded<uint8_t*>(nullptr, [&] { return vantle::annotation::RasterMemory(bytes).release(); });
}

// The size must be the block's current one: after a shrink from 8 MiB to 4 MiB, pass 4 MiB.
// Decoded pictures come from malloc instead and go to vantle_free, not here.
extern "C" void vantle_raster_free(uint8_t* memory, size_t bytes) { vantle::annotation::free_raster_memory(memory, bytes); }

extern "C" bool vantle_raster_shrink(uint8_t* memory, size_t bytes, size_t new_bytes) {
  return vantle::annotation::shrink_raster_memory(memory, bytes, new_bytes);
}

extern "C" bool vantle_raster_prefault(void* memory, size_t bytes) {
  return vantle::annotation::prefault_memory(memory, bytes);
}

extern "C" bool vantle_image_copy_rect(const uint8_t* src, int32_t src_width, int32_t src_height, int32_t src_stride,
                                       int32_t x, int32_t y, int32_t w, int32_t h, uint8_t* dst,
                                       int32_t dst_stride) {
  // copy_bgra_rect checks every bound in 64 bits, so no sum of coordinates can wrap.
  return guarded(false,
                 [&] { return copy_bgra_rect(src, src_width, src_height, src_stride, x, y, w, h, dst, dst_stride); });
}

extern "C" bool vantle_image_write_file(const uint8_t* bgra, int32_t width, int32_t height, int32_t stride,
                                        const char* path) {
  // Only the path is checked here; the pixels, size and stride reach the encoder as given.
  if (!path) return false;
  return guarded(false, [&] { return encode_image_file(bgra, width, height, stride, path, 100, 1); });
}

namespace {

// The decoded pixels in memory the caller releases with vantle_free, and their geometry; null on failure.
uint8_t* hand_over_pixels(const std::optional<std::vector<uint8_t>>& pixels, int32_t width, int32_t height,
                          int32_t* out_width, int32_t* out_height, int32_t* out_stride) {
  // A failed decode and an empty one are treated alike, and both return before any out-parameter
  // is written.
  if (!pixels || pixels->empty()) return nullptr;
  // A vector cannot give its storage away, so the pixels are copied into a malloc block the caller
  // can own. Both exist for a moment: a 4000 × 3000 picture takes 48,000,000 bytes twice.
  auto* copy = static_cast<uint8_t*>(std::malloc(pixels->size()));
  if (!copy) return nullptr;
  std::memcpy(copy, pixels->data(), pixels->size());
  // The geometry is written only once the copy exists, so a null return from here leaves the
  // caller's variables as they were.
  if (out_width) *out_width = width;
  if (out_height) *out_height = height;
  // Rows are packed without padding: a width of 100 gives a stride of 400.
  if (out_stride) *out_stride = 4 * width;
  return copy;
}

// The file's decoded pixels handed over; a negative budget is none.
uint8_t* decoded_copy(const char* path, int64_t max_pixel_bytes, int32_t* out_width, int32_t* out_height,
                      int32_t* out_stride) {
  if (!path) return nullptr;
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    int32_t width = 0;
    int32_t height = 0;
    // The sign picks the decoder: -1 decodes without a budget, while 0 goes to the limited decoder
    // as a real budget of no bytes.
    const std::optional<std::vector<uint8_t>> pixels =
        max_pixel_bytes < 0 ? decode_image_file(path, &width, &height)
                            : decode_image_file_within(path, max_pixel_bytes, &width, &height);
    return hand_over_pixels(pixels, width, height, out_width, out_height, out_stride);
  });
}

// A budgeted decode's pixels handed over and its result told; the declared size of a picture too large.
uint8_t* hand_over_budgeted(const BudgetedDecode& decoded, int32_t* out_width, int32_t* out_height,
                            int32_t* out_stride, int32_t* out_result) {
  // The declared size is passed on although there are no pixels, so the caller can say how large
  // the picture is. The stride stays unwritten because there are no rows to describe.
  if (decoded.status == DecodeStatus::too_large) {
    if (out_width) *out_width = decoded.width;
    if (out_height) *out_height = decoded.height;
    if (out_result) *out_result = VantleDecodeTooLarge;
    return nullptr;
  }
  uint8_t* pixels = hand_over_pixels(decoded.pixels, decoded.width, decoded.height, out_width, out_height, out_stride);
  // Judged by the pointer rather than the status, so a decode that succeeded but could not be
  // copied for lack of memory also counts as unreadable.
  if (out_result) *out_result = pixels ? VantleDecodeDecoded : VantleDecodeUnreadable;
  return pixels;
}

}  // namespace

extern "C" uint8_t* vantle_image_decode_file_budgeted(const char* path, int64_t max_pixels, int32_t side,
                                                      int32_t* out_width, int32_t* out_height, int32_t* out_stride,
                                                      int32_t* out_result) {
  // Set before anything can go wrong: a null path returns at once and a failure inside guarded
  // skips hand_over_budgeted, and both must still leave a result. Calls that get through overwrite
  // it.
  if (out_result) *out_result = VantleDecodeUnreadable;
  if (!path) return nullptr;
  return guarded<uint8_t*>(nullptr, [&] {
    // The decode result is a temporary that lives until this full expression ends, long enough for
    // its pixels to be copied out.
    return hand_over_budgeted(decode_image_file_budgeted(path, max_pixels, side), out_width, out_height, out_stride,
                              out_result);
  });
}

extern "C" uint8_t* vantle_image_decode_bytes_budgeted(const uint8_t* bytes, size_t count, int64_t max_pixels,
                                                       int32_t* out_width, int32_t* out_height, int32_t* out_stride,
                                                       int32_t* out_result) {
  if (out_result) *out_result = VantleDecodeUnreadable;
  // Only the pointer is checked; a count of 0 is left to the decoder.
  if (!bytes) return nullptr;
  return guarded<uint8_t*>(nullptr, [&] {
    return hand_over_budgeted(decode_image_bytes_budgeted(bytes, count, max_pixels), out_width, out_height,
                              out_stride, out_result);
  });
}

extern "C" uint8_t* vantle_image_decode_file(const char* path, int32_t* out_width, int32_t* out_height,
                                             int32_t* out_stride) {
  // The -1 is decoded_copy's sign for no budget.
  return decoded_copy(path, -1, out_width, out_height, out_stride);
}

extern "C" uint8_t* vantle_image_decode_file_within(const char* path, int64_t max_pixel_bytes, int32_t* out_width,
                                                    int32_t* out_height, int32_t* out_stride) {
  // A negative limit must become 0 here, because decoded_copy reads negative as no budget: a limit
  // of -5 passed on unchanged would lift the limit instead of refusing the picture.
  return decoded_copy(path, max_pixel_bytes < 0 ? 0 : max_pixel_bytes, out_width, out_height, out_stride);
}

extern "C" uint8_t* vantle_image_decode_bytes(const uint8_t* bytes, size_t count, int32_t* out_width,
                                              int32_t* out_height, int32_t* out_stride) {
  if (!bytes) return nullptr;
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    int32_t width = 0;
    int32_t height = 0;
    const std::optional<std::vector<uint8_t>> pixels = decode_image_bytes(bytes, count, &width, &height);
    return hand_over_pixels(pixels, width, height, out_width, out_height, out_stride);
  });
}

extern "C" uint8_t* vantle_image_decode_file_reduced(const char* path, int32_t side, int32_t* out_width,
                                                     int32_t* out_height, int32_t* out_stride) {
  if (!path) return nullptr;
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    int32_t width = 0;
    int32_t height = 0;
    const std::optional<std::vector<uint8_t>> pixels = decode_image_file_reduced(path, side, &width, &height);
    // The width and height are those the reducing decoder reports, and the stride is worked out
    // from that width.
    return hand_over_pixels(pixels, width, height, out_width, out_height, out_stride);
  });
}

extern "C" bool vantle_image_write_png(const char* path, int32_t width, int32_t height, const uint8_t* bgra,
                                       int32_t stride) {
  // A stride of 0 or less is refused, so rows stored bottom-up with a negative stride cannot be
  // written.
  if (!path || !bgra || width <= 0 || height <= 0 || stride <= 0) return false;
  // Compared in 64 bits because width * 4 overflows an int32_t from a width of 536,870,912.
  // Passing this test also proves that width * 4 fits an int32_t, which the plain int product in
  // the stbi_write_png call relies on.
  if (int64_t{stride} < int64_t{width} * 4) return false;
  return guarded(false, [&] {
    // PNG stores straight alpha: translucent pixels would come out too dark if written premultiplied.
    std::vector<uint8_t> rgba(static_cast<size_t>(int64_t{width} * height * 4));
    // Source rows are stride bytes apart and output rows are packed. With width 100 and stride
    // 512, row 2 is read from byte 1024 and written at byte 800; the casts keep these offsets in
    // 64 bits.
    for (int32_t row = 0; row < height; ++row)
      unpremultiply_row_to_rgba(bgra + int64_t{row} * stride, width, rgba.data() + int64_t{row} * width * 4);
    // stb_image_write returns 0 on failure. The 4 is the number of channels, and the last argument
    // is the stride of the packed rgba rows, not that of the source.
    return stbi_write_png(path, width, height, 4, rgba.data(), width * 4) != 0;
  });
}
